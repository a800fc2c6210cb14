// The INI text's reader and editor.
#include "ini_text.h"

#include <cstdint>

namespace {

// Finds and edits key lines directly in one string, with no parsed copy beside it. TLineCursor
// cuts the text into lines, Locate walks them and returns byte offsets in a TKeySpot, and the read
// and write methods apply those to text_. Each call scans afresh, so offsets must not be kept
// across a change of the text. IniParseInteger stands apart and judges only the text of a value.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Only A to Z are folded; other bytes, such as those of UTF-8 letters, must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of the text: [begin, end) without its break; next is where the following line starts.
// "\r\n", "\n" and a lone "\r" all end a line.
struct TLine {
  size_t Begin;
  size_t End;
  size_t Next;
  bool HasBreak() const { return Next > End; }
};

class TLineCursor {
 public:
  // Starting past the mark lets a section header on the first line be seen as one. Offsets still
  // count from the start of the text, mark included.
  explicit TLineCursor(std::string_view text)
      : text_(text), pos_(text.substr(0, kBom.size()) == kBom ? kBom.size() : 0) {}

  bool Next(TLine& line) {
    if (pos_ >= text_.size()) return false;
    size_t e = pos_;
    while (e < text_.size() && text_[e] != '\n' && text_[e] != '\r') ++e;
    size_t next = e;
    // "\r\n" is stepped over as one break; taken as two it would yield an empty line between.
    if (next < text_.size())
      next += (text_[next] == '\r' && next + 1 < text_.size() && text_[next + 1] == '\n') ? 2 : 1;
    line = {pos_, e, next};
    pos_ = next;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_;
};

// Where a key's value sits, or where a new key line would go.
struct TKeySpot {
  bool Found = false;
  size_t ValueBegin = 0;
  size_t ValueEnd = 0;
  bool SectionFound = false;
  // Means something only when SectionFound is set; otherwise WriteString appends a new section.
  size_t InsertAt = 0;
  bool InsertNeedsBreak = false;
};

TKeySpot Locate(std::string_view text, std::string_view section, std::string_view key) {
  TKeySpot spot;
  bool inSection = false;
  bool inFirstSection = false;  // new keys go to the end of the first section of the name
  TLineCursor cursor(text);
  TLine line;
  while (cursor.Next(line)) {
    const std::string_view raw = text.substr(line.Begin, line.End - line.Begin);
    size_t lead = 0;
    while (lead < raw.size() && IsBlank(raw[lead])) ++lead;
    const std::string_view t = Trim(raw);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      const size_t close = t.find(']');
      // A "[" with no "]" is skipped and the current section goes on.
      if (close == std::string_view::npos) continue;
      inFirstSection = false;
      inSection = SameName(Trim(t.substr(1, close - 1)), section);
      // Keys in a later section of the same name are still found, but it does not move the place
      // for new keys.
      if (inSection && !spot.SectionFound) {
        spot.SectionFound = true;
        inFirstSection = true;
        spot.InsertAt = line.Next;
        spot.InsertNeedsBreak = !line.HasBreak();
      }
      continue;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    if (inFirstSection) {
      // Blank and comment lines do not get here, so a new key goes before those that end a
      // section: in "[A]\nx=1\n\n[B]" it goes in at 8, ahead of the empty line.
      spot.InsertAt = line.Next;
      spot.InsertNeedsBreak = !line.HasBreak();
    }
    if (!inSection || !SameName(Trim(t.substr(0, eq)), key)) continue;
    // For "  k = 5 " starting at 10, lead is 2 and eq is 2, so tBegin is 12, vb starts at 15 and
    // moves to 16 past the blank, and ve is 17: just the "5". An empty value gives vb equal to ve,
    // still a valid spot to write at.
    const size_t tBegin = line.Begin + lead;
    size_t vb = tBegin + eq + 1;
    const size_t ve = tBegin + t.size();
    while (vb < ve && IsBlank(text[vb])) ++vb;
    spot.Found = true;
    spot.ValueBegin = vb;
    spot.ValueEnd = ve;
    return spot;
  }
  return spot;
}

// New lines follow the file's own line ends.
std::string_view LineBreakOf(std::string_view text) {
  // The first break decides for the whole text; a text with none gets "\n".
  const size_t p = text.find_first_of("\r\n");
  if (p == std::string_view::npos || text[p] == '\n') return "\n";
  return p + 1 < text.size() && text[p + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

// `result` is set only when the answer is true.
bool IniParseInteger(std::string_view value, int32_t& result) {
  const std::string_view v = Trim(value);
  if (v.empty()) return false;
  std::string_view hex;
  bool isHex = false;
  if (v[0] == '$') {
    isHex = true;
    hex = v.substr(1);
  } else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    isHex = true;
    hex = v.substr(2);
  }
  if (isHex) {
    if (hex.empty()) return false;
    uint64_t x = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      x = x * 16 + static_cast<uint64_t>(d);
      // Tested after each digit, so x cannot overflow its 64 bits however long the text is, and
      // leading zeros do no harm.
      if (x > 0xFFFFFFFFu) return false;
    }
    result = static_cast<int32_t>(static_cast<uint32_t>(x));
    return true;
  }
  size_t i = 0;
  const bool negative = v[0] == '-';
  if (v[0] == '+' || v[0] == '-') i = 1;
  if (i == v.size()) return false;
  int64_t x = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    x = x * 10 + (v[i] - '0');
    // One more than INT32_MAX is let through here for "-2147483648"; the test after the loop
    // refuses it without the minus.
    if (x > int64_t{INT32_MAX} + 1) return false;
  }
  if (!negative && x > INT32_MAX) return false;
  result = static_cast<int32_t>(negative ? -x : x);
  return true;
}

int32_t TIniText::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const TKeySpot spot = Locate(text_, section, key);
  if (!spot.Found) return def;
  int32_t value = 0;
  // A value that is no number gives `def`, just as a missing key does.
  return IniParseInteger(std::string_view(text_).substr(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin), value)
             ? value
             : def;
}

std::string TIniText::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
  const TKeySpot spot = Locate(text_, section, key);
  // A key with nothing after its "=" counts as found and gives an empty text, not `def`.
  return spot.Found ? text_.substr(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin) : def;
}

void TIniText::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniText::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text(value);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const TKeySpot spot = Locate(text_, section, key);
  if (spot.Found) {
    // Only the value's bytes change, so the blanks around it stay: "k = 5 " set to 12 becomes "k =
    // 12 ".
    text_.replace(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin, text);
    return;
  }
  const std::string eol(LineBreakOf(text_));
  std::string add;
  if (spot.SectionFound) {
    // The line before is the last and has no break; without one added, "x=1" and "y=2" would run
    // together as "x=1y=2".
    if (spot.InsertNeedsBreak) add += eol;
    add.append(key).append("=").append(text).append(eol);
    text_.insert(spot.InsertAt, add);
    return;
  }
  // A text holding only the byte order mark counts as empty, so its first section gets no blank
  // line before it.
  const size_t start = std::string_view(text_).substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  if (text_.size() > start) {
    // An unfinished last line is ended first; the second break then leaves a blank line before the
    // new section.
    if (text_.back() != '\n' && text_.back() != '\r') add += eol;
    add += eol;
  }
  add.append("[").append(section).append("]").append(eol);
  add.append(key).append("=").append(text).append(eol);
  text_ += add;
}
