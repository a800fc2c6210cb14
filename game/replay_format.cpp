// The replay file's text: writing it and reading it back.
#include "replay_format.h"

#include <charconv>
#include <cstdio>

#include "levels.h"
#include "tick_schedule.h"

#ifndef ZUMBRAX_VERSION
#error "the build names the program's version"
#endif

namespace {

// Parsing compares this word together with the space after it, so a longer word that merely begins
// the same is refused.
constexpr std::string_view kMagic = "zumbrax-replay";

// Start value and prime of 64-bit FNV-1a. The multiplication is meant to wrap modulo 2^64, and the
// result depends on the order in which the bytes are added.
struct TFnv64 {
  uint64_t Value = 14695981039346656037ull;
  void Add(uint8_t b) { Value = (Value ^ b) * 1099511628211ull; }
};

// The check value of the file's text, computed alike when writing and when reading. The cast to
// uint8_t matters where char is signed: a byte above 0x7f would otherwise be sign-extended and
// change the upper bits of the hash.
uint32_t Fnv32(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Pads with zeros to `digits`, because ParseHex takes only an exact width: Hex(0x2a, 8) gives
// "0000002a". The buffer holds the 16 digits of the largest value and the terminator.
std::string Hex(uint64_t value, int digits) {
  char text[20];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// Twelve characters at most cannot overflow an int64_t. "0" passes but "07" does not, and since
// from_chars stops at the first character that is no digit, comparing `end` is what refuses "12x".
bool ParseNumber(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 12 || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The exact width keeps the value within 64 bits, as no caller asks for more than 16 digits. The
// test of `end` refuses text that is hex only at its beginning.
bool ParseHex(std::string_view text, size_t digits, uint64_t& value) {
  if (text.size() != digits) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

// A stall is known only from format 2 on, so a format 1 file with the letter 'C' is refused as
// holding an unknown command.
bool KnownCode(char c, int32_t format) {
  return c == rcStartGame || c == rcPause || c == rcSecond || c == rcReleaseKeys || c == rcAnyKey ||
         (c == rcStall && format >= 2) || ReplayDownCodes.find(c) != std::string_view::npos ||
         ReplayUpCodes.find(c) != std::string_view::npos;
}

// Format 2's events that carry a number of ticks after their letter.
bool HasSpan(char c, int32_t format) { return format >= 2 && (c == rcPause || c == rcStall); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One to 40 characters, with no space or control character among them, so the version always fits
// on its "game" line.
bool VersionText(std::string_view text) {
  if (text.empty() || text.size() > 40) return false;
  for (const char c : text)
    if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') &&
        std::string_view(".+~_-").find(c) == std::string_view::npos)
      return false;
  return true;
}

// Names the header gives a place of its own; an unknown line may not take one of them.
constexpr std::string_view kHeaderNames[] = {"mazes", "score", "level", "ticks", "end", "game", "rules", "check"};

// "name text": a lower-case name, then printable text.
bool UnknownLine(std::string_view line, TReplayLine& out) {
  // Only the first space divides the line, so "seed 42" gives "seed" and "42", and further spaces
  // stay in the text. The name has 1 to 32 characters; the text may be empty and has at most 1000.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || space == 0 || space > 32 || line.size() - space - 1 > 1000) return false;
  const std::string_view name = line.substr(0, space);
  if (!(name[0] >= 'a' && name[0] <= 'z')) return false;
  for (const char c : name)
    if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && c != '-') return false;
  for (const char c : line.substr(space + 1))
    if (c < 0x20 || c > 0x7e) return false;
  // `out` is written only once the whole line has passed, so a refused line leaves it untouched.
  out.Name = std::string(name);
  out.Text = std::string(line.substr(space + 1));
  return true;
}

// Splits the text into lines, each ended by '\n'; a last piece without one is reported apart.
class TLines {
 public:
  // Keeps a view, not a copy: the text must outlive this object and every line it hands out.
  explicit TLines(std::string_view text) : text_(text) {}
  // "a\n\nb\n" yields "a", "" and "b": an empty line counts as a line. When it returns false,
  // `line` and the position stay as they were, so callers must test the result before using `line`
  // again.
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++number_;
    return true;
  }
  // The number of the line last returned, counted from 1; after a failed Next it still names the
  // last line read.
  int Number() const { return number_; }
  size_t At() const { return at_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int number_ = 0;
};

// Starts from a fresh result, so Ok stays false and the caller gets a default Replay, never one
// read halfway.
TReplayParse Fail(std::string error) {
  TReplayParse result;
  result.Error = std::move(error);
  return result;
}

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// "name value" with a number in range.
bool Field(std::string_view line, std::string_view name, int64_t max, int64_t& value) {
  if (line.substr(0, name.size()) != name || line.size() <= name.size() || line[name.size()] != ' ') return false;
  return ParseNumber(line.substr(name.size() + 1), value) && value <= max;
}

}  // namespace

std::string_view ReplayProgramVersion() { return ZUMBRAX_VERSION; }

// Each clock time goes in as four bytes, lowest first, so the digest does not depend on the
// machine's byte order: 300 (0x12c) adds 2c, 01, 00, 00. Any change to the tables changes which
// files ParseReplay accepts.
uint64_t MazeTableDigest() {
  TFnv64 h;
  for (const uint8_t b : LevelTable) h.Add(b);
  for (const int32_t t : LevelTimes)
    for (int shift = 0; shift < 32; shift += 8) h.Add(static_cast<uint8_t>(static_cast<uint32_t>(t) >> shift));
  return h.Value;
}

// Writes the lines in the very order ParseReplay demands, so the two must change together. Events
// must stand in tick order, since each is written as its distance from the one before.
std::string FormatReplay(const TReplay& replay) {
  std::string text;
  text.reserve(96 + replay.Events.size() * 4);
  // Below format 2 the version, the rules, the unknown lines and the spans are not written, even
  // if the replay holds them.
  const bool v2 = replay.Format >= 2;
  text.append(kMagic).append(" ").append(std::to_string(v2 ? 2 : 1)).append("\n");
  text.append("mazes ").append(Hex(replay.MazeDigest, 16)).append("\n");
  text.append("score ").append(std::to_string(replay.Score)).append("\n");
  text.append("level ").append(std::to_string(replay.Level)).append("\n");
  text.append("ticks ").append(std::to_string(replay.Ticks)).append("\n");
  text.append(replay.Over ? "end over\n" : "end left\n");
  if (v2) {
    // A replay made in code, not read from a file, is this program's.
    text.append("game ").append(replay.Version.empty() ? ReplayProgramVersion() : replay.Version).append("\n");
    text.append("rules ").append(std::to_string(replay.Rules)).append("\n");
    for (const TReplayLine& line : replay.Unknown) text.append(line.Name).append(" ").append(line.Text).append("\n");
  }
  int64_t tick = 0;
  for (const TReplayEvent& e : replay.Events) {
    // Events at ticks 0, 12 and 15 are written with 0, 12 and 3. In format 2 a pause at tick 40
    // that follows an event at tick 15 and rested 25 ticks becomes "25P25".
    text.append(std::to_string(e.Tick - tick)).push_back(e.Code);
    if (HasSpan(e.Code, replay.Format)) text.append(std::to_string(e.Span));
    text.push_back('\n');
    tick = e.Tick;
  }
  // Taken over everything so far, including the last newline, and before the check line itself is
  // added; ParseReplay hashes the same stretch.
  const uint32_t check = Fnv32(text);
  text.append("check ").append(Hex(check, 8)).append("\n");
  return text;
}

// Checks the file as a whole first (size, first word, check value), then the header in its fixed
// order, then the events. The first failure ends the reading.
TReplayParse ParseReplay(std::string_view text) {
  if (text.size() > ReplayMaxFileSize)
    return Fail("too big for a replay: " + std::to_string(text.size()) + " bytes, at most " +
                std::to_string(ReplayMaxFileSize));
  if (text.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") return Fail("not a zUMbRAX replay");

  // The check line comes last; without it the file was cut short.
  const size_t lastStart = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
  const std::string_view last = lastStart == std::string_view::npos ? std::string_view() : text.substr(lastStart + 1);
  uint64_t check = 0;
  // The text is not empty here, as its first word has matched, so back() is valid. `last` still
  // has its newline: "check " plus 8 digits plus '\n' is 15 characters, and 15 - 7 leaves the 8
  // digits.
  if (text.back() != '\n' || last.substr(0, 6) != "check " || !ParseHex(last.substr(6, last.size() - 7), 8, check))
    return Fail("truncated: the file ends before its check line");
  const std::string_view body = text.substr(0, lastStart + 1);
  if (Fnv32(body) != check) return Fail("damaged: its check value does not match its contents");

  TLines lines(body);
  std::string_view line;
  // Cannot fail: the body ends in a newline and begins with the first word and its space, which
  // also makes the substr below valid.
  lines.Next(line);
  int64_t version = 0;
  if (!ParseNumber(line.substr(kMagic.size() + 1), version)) return Fail(LineError(1, "no format version"));
  if (version < ReplayOldestFormat || version > ReplayFormatVersion)
    return Fail("made for format " + std::to_string(version) + "; this game reads formats " +
                std::to_string(ReplayOldestFormat) + " to " + std::to_string(ReplayFormatVersion));

  TReplayParse result;
  TReplay& replay = result.Replay;
  replay.Format = static_cast<int32_t>(version);
  if (!lines.Next(line) || line.substr(0, 6) != "mazes " || !ParseHex(line.substr(6), 16, replay.MazeDigest))
    return Fail(LineError(lines.Number(), "expected \"mazes\" and 16 hex digits"));
  // Tested before the rest of the header, so a replay from other mazes is reported as such and not
  // by some later line.
  if (replay.MazeDigest != MazeTableDigest())
    return Fail("played on other mazes: digest " + Hex(replay.MazeDigest, 16) + ", this game's " +
                Hex(MazeTableDigest(), 16));
  int64_t score = 0, level = 0;
  if (!lines.Next(line) || !Field(line, "score", INT32_MAX, score))
    return Fail(LineError(lines.Number(), "expected \"score\" and a number"));
  if (!lines.Next(line) || !Field(line, "level", INT32_MAX, level) || level < 1)
    return Fail(LineError(lines.Number(), "expected \"level\" and a number from 1"));
  if (!lines.Next(line) || !Field(line, "ticks", ReplayMaxTicks, replay.Ticks))
    return Fail(LineError(lines.Number(), "expected \"ticks\" and a number up to " + std::to_string(ReplayMaxTicks)));
  replay.Score = static_cast<int32_t>(score);
  replay.Level = static_cast<int32_t>(level);
  if (!lines.Next(line) || (line != "end over" && line != "end left"))
    return Fail(LineError(lines.Number(), "expected \"end over\" or \"end left\""));
  replay.Over = line == "end over";

  // From here on `more` says whether `line` holds a line not yet dealt with. In format 1 that is
  // already the first event.
  bool more = lines.Next(line);
  if (replay.Format >= 2) {
    if (!more || line.substr(0, 5) != "game " || !VersionText(line.substr(5)))
      return Fail(LineError(lines.Number(), "expected \"game\" and the program's version"));
    replay.Version = std::string(line.substr(5));
    int64_t rules = 0;
    if (!lines.Next(line) || !Field(line, "rules", INT32_MAX, rules) || rules < 1)
      return Fail(LineError(lines.Number(), "expected \"rules\" and a number from 1"));
    replay.Rules = static_cast<int32_t>(rules);
    // Lines a later version adds; they come before the first event, which begins with a digit.
    for (more = lines.Next(line); more && !line.empty() && !IsDigit(line[0]); more = lines.Next(line)) {
      TReplayLine extra;
      if (!UnknownLine(line, extra))
        return Fail(LineError(lines.Number(), "\"" + std::string(line) + "\" is neither a header line nor an event"));
      // These names have fixed places above or at the file's end, so one turning up here is
      // refused. Other names may repeat, and are kept in their order.
      for (const std::string_view name : kHeaderNames)
        if (extra.Name == name) return Fail(LineError(lines.Number(), "a second \"" + extra.Name + "\" line"));
      replay.Unknown.push_back(std::move(extra));
    }
  }

  int64_t tick = 0;
  for (; more; more = lines.Next(line)) {
    const int n = lines.Number();
    if (line.empty()) return Fail(LineError(n, "an empty line"));
    // `at` ends up on the event's letter: for "12L" it is 2, the delta is 12 and the code 'L'. A
    // line without digits fails because ParseNumber refuses empty text.
    size_t at = 0;
    while (at < line.size() && IsDigit(line[at])) ++at;
    int64_t delta = 0;
    const bool letter =
        at < line.size() && ((line[at] >= 'a' && line[at] <= 'z') || (line[at] >= 'A' && line[at] <= 'Z'));
    if (!letter || !ParseNumber(line.substr(0, at), delta))
      return Fail(LineError(n, "\"" + std::string(line) + "\" is no event: ticks, then one letter"));
    const char code = line[at];
    if (!KnownCode(code, replay.Format))
      return Fail(LineError(n, std::string("'") + code + "' is no key or command of the game"));
    int64_t span = 0;
    const std::string_view rest = line.substr(at + 1);
    if (HasSpan(code, replay.Format)) {
      if (!ParseNumber(rest, span))
        return Fail(LineError(n, "\"" + std::string(line) + "\" lacks its length in ticks after the letter"));
      // TTickSchedule counts a stall only when more than 20 ticks are due, then drops all but one:
      // 21 due means 20 dropped, the smallest stall at the game's own pace.
      if (code == rcStall && span < TTickSchedule::MaxCatchUpTicks)
        return Fail(LineError(n, "a stall of " + std::to_string(span) + " ticks; the clock drops at least " +
                                     std::to_string(TTickSchedule::MaxCatchUpTicks)));
    } else if (!rest.empty()) {
      return Fail(LineError(n, "\"" + std::string(line) + "\" is no event: ticks, then one letter"));
    }
    // Cannot overflow: the sum so far is at most replay.Ticks, and the delta has at most 12
    // digits.
    tick += delta;
    if (tick > replay.Ticks)
      return Fail(LineError(n, "an event at tick " + std::to_string(tick) + ", after the game's end at tick " +
                                   std::to_string(replay.Ticks)));
    const bool first = replay.Events.empty();
    // The first event must be Start Game and no later one may be; comparing the two conditions
    // catches both cases. The first must also stand at tick 0.
    if (first != (code == rcStartGame) || (first && tick != 0))
      return Fail(LineError(n, first ? "the game does not begin with Start Game" : "a second Start Game in one game"));
    replay.Events.push_back({tick, code, span});
  }
  if (replay.Events.empty()) return Fail("no events: the game does not begin with Start Game");
  result.Ok = true;
  return result;
}
