// The replay file's text: writing it and reading it back.
#include "replay_format.h"

#include <charconv>
#include <cstdio>

#include "levels.h"

namespace {

constexpr std::string_view kMagic = "zumbrax-replay";

struct TFnv64 {
  uint64_t Value = 14695981039346656037ull;
  void Add(uint8_t b) { Value = (Value ^ b) * 1099511628211ull; }
};

uint32_t Fnv32(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

std::string Hex(uint64_t value, int digits) {
  char text[20];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

bool ParseNumber(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 12 || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseHex(std::string_view text, size_t digits, uint64_t& value) {
  if (text.size() != digits) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

bool KnownCode(char c) {
  return c == rcStartGame || c == rcPause || c == rcSecond || c == rcReleaseKeys || c == rcAnyKey ||
         ReplayDownCodes.find(c) != std::string_view::npos || ReplayUpCodes.find(c) != std::string_view::npos;
}

// Splits the text into lines, each ended by '\n'; a last piece without one is reported apart.
class TLines {
 public:
  explicit TLines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++number_;
    return true;
  }
  int Number() const { return number_; }
  size_t At() const { return at_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int number_ = 0;
};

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

uint64_t MazeTableDigest() {
  TFnv64 h;
  for (const uint8_t b : LevelTable) h.Add(b);
  for (const int32_t t : LevelTimes)
    for (int shift = 0; shift < 32; shift += 8) h.Add(static_cast<uint8_t>(static_cast<uint32_t>(t) >> shift));
  return h.Value;
}

std::string FormatReplay(const TReplay& replay) {
  std::string text;
  text.reserve(96 + replay.Events.size() * 4);
  text.append(kMagic).append(" ").append(std::to_string(ReplayFormatVersion)).append("\n");
  text.append("mazes ").append(Hex(replay.MazeDigest, 16)).append("\n");
  text.append("score ").append(std::to_string(replay.Score)).append("\n");
  text.append("level ").append(std::to_string(replay.Level)).append("\n");
  text.append("ticks ").append(std::to_string(replay.Ticks)).append("\n");
  text.append(replay.Over ? "end over\n" : "end left\n");
  int64_t tick = 0;
  for (const TReplayEvent& e : replay.Events) {
    text.append(std::to_string(e.Tick - tick)).push_back(e.Code);
    text.push_back('\n');
    tick = e.Tick;
  }
  const uint32_t check = Fnv32(text);
  text.append("check ").append(Hex(check, 8)).append("\n");
  return text;
}

TReplayParse ParseReplay(std::string_view text) {
  if (text.size() > ReplayMaxFileSize)
    return Fail("too big for a replay: " + std::to_string(text.size()) + " bytes, at most " +
                std::to_string(ReplayMaxFileSize));
  if (text.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") return Fail("not a zUMbRAX replay");

  // The check line comes last; without it the file was cut short.
  const size_t lastStart = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
  const std::string_view last = lastStart == std::string_view::npos ? std::string_view() : text.substr(lastStart + 1);
  uint64_t check = 0;
  if (text.back() != '\n' || last.substr(0, 6) != "check " || !ParseHex(last.substr(6, last.size() - 7), 8, check))
    return Fail("truncated: the file ends before its check line");
  const std::string_view body = text.substr(0, lastStart + 1);
  if (Fnv32(body) != check) return Fail("damaged: its check value does not match its contents");

  TLines lines(body);
  std::string_view line;
  lines.Next(line);
  int64_t version = 0;
  if (!ParseNumber(line.substr(kMagic.size() + 1), version)) return Fail(LineError(1, "no format version"));
  if (version != ReplayFormatVersion)
    return Fail("made for format " + std::to_string(version) + "; this game reads format " +
                std::to_string(ReplayFormatVersion));

  TReplayParse result;
  TReplay& replay = result.Replay;
  if (!lines.Next(line) || line.substr(0, 6) != "mazes " || !ParseHex(line.substr(6), 16, replay.MazeDigest))
    return Fail(LineError(lines.Number(), "expected \"mazes\" and 16 hex digits"));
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

  int64_t tick = 0;
  while (lines.Next(line)) {
    const int n = lines.Number();
    if (line.empty()) return Fail(LineError(n, "an empty line"));
    const char code = line.back();
    int64_t delta = 0;
    if (!ParseNumber(line.substr(0, line.size() - 1), delta))
      return Fail(LineError(n, "\"" + std::string(line) + "\" is no event: ticks, then one letter"));
    if (!KnownCode(code)) return Fail(LineError(n, std::string("'") + code + "' is no key or command of the game"));
    tick += delta;
    if (tick > replay.Ticks)
      return Fail(LineError(n, "an event at tick " + std::to_string(tick) + ", after the game's end at tick " +
                                   std::to_string(replay.Ticks)));
    const bool first = replay.Events.empty();
    if (first != (code == rcStartGame) || (first && tick != 0))
      return Fail(LineError(n, first ? "the game does not begin with Start Game" : "a second Start Game in one game"));
    replay.Events.push_back({tick, code});
  }
  if (replay.Events.empty()) return Fail("no events: the game does not begin with Start Game");
  result.Ok = true;
  return result;
}

