// The main window's layout, its start-up and shut-down, and the commands of its menu.
#include "main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cycle.h"
#include "dialogs.h"
#include "direction_input.h"
#include "game_text.h"
#include "ini_file.h"
#include "pad_commands.h"
#include "playfield.h"
#include "program_file.h"
#include "settings.h"

TFM_Main* FM_Main = nullptr;

namespace {}  // namespace

std::string DirectoryOf(const std::string& programPath) {
  const size_t slash = programPath.find_last_of('/');
  return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}

std::string HelpFilePath(const std::string& programDir) {
  const std::string beside = programDir + HelpFileName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  const std::filesystem::path shared =
      (std::filesystem::path(programDir) / SharedDataDir / HelpFileName).lexically_normal();
  return std::filesystem::exists(shared, error) ? shared.string() : beside;
}

TWindowSettings PlaceOnScreen(TWindowSettings window, const std::vector<TRect>& screens) {
  // In a wider type: a stored place near the int32 limits must not wrap round onto the screen.
  const int64_t left = window.Left, top = window.Top;
  const int64_t right = left + OnScreenCornerWidth, bottom = top + OnScreenCornerHeight;
  for (const TRect& s : screens)
    if (left >= s.Left && top >= s.Top && right <= s.Right && bottom <= s.Bottom) return window;
  const TWindowSettings defaults;
  const TRect primary = screens.empty() ? TRect{} : screens.front();
  window.Left = primary.Left + defaults.Left;
  window.Top = primary.Top + defaults.Top;
  return window;
}

TFM_Main::TFM_Main(std::string programDir)
    : givenProgramDir_(std::move(programDir)), controls_{&PAN_Playfield, &IM_PlayField, &Panel2,  &Label1,
                                                         &Label2,        &Panel3,       &Label11, &LAB_Time,
                                                         &Label7,        &LAB_Score,    &Label9,  &LAB_Level,
                                                         &Label10,       &LAB_Lives,    &LAB_nix, &LAB_HiScore,
                                                         &Panel1,        &IM_Table} {
  SetCaption("zUMbRAX");
  noteTimer_.SetEnabled(false);
  SetClientWidth(TGameView::ClientWidth);
  SetClientHeight(TGameView::ClientHeight);
  SetColor(TGameView::ClientColor);
  SetKeyPreview(true);

  for (int id = 0; id < TGameView::BoxCount; ++id) ShowBox(static_cast<TGameView::TBoxId>(id), true);
  View.OnBoxChanged = [this](TGameView::TBoxId id) { ShowBox(id, false); };
  IM_PlayField.SetPicture(View.Picture(TGameView::IM_PlayField));
  // While a ghost races in the same maze, the playfield shows the race's picture of it.
  Shell.Race().OnOverlaidChanged = [this] {
    IM_PlayField.SetPicture(Shell.Race().Overlaid() ? Shell.Race().Picture() : View.Picture(TGameView::IM_PlayField));
  };
  IM_Table.SetPicture(View.Picture(TGameView::IM_Table));

  Shell.StartClock(NowNs());
  TM_MainTimer.SetInterval(MainTickInterval);
  // The timer wakes only when the game clock asks, for a tick with work or a countdown second in
  // play, and the clock runs what is due by then (ScheduleTick); with no game running it rests
  // until Start Game, as it did when it fired every 50 ms.
  TM_MainTimer.OnTimer = [this] {
    armedFor_ = -1;  // the wake it was set for has come, so the next one is set anew
    Shell.Wake(NowNs());
    ScheduleTick();
  };
  TM_MainTimer.SetEnabled(true);

  SetMenu(&MainMenu1);
  File1.SetCaption(MenuCaption(TMenuId::File));
  Replays = std::make_unique<TReplayCommands>(
      Shell, GameMenu, [this] { return HallFilesFor(SettingsFileFor(ProgramDir, installed_), installed_); },
      [] { return NowNs(); });
  GameMenu.SetCaption(MenuCaption(TMenuId::Game));
  ViewMenu.SetCaption(MenuCaption(TMenuId::View));
  Help1.SetCaption(MenuCaption(TMenuId::Help));
  for (const TCommand& c : Commands()) {
    TMenuItem* item = ItemOf(c.Id);
    if (!item) continue;
    item->SetCaption(c.Caption);
    const auto shortCut = [](TKeyChord k) { return ShortCut(k.Key, TShiftState(static_cast<TShiftFlag>(k.Mods))); };
    if (c.Shortcuts[0].Key) item->SetShortCut(shortCut(c.Shortcuts[0]));
    if (c.Shortcuts[1].Key) item->SetSecondaryShortCuts({shortCut(c.Shortcuts[1])});
    item->OnClick = [this, id = c.Id] { RunCommand(id); };
  }
  Replays->RaceGhostMenu.SetCaption(SubmenuCaption(TSubmenuId::RaceGhost));
  CommandsChanged();  // the items as the shell starts: Clear Ghost with no ghost to clear

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnKeyDown = [this](uint16_t& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
  OnKeyUp = [this](uint16_t& Key, TShiftState Shift) { FormKeyUp(Key, Shift); };
  OnDeactivate = [this] { FormDeactivate(); };
  OnAway = [this] { FormAway(); };
  OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
  OnClose = [this](TCloseAction& Action) { FormClose(Action); };
}

TFM_Main::~TFM_Main() {
  if (FM_Main == this) FM_Main = nullptr;
}

void TFM_Main::ShowBox(TGameView::TBoxId id, bool whole) {
  const TBox& box = View.Box(id);
  TControl& control = *controls_[id];
  if (whole) {
    if (box.Color != clParentColor) control.SetColor(box.Color);
    if (box.Kind == TBoxKind::Panel) static_cast<TPanel&>(control).SetBevelOuter(box.Bevel);
    if (box.Kind != TBoxKind::Image) control.Font().Set(box.Font.Name, box.Font.Size, box.Font.Style, box.Font.Color);
    if (box.Kind == TBoxKind::Label) {
      auto& label = static_cast<TLabel&>(control);
      label.SetAlignment(box.Alignment);
      label.SetTransparent(box.Transparent);
    }
  } else if (box.Kind == TBoxKind::Label && control.Font().Color() != box.Font.Color) {
    control.Font().SetColor(box.Font.Color);
  }
  if (box.Kind == TBoxKind::Label) static_cast<TLabel&>(control).SetCaption(box.Caption);
  // A new text alone leaves the place as it was: the caption laid the label out already.
  if (whole || control.Left() != box.Left || control.Top() != box.Top || control.Width() != box.Width ||
      control.Height() != box.Height)
    control.SetBounds(box.Left, box.Top, box.Width, box.Height);
  control.SetVisible(box.Visible);
}

int64_t TFM_Main::SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TMenuItem* TFM_Main::ItemOf(TCommandId id) {
  switch (id) {
    case TCommandId::StartGame: return &Start1;
    case TCommandId::Pause: return &Pause1;
    case TCommandId::Quit: return &Quit1;
    case TCommandId::WatchLastGame: return &Replays->WatchLastItem;
    case TCommandId::WatchReplay: return &Replays->WatchReplayItem;
    case TCommandId::SaveLastGameAs: return &Replays->SaveLastAsItem;
    case TCommandId::WatchDemo: return &Replays->WatchDemoItem;
    case TCommandId::HallOfFame: return &Replays->HallOfFameItem;
    case TCommandId::RaceBest: return &Replays->RaceBestItem;
    case TCommandId::RaceHallRow: return &Replays->RaceHallRowItem;
    case TCommandId::RaceFile: return &Replays->RaceFileItem;
    case TCommandId::ClearGhost: return &Replays->ClearGhostItem;
    case TCommandId::ZoomIn: return &ZoomInItem;
    case TCommandId::ZoomOut: return &ZoomOutItem;
    case TCommandId::ActualSize: return &ActualSizeItem;
    case TCommandId::FullScreen: return &FullScreenItem;
    case TCommandId::Sound: return &SoundItem;
    case TCommandId::Help: return &Help2;
    case TCommandId::HowToPlay: return &HowtoPlay1;
    case TCommandId::About: return &Info1;
    case TCommandId::CopyLink:
    case TCommandId::Share:
    case TCommandId::CopyRaceLink: return nullptr;
  }
  return nullptr;
}

void TFM_Main::RunCommand(TCommandId id) {
  Shell.Command(NowNs(), id);
  ScheduleTick();
}

void TFM_Main::AskDropGame() {
  if (!Preferences || !Preferences->ConfirmDropGame()) return;
  Shell.StartGameDropping(NowNs());
  ScheduleTick();
}

void TFM_Main::Perform(TCommandId id) {
  switch (id) {
    case TCommandId::Quit: return Quit1Click();
    case TCommandId::ZoomIn: return ZoomInClick();
    case TCommandId::ZoomOut: return ZoomOutClick();
    case TCommandId::ActualSize: return ActualSizeClick();
    case TCommandId::FullScreen: return FullScreenClick();
    case TCommandId::Sound:
      if (Sounds) Sounds->Toggle();
      Shell.SetChecked(TCommandId::Sound, !Sounds || Sounds->On());
      return;
    default: return;
  }
}

void TFM_Main::OpenHelp(int topic) { Application.HelpContext(topic); }

void TFM_Main::ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}, 0); }

void TFM_Main::LeaveFullScreen() {
  SetWindowState(wsNormal);
  Shell.SetChecked(TCommandId::FullScreen, false);
}

void TFM_Main::CommandsChanged() {
  for (const TCommand& c : Commands())
    if (TMenuItem* item = ItemOf(c.Id)) {
      if (item->Enabled() != Shell.Enabled(c.Id)) item->SetEnabled(Shell.Enabled(c.Id));
      if (c.Checkable && item->Checked() != Shell.Checked(c.Id)) item->SetChecked(Shell.Checked(c.Id));
    }
}

void TFM_Main::ScheduleTick() {
  const int64_t wake = Shell.NextWake();
  if (wake < 0) {
    TM_MainTimer.SetEnabled(false);
    armedFor_ = -1;
    return;
  }
  if (wake == armedFor_ && TM_MainTimer.Enabled()) return;
  armedFor_ = wake;
  // Rounded up, so the wake never comes before the tick is due.
  const int64_t delay = std::max<int64_t>(0, wake - NowNs() + 999'999) / 1'000'000;
  TM_MainTimer.FireIn(static_cast<unsigned>(delay));
}

void TFM_Main::FormCreate() {
  ProgramDir = givenProgramDir_.empty() ? DirectoryOf(ProgramFilePath()) : givenProgramDir_;
  // A folder too long a path to name has no help file we could open beside it.
  const std::string helpFile = ProgramDir.empty() ? std::string() : HelpFilePath(ProgramDir);
  Application.SetHelpFile(helpFile);
  // Installed, the program's folder is no place of the player's: root would write into /usr/games
  // and a ~/.local install into ~/.local/bin, so the settings go to the player's own folder.
  installed_ = !ProgramDir.empty() && helpFile != ProgramDir + HelpFileName;
  startNote_ = SettingsFileNote(ProgramDir, installed_);

  const TSettings settings = ReadSettings(SettingsFileFor(ProgramDir, installed_));
  readWindow_ = settings.Window;
  World = std::make_unique<TDesktopWorld>(SettingsFileFor(ProgramDir, installed_).Path);
  Replays->World = &World->Client();
  // Games kept from a run that could not reach the hall go now, in order, in the background.
  World->Client().Resume();
  Sounds = std::make_unique<TGameSounds>(SoundItem, settings.Sound);
  // The switch is the shell's command; the sounds keep only the tick beside it.
  SoundItem.OnClick = [this] { RunCommand(TCommandId::Sound); };
  Shell.SetChecked(TCommandId::Sound, settings.Sound);
  Language = std::make_unique<TLanguageMenu>(ViewMenu, settings.Language, helpFile);
  Shell.SetLanguage(Language->Shown());
  Language->OnShown = [this](TLanguage shown) { Shell.SetLanguage(shown); };
  Preferences = std::make_unique<TPreferences>(
      ViewMenu, settings, [this] { return Sounds->On(); },
      [this](bool on, double volume) {
        if (Sounds->On() != on) Sounds->Toggle();
        Sounds->Effects.SetVolume(volume);
      },
      [this] {
        Shell.Away(NowNs(), TAway::Preferences);
        ScheduleTick();
      });
  Shell.SetAskBeforeNewGame(Preferences->AskBeforeNewGame());
  Preferences->PreferencesItem.OnClick = [this] {
    Preferences->PreferencesClick();
    Shell.SetAskBeforeNewGame(Preferences->AskBeforeNewGame());
  };
  View.OnCue = [this](TCue cue) { Sounds->Play(cue); };
  // A first start opens as large as fits in about two thirds of the screen's height.
  chosenZoom_ = settings.Window.ZoomStored ? settings.Window.Zoom : std::min(MaxZoom, ZoomThatFits(2.0 / 3));
  ApplyChosenZoom(false);
  // Where the windowing system places the window itself, asking for a place changes nothing.
  if (WindowPositionsKnown()) {
    const TWindowSettings window = PlaceOnScreen(settings.Window, ScreenRects());
    SetLeft(window.Left);
    SetTop(window.Top);
  }
  if (settings.Window.State == WindowStateMaximized) SetWindowState(wsMaximized);
  if (settings.Window.State == WindowStateFullScreen) SetWindowState(wsFullScreen);
  Shell.SetChecked(TCommandId::FullScreen, WindowState() == wsFullScreen);

  Pads = std::make_unique<TGamepads>();
  Pads->OnControl = [this](TPadControl control, bool down) { PadControl(control, down); };

  View.StartUp(LoadFromResourceName, settings.HiScore);
  Shell.Race().LoadTiles(LoadFromResourceName);
}

void TFM_Main::FormShow() {
  View.ShowHiScore();
  ApplyChosenZoom(false);  // the desktop's frame is known now
  // Said once, from the running event loop, so the box ends with it as any box does.
  if (startNote_.empty()) return;
  noteTimer_.OnTimer = [this] {
    noteTimer_.SetEnabled(false);
    if (const std::string note = std::exchange(startNote_, {}); !note.empty()) MessageDlg(note, mtError, {mbOK}, 0);
  };
  noteTimer_.FireIn(0);
}

namespace {

uint8_t ModsOf(TShiftState shift) {
  return static_cast<uint8_t>((shift.Contains(ssShift) ? kmShift : 0) | (shift.Contains(ssAlt) ? kmAlt : 0) |
                              (shift.Contains(ssCtrl) ? kmCtrl : 0));
}

}  // namespace

void TFM_Main::FormKeyDown(uint16_t& Key, TShiftState Shift) {
  // The window manager may have changed it meanwhile.
  Shell.SetChecked(TCommandId::FullScreen, WindowState() == wsFullScreen);
  Shell.Key(NowNs(), SteeringKeyOf(Key), true, ModsOf(Shift));
  ScheduleTick();
}

void TFM_Main::FormKeyUp(uint16_t& Key, TShiftState Shift) {
  Shell.Key(NowNs(), SteeringKeyOf(Key), false, ModsOf(Shift));
  ScheduleTick();
}

// The player's own steering keys reach the game as its own.
uint16_t TFM_Main::SteeringKeyOf(uint16_t key) const {
  static const TKeyBindings defaults;
  return SteeringKey(Preferences ? Preferences->Keys() : defaults, key);
}

// A key let go while a box, the help window or another program has the keyboard would otherwise
// stay held, and the snake go on turning that way.
void TFM_Main::FormDeactivate() {
  Shell.ReleaseKeys(NowNs());
  ScheduleTick();
}

void TFM_Main::FormCloseQuery(bool& CanClose) {
  Shell.Away(NowNs(), TAway::QuitBox);  // the game goes on behind it
  ScheduleTick();
  CanClose = MessageDlg(GAME_TEXT("zumbrax", "Really quit?"), mtConfirmation, {mbNo, mbOK}, 0) == mrOk;
}

// A refused write is shown with its path and reason; then the player chooses once between
// quitting without saving and going on playing (the close abandoned), so there is always a way
// out, with the keyboard alone too.
void TFM_Main::FormClose(TCloseAction& Action) {
  try {
    WriteSettingsNow();
  } catch (const EIniFileException& error) {
    Shell.Away(NowNs(), TAway::ErrorBox);
    ScheduleTick();
    Application.ShowException(error);
    if (MessageDlg(QuitWithoutSavingText, mtConfirmation, {mbNo, mbOK}, 0) != mrOk) Action = caNone;
  }
}

void TFM_Main::WriteSettingsNow() {
  TSettings settings;
  settings.Window = readWindow_;
  if (WindowPositionsKnown()) {
    settings.Window.Left = RestoredLeft();
    settings.Window.Top = RestoredTop();
  }
  settings.Window.Zoom = chosenZoom_;
  const TWindowState state = WindowState();
  settings.Window.State = state == wsFullScreen  ? WindowStateFullScreen
                          : state == wsMaximized ? WindowStateMaximized
                                                 : WindowStateNormal;
  settings.HiScore = Game().HiScore;
  settings.Sound = !Sounds || Sounds->On();
  if (Language) settings.Language = Language->Stored();
  if (Preferences) Preferences->Store(settings);
  WriteSettings(SettingsFileFor(ProgramDir, installed_), settings);
}

void TFM_Main::SaveHiScoreNow() {
  try {
    WriteSettingsNow();
  } catch (const EIniFileException&) {
    // Told at the quit, which writes again.
  }
}

void TFM_Main::SaveForSessionEnd() {
  try {
    WriteSettingsNow();
  } catch (const EIniFileException& error) {
    std::fprintf(stderr, "zUMbRAX: %s\n", error.what());
  }
}

void TFM_Main::Pause1Click() { RunCommand(TCommandId::Pause); }

void TFM_Main::Quit1Click() { Close(); }

// From what is shown: after a hand resize to a smaller zoom, the step up from the zoom asked for
// would jump past the one the player saw last.
void TFM_Main::ZoomInClick() {
  const int from = ShownZoom();
  if (from < MaxZoom && from < ZoomThatFits()) chosenZoom_ = from + 1;
  ApplyChosenZoom(true);
}

void TFM_Main::ZoomOutClick() {
  if (Zoom() > MinZoom) chosenZoom_ = Zoom() - 1;
  ApplyChosenZoom(true);
}

void TFM_Main::ActualSizeClick() {
  chosenZoom_ = MinZoom;
  ApplyChosenZoom(true);
}

void TFM_Main::ApplyChosenZoom(bool asked) {
  const int fits = std::min(MaxZoom, ZoomThatFits());
  // Asked for a size, a maximised or full-screen window takes it (SetZoom).
  if (asked || (WindowState() == wsNormal && std::min(chosenZoom_, fits) != Zoom()))
    SetZoom(std::min(chosenZoom_, fits));
  Shell.SetEnabled(TCommandId::ZoomIn, Zoom() < fits);
  Shell.SetEnabled(TCommandId::ZoomOut, Zoom() > MinZoom);
}

void TFM_Main::FullScreenClick() {
  SetWindowState(WindowState() == wsFullScreen ? wsNormal : wsFullScreen);
  Shell.SetChecked(TCommandId::FullScreen, WindowState() == wsFullScreen);
}

void TFM_Main::FormAway() {
  Shell.Away(NowNs(), TAway::Hidden);
  ScheduleTick();
}

// Through the same entry points as the keyboard and the menu; a start button by the shell's rule.
void TFM_Main::PadControl(TPadControl control, bool down) {
  const TPadBinding* binding = PadBindingOf(PadPlaceOf(control));
  if (!binding) return;
  uint16_t key = binding->Key;
  switch (binding->Action) {
    case TPadAction::Steer: (down ? OnKeyDown : OnKeyUp)(key, TShiftState()); break;
    case TPadAction::StartOrPlayOn:
      if (!down) break;
      Shell.StartOrPlayOn(NowNs(), key);
      ScheduleTick();
      break;
    case TPadAction::Pause:
      if (!down) break;
      Shell.PauseButton(NowNs());
      ScheduleTick();
      break;
  }
}

void TFM_Main::Help2Click() { RunCommand(TCommandId::Help); }

void TFM_Main::HowtoPlay1Click() { RunCommand(TCommandId::HowToPlay); }

void TFM_Main::Info1Click() {
  if (!FM_About) FM_About = NewForm<TFM_About>();
  FM_About->ShowModal();
}
