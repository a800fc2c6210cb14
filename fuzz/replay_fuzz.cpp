// The replay reader on arbitrary bytes: it never fails but with a message, and what it accepts it
// writes back to a file it reads the same; a short accepted game also plays to a verdict.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game.h"
#include "replay_check.h"
#include "replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TReplayParse read = ParseReplay(text);
  if (!read.Ok) {
    if (read.Error.empty()) abort();
    return 0;
  }
  const TReplayParse again = ParseReplay(FormatReplay(read.Replay));
  if (!again.Ok || !(again.Replay == read.Replay)) {
    fprintf(stderr, "replay_fuzz: an accepted replay does not read back as written\n");
    abort();
  }
  if (read.Replay.Ticks <= 20'000) {
    TGame game;
    (void)CheckReplay(game, read.Replay);
  }
  return 0;
}
