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
#include "program_file.h"
#include "settings.h"
#include "tile_renderer.h"

TFM_Main* FM_Main = nullptr;

namespace {

// The contents reach to 329 x 278; the same 8 pixels of margin on every side.
constexpr int kClientWidth = 329 + 8;
constexpr int kClientHeight = 278 + 8;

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

TFM_Main::TFM_Main(std::string programDir) : givenProgramDir_(std::move(programDir)) {
  SetCaption("zUMbRAX");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  SetColor(clTeal);
  SetKeyPreview(true);

  PAN_Playfield.SetBounds(120, 8, 209, 225);
  PAN_Playfield.SetColor(clBtnFace());
  PAN_Playfield.SetBevelOuter(bvRaised);
  // Sized before its canvas is first used, so the picture it makes is the maze's 190 x 210.
  IM_PlayField.SetBounds(10, 7, 190, 210);

  Panel2.SetColor(clBtnFace());
  Panel2.SetBevelOuter(bvRaised);

  Panel1.SetBounds(8, 240, 321, 38);
  Panel1.SetColor(clBtnFace());
  Panel1.SetBevelOuter(bvRaised);
  IM_Table.SetBounds(6, 4, LedBoardWidth, LedBoardHeight);

  ticks_.Start(NowNs());
  TM_MainTimer.SetInterval(MainTickInterval);
  // The timer wakes only for ticks with work and runs the ticks due by then (ScheduleTick); with
  // no game running it rests until Start Game, as it did when it fired every 50 ms.
  // The wake it was set for has come, so the next one is set anew.
  TM_MainTimer.OnTimer = InTickOrder([this] { armedFor_ = -1; });
  TM_MainTimer.SetEnabled(true);
  TM_Time.SetInterval(CountdownInterval);
  TM_Time.OnTimer = InTickOrder([] { TM_TimeTimer(); });
  TM_Time.SetEnabled(true);

  SetMenu(&MainMenu1);
  File1.SetCaption("&File");
  SetUpItem(Start1, "&Start Game", CtrlKey('S'), InTickOrder([this] {
    Start1Click();
    ticks_.GameStarted(NowNs());
  }));
  SetUpItem(Pause1, "&Pause", CtrlKey('P'), InTickOrder([this] { Pause1Click(); }));
  SetUpItem(Quit1, "&Quit", CtrlKey('Q'), InTickOrder([this] { Quit1Click(); }));
  View1.SetCaption("&View");
  // Ctrl+= as well, the same key without Shift on most layouts.
  SetUpItem(ZoomIn1, "Zoom &In", ShortCut(VK_ADD, ssCtrl), InTickOrder([this] { ZoomIn1Click(); }));
  ZoomIn1.SetSecondaryShortCuts({ShortCut(VK_OEM_PLUS, ssCtrl)});
  SetUpItem(ZoomOut1, "Zoom &Out", ShortCut(VK_OEM_MINUS, ssCtrl), InTickOrder([this] { ZoomOut1Click(); }));
  SetUpItem(ActualSize1, "&Actual Size", CtrlKey('0'), InTickOrder([this] { ActualSize1Click(); }));
  Help1.SetCaption("&Help");
  SetUpItem(Help2, "&Help", CtrlKey('H'), InTickOrder([this] { Help2Click(); }));
  SetUpItem(HowtoPlay1, "How to P&lay", CtrlKey('L'), InTickOrder([this] { HowtoPlay1Click(); }));
  SetUpItem(Info1, "&About ...", CtrlKey('A'), InTickOrder([this] { Info1Click(); }));

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnKeyDown = InTickOrder<uint16_t&, TShiftState>(
      [this](uint16_t& Key, TShiftState Shift) { FormKeyDown(Key, Shift); });
  OnKeyUp = InTickOrder<uint16_t&, TShiftState>(
      [this](uint16_t& Key, TShiftState Shift) { FormKeyUp(Key, Shift); });
  OnDeactivate = InTickOrder([this] { FormDeactivate(); });
  OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
  OnClose = [this](TCloseAction& Action) { FormClose(Action); };
  OnDestroy = [this] { FormDestroy(); };
}

TFM_Main::~TFM_Main() {
  // FormDestroy uses the bitmaps, which go before ~TForm would run it.
  DoDestroy();
  // The cycle must not draw through a window that is gone.
  if (&GameScreen() == this) SetGameScreen(nullptr);
  if (FM_Main == this) FM_Main = nullptr;
}

int64_t TFM_Main::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TFM_Main::ScheduleTick() {
  const int64_t wake = ticks_.NextWake();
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

const std::string& TFM_Main::LastMessage() const {
  static const std::string none;
  return MessageBoard ? MessageBoard->LastMessage : none;
}

void TFM_Main::FormCreate() {
  ProgramDir = givenProgramDir_.empty() ? DirectoryOf(ProgramFilePath()) : givenProgramDir_;
  const std::string helpFile = HelpFilePath(ProgramDir);
  Application.SetHelpFile(helpFile);
  // Installed, the program's folder is no place of the player's: root would write into /usr/games
  // and a ~/.local install into ~/.local/bin, so the settings go to the player's own folder.
  installed_ = helpFile != ProgramDir + HelpFileName;

  const TSettings settings = ReadSettings(SettingsFileFor(ProgramDir, installed_));
  readWindow_ = settings.Window;
  SetHiScore(settings.HiScore);
  // A zoom stored on a larger screen opens as large as this one allows.
  SetZoom(std::min(settings.Window.Zoom, ZoomThatFits()));
  // Where the windowing system places the window itself, asking for a place changes nothing.
  if (WindowPositionsKnown()) {
    const TWindowSettings window = PlaceOnScreen(settings.Window, ScreenRects());
    SetLeft(window.Left);
    SetTop(window.Top);
  }

  TileSheet = std::make_unique<TBitmap>();
  LoadFromResourceName(*TileSheet, "tiles");
  IntroPicture = std::make_unique<TBitmap>();
  LoadFromResourceName(*IntroPicture, "intro");

  DrawIntroPicture(IM_PlayField.Canvas(), *IntroPicture);

  ResetKeyStack();

  LedBoard = std::make_unique<TLedDisplay>();
  SetUpLedBoard(*LedBoard);
  MessageBoard = std::make_unique<TMessageBoard>(*LedBoard, IM_Table.Canvas());
  MessageBoard->ShowWelcome();

  SetGameScreen(this);
}

void TFM_Main::FormShow() { StatusPanel.ShowHiScore(); }

void TFM_Main::FormKeyDown(uint16_t& Key, TShiftState) { DirectionKeyDown(Key); }

void TFM_Main::FormKeyUp(uint16_t& Key, TShiftState) { DirectionKeyUp(Key); }

// A key let go while a box, the help window or another program has the keyboard would otherwise
// stay held, and the snake go on turning that way.
void TFM_Main::FormDeactivate() { ReleaseAllKeys(); }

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

void TFM_Main::FormDestroy() {
  TileSheet.reset();
  IntroPicture.reset();
}

void TFM_Main::Pause1Click() { Pause(); }

void TFM_Main::Quit1Click() { Close(); }

void TFM_Main::ZoomIn1Click() {
  if (Zoom() < MaxZoom && Zoom() < ZoomThatFits()) SetZoom(Zoom() + 1);
}

void TFM_Main::ZoomOut1Click() {
  if (Zoom() > MinZoom) SetZoom(Zoom() - 1);
}

void TFM_Main::ActualSize1Click() { SetZoom(MinZoom); }

void TFM_Main::Help2Click() { Application.HelpContext(HelpTopic); }

void TFM_Main::HowtoPlay1Click() { Application.HelpContext(HowToPlayTopic); }

void TFM_Main::Info1Click() {
  if (!FM_About) FM_About = NewForm<TFM_About>();
  FM_About->ShowModal();
}

void TFM_Main::DrawPlayfield() { ::DrawPlayfield(IM_PlayField.Canvas(), TileSheet->Canvas()); }

void TFM_Main::ShowMessage(std::string_view text) { MessageBoard->ShowMessage(text); }

void TFM_Main::ShowScore() { StatusPanel.ShowScore(); }

void TFM_Main::ShowTime() { StatusPanel.ShowTime(); }

void TFM_Main::ShowLevelAndLives() { StatusPanel.ShowLevelAndLives(); }

void TFM_Main::SetTimeColorBlack() { StatusPanel.SetTimeColorBlack(); }

void TFM_Main::SetPlayfieldSize(int32_t width, int32_t height) {
  IM_PlayField.SetWidth(width);
  IM_PlayField.SetHeight(height);
}

int32_t TFM_Main::PlayfieldWidth() const { return IM_PlayField.Width(); }

int32_t TFM_Main::PlayfieldHeight() const { return IM_PlayField.Height(); }

void TFM_Main::SetPenToButtonFace() { IM_PlayField.Canvas().Pen.Color = clBtnFace(); }

void TFM_Main::MoveTo(int32_t x, int32_t y) { IM_PlayField.Canvas().MoveTo(x, y); }

void TFM_Main::LineTo(int32_t x, int32_t y) { IM_PlayField.Canvas().LineTo(x, y); }

void TFM_Main::ShowIntroPicture() { DrawIntroPicture(IM_PlayField.Canvas(), *IntroPicture); }

void TFM_Main::CopyScoreToHiScore() {
  StatusPanel.CopyScoreToHiScore();
  SaveHiScoreNow();
}

void TFM_Main::WriteSettingsNow() {
  TSettings settings;
  settings.Window = readWindow_;
  if (WindowPositionsKnown()) {
    settings.Window.Left = Left();
    settings.Window.Top = Top();
  }
  settings.Window.Zoom = Zoom();
  settings.HiScore = HiScore;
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

void TFM_Main::SetPlayfieldVisible(bool visible) { IM_PlayField.SetVisible(visible); }
