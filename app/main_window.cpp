// The main window's layout, its start-up and shut-down, and the commands of its menu.
#include "main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cycle.h"
#include "direction_input.h"
#include "dialogs.h"
#include "ini_file.h"
#include "pad_commands.h"
#include "playfield.h"
#include "program_file.h"
#include "replay_commands.h"
#include "settings.h"

TFM_Main* FM_Main = nullptr;

namespace {

void SetUpItem(TMenuItem& item, const char* caption, TShortCut shortCut, std::function<void()> onClick) {
  item.SetCaption(caption);
  item.SetShortCut(shortCut);
  item.OnClick = std::move(onClick);
}

constexpr TShortCut CtrlKey(char letter) { return ShortCut(static_cast<uint16_t>(letter), ssCtrl); }

}  // namespace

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
    : givenProgramDir_(std::move(programDir)),
      controls_{&PAN_Playfield, &IM_PlayField, &Panel2,  &Label1,    &Label2,      &Panel3,
                &Label11,       &LAB_Time,     &Label7,  &LAB_Score, &Label9,      &LAB_Level,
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
  IM_Table.SetPicture(View.Picture(TGameView::IM_Table));

  clock_.Start(NowNs());
  TM_MainTimer.SetInterval(MainTickInterval);
  // The timer wakes only when the game clock asks, for a tick with work or a countdown second in
  // play, and the clock runs what is due by then (ScheduleTick); with no game running it rests
  // until Start Game, as it did when it fired every 50 ms.
  // The wake it was set for has come, so the next one is set anew.
  TM_MainTimer.OnTimer = InTickOrder([this] { armedFor_ = -1; });
  TM_MainTimer.SetEnabled(true);

  SetMenu(&MainMenu1);
  File1.SetCaption("&File");
  SetUpItem(Start1, "&Start Game", CtrlKey('S'), [this] {
    const TGameState state = Game().GameState;
    const bool inPlay = !Replays->Player.Watching() &&
                        (state == gsReady || state == gsPlaying || state == gsDying || state == gsLevelDone);
    if (Preferences && !Preferences->MayDropGame(inPlay)) return;
    Replays->BeforeStartGame();
    clock_.StartGame(NowNs());
    ScheduleTick();
  });
  SetUpItem(Pause1, "&Pause", CtrlKey('P'), InTickOrder([this] { Pause1Click(); }));
  SetUpItem(Quit1, "&Quit", CtrlKey('Q'), InTickOrder([this] { Quit1Click(); }));
  Replays = std::make_unique<TReplayCommands>(*this, Game1);
  View1.SetCaption("&View");
  // Ctrl+= as well, the same key without Shift on most layouts.
  SetUpItem(ZoomIn1, "Zoom &In", ShortCut(VK_ADD, ssCtrl), InTickOrder([this] { ZoomIn1Click(); }));
  ZoomIn1.SetSecondaryShortCuts({ShortCut(VK_OEM_PLUS, ssCtrl)});
  SetUpItem(ZoomOut1, "Zoom &Out", ShortCut(VK_OEM_MINUS, ssCtrl), InTickOrder([this] { ZoomOut1Click(); }));
  SetUpItem(ActualSize1, "&Actual Size", CtrlKey('0'), InTickOrder([this] { ActualSize1Click(); }));
  SetUpItem(FullScreen1, "&Full Screen", ShortCut(VK_F11, TShiftState()), InTickOrder([this] { FullScreen1Click(); }));
  Help1.SetCaption("&Help");
  SetUpItem(Help2, "&Help", CtrlKey('H'), InTickOrder([this] {
    Help2Click();
    FormAway();
  }));
  SetUpItem(HowtoPlay1, "How to P&lay", CtrlKey('L'), InTickOrder([this] {
    HowtoPlay1Click();
    FormAway();
  }));
  SetUpItem(Info1, "&About ...", CtrlKey('A'), InTickOrder([this] { Info1Click(); }));

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnKeyDown = InTickOrder<uint16_t&, TShiftState>(
      [this](uint16_t& Key, TShiftState Shift) { FormKeyDown(Key, Shift); });
  OnKeyUp = InTickOrder<uint16_t&, TShiftState>(
      [this](uint16_t& Key, TShiftState Shift) { FormKeyUp(Key, Shift); });
  OnDeactivate = InTickOrder([this] { FormDeactivate(); });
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
  control.SetBounds(box.Left, box.Top, box.Width, box.Height);
  control.SetVisible(box.Visible);
}

int64_t TFM_Main::SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TFM_Main::ScheduleTick() {
  if (Replays) Replays->AfterClock();
  const int64_t wake = clock_.NextWake();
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
  Sounds = std::make_unique<TGameSounds>(Sound1, settings.Sound);
  Language = std::make_unique<TLanguageMenu>(View1, settings.Language, helpFile);
  Preferences = std::make_unique<TPreferences>(
      View1, settings, [this] { return Sounds->On(); },
      [this](bool on, double volume) {
        if (Sounds->On() != on) Sounds->Toggle();
        Sounds->Effects.SetVolume(volume);
      },
      [this] { FormAway(); });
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

  Pads = std::make_unique<TGamepads>();
  Pads->OnControl = [this](TPadControl control, bool down) { PadControl(control, down); };

  View.OnNewHiScore = [this] { SaveHiScoreNow(); };
  View.StartUp(LoadFromResourceName, settings.HiScore);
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

void TFM_Main::FormKeyDown(uint16_t& Key, TShiftState) {
  if (!Replays->KeyDown(Key)) clock_.KeyDownNow(SteeringKeyOf(Key));
  if (Key == VK_ESCAPE && WindowState() == wsFullScreen) SetWindowState(wsNormal);
}

void TFM_Main::FormKeyUp(uint16_t& Key, TShiftState) { clock_.KeyUpNow(SteeringKeyOf(Key)); }

uint16_t TFM_Main::SteeringKeyOf(uint16_t key) const {
  static const TKeyBindings defaults;
  return SteeringKey(Preferences ? Preferences->Keys() : defaults, key);
}

// A key let go while a box, the help window or another program has the keyboard would otherwise
// stay held, and the snake go on turning that way.
void TFM_Main::FormDeactivate() { clock_.ReleaseKeysNow(); }

void TFM_Main::FormCloseQuery(bool& CanClose) {
  CanClose = MessageDlg("Really quit?", mtConfirmation, {mbNo, mbOK}, 0) == mrOk;
}

// A refused write is shown with its path and reason; then the player chooses once between
// quitting without saving and going on playing (the close abandoned), so there is always a way
// out, with the keyboard alone too.
void TFM_Main::FormClose(TCloseAction& Action) {
  try {
    WriteSettingsNow();
  } catch (const EIniFileException& error) {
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
  settings.HiScore = clock_.Game().HiScore;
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

void TFM_Main::Pause1Click() {
  if (!Replays->Pause()) clock_.PauseNow();
}

void TFM_Main::Quit1Click() { Close(); }

// From what is shown: after a hand resize to a smaller zoom, the step up from the zoom asked for
// would jump past the one the player saw last.
void TFM_Main::ZoomIn1Click() {
  const int from = ShownZoom();
  if (from < MaxZoom && from < ZoomThatFits()) chosenZoom_ = from + 1;
  ApplyChosenZoom(true);
}

void TFM_Main::ZoomOut1Click() {
  if (Zoom() > MinZoom) chosenZoom_ = Zoom() - 1;
  ApplyChosenZoom(true);
}

void TFM_Main::ActualSize1Click() {
  chosenZoom_ = MinZoom;
  ApplyChosenZoom(true);
}

void TFM_Main::ApplyChosenZoom(bool asked) {
  const int fits = std::min(MaxZoom, ZoomThatFits());
  // Asked for a size, a maximised or full-screen window takes it (SetZoom).
  if (asked || (WindowState() == wsNormal && std::min(chosenZoom_, fits) != Zoom())) SetZoom(std::min(chosenZoom_, fits));
  ZoomIn1.SetEnabled(Zoom() < fits);
  ZoomOut1.SetEnabled(Zoom() > MinZoom);
}

void TFM_Main::FullScreen1Click() { SetWindowState(WindowState() == wsFullScreen ? wsNormal : wsFullScreen); }

// From Start Game to the game's end: the next life starts by itself after a death or a cleared
// maze, so a player away then would come back to a life running.
void TFM_Main::FormAway() {
  const TGame& game = clock_.Game();
  const bool gameRuns = game.GameState == gsReady || game.GameState == gsPlaying || game.GameState == gsDying ||
                        game.GameState == gsLevelDone;
  if (gameRuns && !game.Paused) Pause1.Click();
}

// Through the same entry points as the keyboard and the menu.
void TFM_Main::PadControl(TPadControl control, bool down) {
  const TPadBinding* binding = PadBindingOf(control);
  if (!binding) return;
  uint16_t key = binding->Key;
  const TGame& game = clock_.Game();
  switch (binding->Action) {
    case TPadAction::Steer:
      (down ? OnKeyDown : OnKeyUp)(key, TShiftState());
      break;
    case TPadAction::StartOrPlayOn:
      if (!down) break;
      if (game.GameState == gsIdle) {
        Start1.Click();
      } else if (game.Paused) {
        OnKeyDown(key, TShiftState());
        key = binding->Key;
        OnKeyUp(key, TShiftState());
      }
      break;
    case TPadAction::Pause:
      if (down && game.GameState != gsIdle && !game.Paused) Pause1.Click();
      break;
  }
}

void TFM_Main::Help2Click() { Application.HelpContext(HelpTopic); }

void TFM_Main::HowtoPlay1Click() { Application.HelpContext(HowToPlayTopic); }

void TFM_Main::Info1Click() {
  if (!FM_About) FM_About = NewForm<TFM_About>();
  FM_About->ShowModal();
}
