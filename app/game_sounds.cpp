/*
 * The menu item's tick is the one record of whether sound is on: Toggle flips it, and Play reads
 * it before passing a cue on.
 */
#include "game_sounds.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  // Kept in CueNames order, because Play passes the cue's number as its effect's index.
  for (const char* name : CueNames) names.emplace_back(name);
  return names;
}

}  // namespace

TGameSounds::TGameSounds(TMenuItem& item, bool on) : Effects(EffectNames()), item_(item) {
  item_.SetCaption(SoundCaption);
  item_.SetShortCut(SoundShortCut);
  item_.SetChecked(on);
  item_.OnClick = [this] { Toggle(); };
}

void TGameSounds::Play(TCue cue) {
  if (On()) Effects.Play(static_cast<size_t>(cue));
}

void TGameSounds::Toggle() { item_.SetChecked(!item_.Checked()); }
