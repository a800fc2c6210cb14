// The game's cues heard on the desktop, and the View menu's Sound switch that silences them.
#pragma once

#include "cues.h"
#include "forms.h"
#include "game_text.h"
#include "sound.h"

inline constexpr const char* SoundCaption = GAME_TEXT("zumbrax", "&Sound");
// M for mute; a shortcut, so the key never steers, as with Ctrl+Q and Ctrl+A.
inline constexpr TShortCut SoundShortCut = ShortCut('M', ssCtrl);

class TGameSounds {
 public:
  // Loads every cue's effect and makes `item` the switch, ticked when `on`.
  TGameSounds(TMenuItem& item, bool on);

  void Play(TCue cue);
  bool On() const { return item_.Checked(); }
  // The switch's command.
  void Toggle();

  TSoundEffects Effects;

 private:
  TMenuItem& item_;
};
