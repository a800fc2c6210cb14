/*
 * Builds the Preferences box, captures steering keys in it, and keeps the choices in force between
 * the menu item and the settings. TPreferences holds the values in force. It makes the box at the
 * first click and calls Load before each showing, because the same box is used again. Edits stay
 * inside the box until OK; only then does PreferencesClick take Values over and apply the sound.
 * Store later hands over just the choices that were made or were already in the settings.
 */
#include "preferences.h"

#include "dialogs.h"
#include "game_text.h"
#include "resource_bitmap.h"

namespace {

// Indexed by direction: left, up, right, down, the same order as the rows of keys_.Keys, BT_Key
// and LAB_Direction.
constexpr const char* kDirectionCaptions[4] = {GAME_TEXT("zumbrax", "Left:"), GAME_TEXT("zumbrax", "Up:"),
                                               GAME_TEXT("zumbrax", "Right:"), GAME_TEXT("zumbrax", "Down:")};

void Place(TControl& control, int left, int top, int width, int height) { control.SetBounds(left, top, width, height); }

}  // namespace

// Key codes 37 to 40 run left, up, right, down, so 38 picks arrows[1], the up arrow.
std::string KeyCaption(uint16_t key) {
  // The arrows as the keys show them: the same in every language.
  constexpr const char* arrows[4] = {"\u2190", "\u2191", "\u2192", "\u2193"};
  if (key >= 37 && key <= 40) return arrows[key - 37];
  return KeyName(key);
}

TFM_Preferences::TFM_Preferences() {
  SetClientWidth(420);
  SetClientHeight(326);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace());
  Font().Set("Arial", 13, 0, clBlack);
  SetKeyPreview(true);
  SetCaption(GAME_TEXT("zumbrax", "Preferences"));

  Place(PAN_Keys, 8, 8, 404, 176);
  PAN_Keys.SetBevelOuter(bvLowered);
  Place(LAB_Keys, 12, 8, 200, 16);
  LAB_Keys.Font().Set("Arial", 13, fsBold, clNavy);
  LAB_Keys.SetCaption(GAME_TEXT("zumbrax", "Steering keys"));
  for (int d = 0; d < 4; ++d) {
    // Rows start at 32, 60, 88 and 116, so the last button ends at 140, above LAB_Problem at 150.
    // The label's extra 4 centres its 16 pixels on the 24-pixel button.
    const int top = 32 + d * 28;
    Place(LAB_Direction[d], 12, top + 4, 60, 16);
    LAB_Direction[d].SetCaption(kDirectionCaptions[d]);
    for (int s = 0; s < 2; ++s) {
      BT_Key[d][s] = std::make_unique<TButton>(&PAN_Keys);
      Place(*BT_Key[d][s], 96 + s * 104, top, 96, 24);
      // Captures d and s by value, since the loop's variables are gone when a click comes.
      BT_Key[d][s]->OnClick = [this, d, s] { Listen(d, s); };
    }
  }
  Place(BT_Defaults, 272, 4, 124, 24);
  BT_Defaults.SetCaption(GAME_TEXT("zumbrax", "&Defaults"));
  // Resets the keys only and ends a pending capture; sound, volume and the question keep what the
  // box shows. Like any edit here, it takes effect with OK.
  BT_Defaults.OnClick = [this] {
    keys_ = TKeyBindings();
    listening_ = -1;
    LAB_Problem.SetCaption("");
    ShowKeys();
  };
  Place(LAB_Problem, 12, 150, 380, 16);
  LAB_Problem.Font().Set("Arial", 13, 0, clRed);

  Place(PAN_Sound, 8, 192, 404, 64);
  PAN_Sound.SetBevelOuter(bvLowered);
  Place(CB_Sound, 12, 8, 380, 20);
  CB_Sound.SetCaption(GAME_TEXT("zumbrax", "&Sound"));
  Place(LAB_Volume, 12, 38, 70, 16);
  LAB_Volume.SetCaption(GAME_TEXT("zumbrax", "Volume:"));
  Place(TB_Volume, 96, 34, 296, 24);
  TB_Volume.SetRange(0, 100);
  CB_Sound.OnClick = [this] { TB_Volume.SetEnabled(CB_Sound.Checked()); };

  Place(CB_AskBeforeNewGame, 16, 264, 396, 20);
  CB_AskBeforeNewGame.SetCaption(GAME_TEXT("zumbrax", "&Ask before Start Game drops a game"));

  Place(BT_OK, 224, 294, 90, 26);
  BT_OK.SetCaption(GAME_TEXT("zumbrax", "OK"));
  BT_OK.OnClick = [this] {
    accepted_ = true;
    Close();
  };
  Place(BT_Cancel, 322, 294, 90, 26);
  BT_Cancel.SetCaption(GAME_TEXT("zumbrax", "Cancel"));
  BT_Cancel.OnClick = [this] { Close(); };

  // A key that the capture took is zeroed, so that it does not also act on the box; with no button
  // waiting, keys pass through unchanged.
  OnKeyDown = [this](uint16_t& Key, TShiftState Shift) {
    if (KeyPressed(Key, Shift)) Key = 0;
  };
}

// Clears what an earlier showing left behind: the waiting button, the message and above all
// accepted_, without which a cancelled box would still count as accepted after an earlier OK.
void TFM_Preferences::Load(const TPreferenceValues& values) {
  keys_ = values.Keys;
  listening_ = -1;
  accepted_ = false;
  LAB_Problem.SetCaption("");
  ShowKeys();
  CB_Sound.SetChecked(values.Sound);
  TB_Volume.SetPosition(values.Volume);
  TB_Volume.SetEnabled(values.Sound);
  CB_AskBeforeNewGame.SetChecked(values.AskBeforeNewGame);
}

TPreferenceValues TFM_Preferences::Values() const {
  TPreferenceValues values;
  values.Keys = keys_;
  values.Sound = CB_Sound.Checked();
  values.Volume = TB_Volume.Position();
  values.AskBeforeNewGame = CB_AskBeforeNewGame.Checked();
  return values;
}

void TFM_Preferences::ShowKeys() {
  // listening_ packs direction and slot into one number: 5 is direction 2 (right), slot 1. At -1
  // no button matches, so all show their keys.
  for (int d = 0; d < 4; ++d)
    for (int s = 0; s < 2; ++s)
      BT_Key[d][s]->SetCaption(listening_ == d * 2 + s ? GAME_TEXT("zumbrax", "Press a key")
                                                       : KeyCaption(keys_.Keys[d][s]));
}

void TFM_Preferences::Listen(int direction, int slot) {
  listening_ = direction * 2 + slot;
  LAB_Problem.SetCaption("");
  ShowKeys();
}

// Takes each key while a button waits, also one it refuses. A key without a code leaves the button
// waiting; any other outcome ends the capture, and after a refusal the player must click the
// button again.
bool TFM_Preferences::KeyPressed(uint16_t key, TShiftState shift) {
  if (listening_ < 0) return false;
  // Undoes Listen's packing: 5 gives direction 2 and slot 1.
  const int direction = listening_ / 2, slot = listening_ % 2;
  if (key == 0 || key == VK_NONAME) {
    // A key without a code of its own (Shift alone among them): said, and still waiting.
    LAB_Problem.SetCaption(GAME_TEXT("zumbrax", "This key cannot steer."));
    return true;
  } else if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) {
    LAB_Problem.SetCaption(GAME_TEXT("zumbrax", "Steering keys are pressed alone."));
    listening_ = -1;
  } else if (const std::string why = WhyNot(keys_, direction, slot, key); !why.empty()) {
    // Shown and refused: the key before stays.
    LAB_Problem.SetCaption(why);
    listening_ = -1;
  } else {
    keys_.Keys[direction][slot] = key;
    LAB_Problem.SetCaption("");
    listening_ = -1;
  }
  ShowKeys();
  return true;
}

// The three flags record whether the settings held a value of their own, so that a default filled
// in here is not later stored as a choice.
TPreferences::TPreferences(TMenuItem& viewMenu, const TSettings& settings, std::function<bool()> soundOn,
                           std::function<void(bool, double)> applySound, std::function<void()> pause)
    : PreferencesItem(&viewMenu),
      keysChosen_(settings.Keys.has_value()),
      volumeChosen_(settings.Volume.has_value()),
      askChosen_(settings.AskBeforeNewGame.has_value()),
      soundOn_(std::move(soundOn)),
      applySound_(std::move(applySound)),
      pause_(std::move(pause)) {
  values_.Keys = settings.Keys.value_or(TKeyBindings());
  values_.Volume = settings.Volume.value_or(DefaultVolume);
  values_.AskBeforeNewGame = settings.AskBeforeNewGame.value_or(false);
  PreferencesItem.SetCaption(PreferencesCaption);
  PreferencesItem.OnClick = [this] { PreferencesClick(); };
  // Uses the member because the parameter has been moved from. The volume goes from percent to a
  // fraction, 70 becoming 0.7.
  applySound_(settings.Sound, values_.Volume / 100.0);
}

TPreferences::~TPreferences() = default;

void TPreferences::PreferencesClick() {
  pause_();
  if (!box_) box_ = NewForm<TFM_Preferences>();
  // The sound can be switched outside this box, so its state is asked for afresh at each showing.
  values_.Sound = soundOn_();
  box_->Load(values_);
  box_->ShowModal();
  if (!box_->Accepted()) return;
  const TPreferenceValues chosen = box_->Values();
  // Must run before values_ is replaced, or nothing would ever differ. A flag once set stays set:
  // going back to the default value is still a choice to store.
  keysChosen_ = keysChosen_ || chosen.Keys != values_.Keys;
  volumeChosen_ = volumeChosen_ || chosen.Volume != values_.Volume;
  askChosen_ = askChosen_ || chosen.AskBeforeNewGame != values_.AskBeforeNewGame;
  values_ = chosen;
  applySound_(values_.Sound, values_.Volume / 100.0);
}

bool TPreferences::ConfirmDropGame() {
  pause_();
  // Anything but OK keeps the game.
  return MessageDlg(DropGameText, mtConfirmation, {mbNo, mbOK}, 0) == mrOk;
}

// A field nobody chose is left as it is in `settings`. The sound switch is not stored here.
void TPreferences::Store(TSettings& settings) const {
  if (keysChosen_) settings.Keys = values_.Keys;
  if (volumeChosen_) settings.Volume = values_.Volume;
  if (askChosen_) settings.AskBeforeNewGame = values_.AskBeforeNewGame;
}
