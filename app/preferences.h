// View > Preferences...: the steering keys (two for each direction), the sound and its loudness,
// and whether Start Game asks before it drops a game in play. Kept in the settings file.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "controls.h"
#include "forms.h"
#include "game_text.h"
#include "key_bindings.h"
#include "settings.h"

inline constexpr const char* PreferencesCaption = GAME_TEXT("zumbrax", "&Preferences...");
inline constexpr const char* DropGameText = GAME_TEXT("zumbrax", "Drop the game in play and start a new one?");

struct TPreferenceValues {
  TKeyBindings Keys;
  bool Sound = true;
  int32_t Volume = DefaultVolume;
  bool AskBeforeNewGame = false;
  friend bool operator==(const TPreferenceValues&, const TPreferenceValues&) = default;
};

// A key as its button shows it: the arrows as arrows, any other key by its name.
std::string KeyCaption(uint16_t key);

class TFM_Preferences : public TForm {
 public:
  TFM_Preferences();

  TPanel PAN_Keys{this};
  TLabel LAB_Keys{&PAN_Keys};
  std::array<TLabel, 4> LAB_Direction{TLabel{&PAN_Keys}, TLabel{&PAN_Keys}, TLabel{&PAN_Keys}, TLabel{&PAN_Keys}};
  // For each direction its two keys; a click waits for the key to take the place.
  std::array<std::array<std::unique_ptr<TButton>, 2>, 4> BT_Key;
  TButton BT_Defaults{&PAN_Keys};
  TLabel LAB_Problem{&PAN_Keys};
  TPanel PAN_Sound{this};
  TCheckBox CB_Sound{&PAN_Sound};
  TLabel LAB_Volume{&PAN_Sound};
  TTrackBar TB_Volume{&PAN_Sound};
  TCheckBox CB_AskBeforeNewGame{this};
  TButton BT_OK{this};
  TButton BT_Cancel{this};

  void Load(const TPreferenceValues& values);
  TPreferenceValues Values() const;
  // OK closed the box (not Cancel, Escape or its frame).
  bool Accepted() const { return accepted_; }

  // The key capture: the button of `direction`'s `slot` waits for a key.
  void Listen(int direction, int slot);
  // The player pressed `key` (with `shift`) while the box has the keyboard; true where it was
  // taken. Escape is the box's own: it closes it as Cancel does.
  bool KeyPressed(uint16_t key, TShiftState shift);
  int Listening() const { return listening_; }  // direction * 2 + slot, or -1

 private:
  void ShowKeys();

  TKeyBindings keys_;
  int listening_ = -1;
  bool accepted_ = false;
};

// The menu item, the choices in force and the settings they came from.
class TPreferences {
 public:
  // `sound` is View > Sound's switch and effects; `pause` pauses a game in play while a box asks.
  TPreferences(TMenuItem& viewMenu, const TSettings& settings, std::function<bool()> soundOn,
               std::function<void(bool on, double volume)> applySound, std::function<void()> pause);
  ~TPreferences();

  TMenuItem PreferencesItem;

  const TKeyBindings& Keys() const { return values_.Keys; }
  // Shows the box; its OK puts the choices in force.
  void PreferencesClick();
  // Whether Start Game asks before it drops a game in play (the shell's rule decides when).
  bool AskBeforeNewGame() const { return values_.AskBeforeNewGame; }
  // The box asking whether to drop the game in play; true to drop it.
  bool ConfirmDropGame();
  // What the settings file keeps: the choices made in this run, else what it held.
  void Store(TSettings& settings) const;

  // The box, made by the first PreferencesClick.
  TFM_Preferences* Box() const { return box_.get(); }

 private:
  TPreferenceValues values_;
  bool keysChosen_, volumeChosen_, askChosen_;
  std::function<bool()> soundOn_;
  std::function<void(bool, double)> applySound_;
  std::function<void()> pause_;
  TFormPtr<TFM_Preferences> box_;
};
