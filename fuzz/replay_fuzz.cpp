// The replay reader on arbitrary bytes: it never fails but with a message, and what it accepts it
// writes back to a file it reads the same; a short accepted game also plays to a verdict, through
// the claim's bounds and the countdown's beat.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game.h"
#include "replay_check.h"
#include "replay_format.h"

namespace {

// A mutated file seldom keeps its check value; sealed again, the mutation reaches the reader's
// other rules and the check.
std::string Resealed(std::string_view text) {
  const size_t at = text.rfind("check ");
  std::string body(text.substr(0, at == std::string_view::npos ? text.size() : at));
  uint32_t h = 2166136261u;
  for (const char c : body) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  char line[24];
  std::snprintf(line, sizeof line, "check %08x\n", h);
  return body + line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TReplayParse read = ParseReplay(text);
  if (!read.Ok && read.Error.rfind("damaged", 0) == 0) read = ParseReplay(Resealed(text));
  if (!read.Ok) {
    if (read.Error.empty()) abort();
    return 0;
  }
  const TReplayParse again = ParseReplay(FormatReplay(read.Replay));
  if (!again.Ok || !(again.Replay == read.Replay)) {
    fprintf(stderr, "replay_fuzz: an accepted replay does not read back as written\n");
    abort();
  }
  const TReplay& replay = read.Replay;
  if (ReplayLongestGame(replay.Level, ReplayHolds(replay)) < 0 || ReplayCheckKind(replay).empty()) abort();
  if (replay.Ticks <= 20'000) {
    TGame game;
    const std::string verdict = CheckReplay(game, replay);
    if (!verdict.empty() && !verdict.ends_with(ReplayMismatchText)) {
      fprintf(stderr, "replay_fuzz: a refusal that does not say so: %s\n", verdict.c_str());
      abort();
    }
  }
  return 0;
}
