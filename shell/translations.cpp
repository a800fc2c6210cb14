/*
 * Turns English texts into the player's language through a table of rows, giving back the English
 * where nothing fits. Translate tries an exact row by binary search, then matches the text against
 * rows holding "%1"; MatchInto cuts out the parts and calls Translate again for them. All lookups
 * share one replaceable span of rows, so they see the table that UseTextTable set last. Choosing
 * the language is a separate path, from locale names or environment variables, that ends in
 * English.
 */
#include "translations.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The order must stay that of TLanguage, as InfoOf indexes by the enum's value. Codes must be
// lower case: LanguageOfLocale lowers the locale's letters, not these.
constexpr TLanguageInfo kLanguages[] = {
    {TLanguage::English, "en", "English", "&English"},
    {TLanguage::German, "de", "Deutsch", "&Deutsch"},
    {TLanguage::French, "fr", "Fran\u00e7ais", "&Fran\u00e7ais"},
    {TLanguage::Spanish, "es", "Espa\u00f1ol", "Es&pa\u00f1ol"},
};

const char* SystemEnv(const char* name) { return std::getenv(name); }

// One digit, 1 to 9: "%0" and a closing "%" are plain text, and "%12" is placeholder 1 followed by
// "2".
bool IsPlaceholder(std::string_view s, size_t i) {
  return i + 1 < s.size() && s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9';
}

// Matches `text` against `pattern`, a placeholder before the last taking the longest part that
// leaves the next piece (a path may hold ": ", a system's reason does not), and writes the pattern's translation with
// those parts (translated) put in.
bool MatchInto(TLanguage language, std::string_view pattern, std::string_view text, std::string_view translation,
               std::string& out) {
  std::string_view parts[9];
  // Literal pieces between placeholders, matched left to right; the last piece anchors the end.
  size_t p = 0, t = 0;
  int pending = -1;  // the placeholder waiting for the next literal piece
  // "Unable to write to %1: %2" against "Unable to write to /a: b: full": the first piece leaves t
  // at 19, the last ": " gives "/a: b", and the empty last piece leaves "full". The <= lets a
  // pattern that ends in a placeholder reach that empty piece.
  while (p <= pattern.size()) {
    size_t next = p;
    while (next < pattern.size() && !IsPlaceholder(pattern, next)) ++next;
    const std::string_view piece = pattern.substr(p, next - p);
    const bool last = next >= pattern.size();
    size_t at;
    if (pending < 0) {
      if (text.substr(t, piece.size()) != piece) return false;
      at = t;
    } else if (last) {
      if (text.size() < t + piece.size() || text.substr(text.size() - piece.size()) != piece) return false;
      at = text.size() - piece.size();
    } else {
      at = text.rfind(piece);
      if (piece.empty() || at == std::string_view::npos || at <= t) return false;
    }
    // Needing a part shorter than the text also ends the recursion through Translate; a row of
    // just "%1" would otherwise match its own part forever.
    if (pending >= 0) {
      // A placeholder stands for something, and for less than the whole text.
      if (at <= t || at - t >= text.size()) return false;
      parts[pending] = text.substr(t, at - t);
    }
    t = at + piece.size();
    if (last) {
      if (t != text.size()) return false;
      break;
    }
    pending = pattern[next + 1] - '1';
    p = next + 2;
  }
  out.clear();
  // Parts are taken by digit, so a translation may reorder or repeat them.
  for (size_t i = 0; i < translation.size(); ++i) {
    if (IsPlaceholder(translation, i)) {
      out += Translate(language, parts[translation[i + 1] - '1']);
      ++i;
    } else {
      out += translation[i];
    }
  }
  return true;
}

}  // namespace

std::span<const TLanguageInfo> Languages() { return kLanguages; }

const TLanguageInfo& InfoOf(TLanguage language) { return kLanguages[static_cast<int>(language)]; }

namespace {

// A static inside the function is set up on first use, so callers need not care about start-up
// order.
std::span<const TTextRow>& TableInUse() {
  static std::span<const TTextRow> rows{texts::Rows, texts::RowCount};
  return rows;
}

}  // namespace

std::span<const TTextRow> TextTable() { return TableInUse(); }

void UseTextTable(std::span<const TTextRow> rows) { TableInUse() = rows; }

std::optional<TLanguage> LanguageOfLocale(std::string_view locale) {
  const size_t end = locale.find_first_of("_-.@");
  const std::string_view code = locale.substr(0, end);
  for (const TLanguageInfo& info : kLanguages)
    if (code.size() == 2 && std::tolower(code[0]) == info.Code[0] && std::tolower(code[1]) == info.Code[1])
      return info.Id;
  return std::nullopt;
}

TLanguage LanguageOfEnvironment(const char* (*getenv)(const char*)) {
  if (!getenv) getenv = SystemEnv;
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = getenv(name); v && *v) {
      locale = v;
      break;
    }
  // gettext ignores LANGUAGE under the C locale.
  if (const char* list = getenv("LANGUAGE"); list && *list && !locale.empty() && locale != "C" && locale != "POSIX") {
    std::string_view rest = list;
    // "nl:de" gives German: an entry naming no known language is passed over, and a list without
    // any leaves the choice to the locale.
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (auto language = LanguageOfLocale(rest.substr(0, colon))) return *language;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return LanguageOfLocale(locale).value_or(TLanguage::English);
}

const char* Translation(TLanguage language, std::string_view english) {
  if (language == TLanguage::English) return nullptr;
  const std::span<const TTextRow> rows = TextTable();
  // The search holds only while rows are sorted by bytes; an unsorted table would miss entries.
  const auto row = std::lower_bound(rows.begin(), rows.end(), english, [](const TTextRow& r, std::string_view s) {
    return std::string_view(r.English) < s;
  });
  if (row == rows.end() || row->English != english) return nullptr;
  return row->Texts[static_cast<int>(language) - 1];
}

std::string Translate(TLanguage language, std::string_view english) {
  if (language == TLanguage::English || english.empty()) return std::string(english);
  if (const char* text = Translation(language, english)) return text;
  std::string out;
  // The first matching row in table order wins, so a text fitting two patterns takes the earlier
  // one.
  for (const TTextRow& row : TextTable()) {
    const char* text = row.Texts[static_cast<int>(language) - 1];
    if (text && std::strstr(row.English, "%1") && MatchInto(language, row.English, english, text, out)) return out;
  }
  return std::string(english);
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A number beyond the parts counts as plain text: "%1: %3" with the single part "a" gives "a:
    // %3".
    const size_t n = IsPlaceholder(pattern, i) ? static_cast<size_t>(pattern[i + 1] - '1') : parts.size();
    if (n < parts.size()) {
      text += parts.begin()[n];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}
