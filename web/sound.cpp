// The page's half of the sound: the effects named to the page's sound script as the program
// loads, so that they are fetched and decoded before the first cue, and each cue handed to it.
#include "page_sound.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

// clang-format off
EM_JS(void, NameEffects, (const char* names), {
  if (typeof zumbraxSound !== "undefined") zumbraxSound.load(UTF8ToString(names).split(" "));
});
// clang-format on

// clang-format off
EM_JS(void, PlayEffect, (int cue, double tick), {
  if (typeof zumbraxSound !== "undefined") zumbraxSound.play(cue, tick);
});
// clang-format on

const bool kEffectsNamed = [] {
  std::string names;
  for (const char* name : CueNames) names += names.empty() ? name : std::string(" ") + name;
  NameEffects(names.c_str());
  return true;
}();

}  // namespace

void PlayPageCue(TCue cue, int64_t tick) { PlayEffect(static_cast<int>(cue), static_cast<double>(tick)); }
