// The game's one window: the maze, the status column and the message board under them, the
// menu, the two timers that drive the game, start-up and the confirmed quit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "about.h"
#include "about_box.h"
#include "controls.h"
#include "desktop_world.h"
#include "forms.h"
#include "game_shell.h"
#include "game_sounds.h"
#include "game_text.h"
#include "game_view.h"
#include "gamepad.h"
#include "graphics.h"
#include "language_menu.h"
#include "preferences.h"
#include "replay_commands.h"
#include "resource_bitmap.h"
#include "settings.h"
#include "timer.h"

inline constexpr const char* HelpFileName = "zumbrax.hlp";
inline constexpr const char* QuitWithoutSavingText = GAME_TEXT("zumbrax", "Quit without saving?");
// The part of the window's top-left corner (title and menu) that must lie on a screen for a
// stored place to be used; elsewhere the window opens at (20, 20) of the primary screen.
inline constexpr int OnScreenCornerWidth = 64;
inline constexpr int OnScreenCornerHeight = 32;

// Where an installed copy keeps its help file, relative to the program's directory.
inline constexpr const char* SharedDataDir = ZUMBRAX_SHARED_DATA_DIR;

// The directory part of a program path, its last '/' kept.
std::string DirectoryOf(const std::string& programPath);

// The help file beside the program, or else the installed one; the one beside it when neither is
// there, so the error names where a copy is looked for first.
std::string HelpFilePath(const std::string& programDir);

// A stored place where the window's top-left corner would show on one of `screens` (the primary
// first), else (20, 20) of the primary screen.
TWindowSettings PlaceOnScreen(TWindowSettings window, const std::vector<TRect>& screens);

// The window around the game shell: its controls show the view's boxes, its menus are the shell's
// commands, and its timers, keys and boxes are turned into the shell's calls.
class TFM_Main : public TForm, private TShellHost {
 public:
  // `programDir` stands in for the program's own directory (with its trailing '/'), so that a
  // test keeps its settings and help files apart; empty means the running program's directory.
  explicit TFM_Main(std::string programDir = {});
  ~TFM_Main() override;

  // The game and what the window shows; made first, so it outlives the controls that show it.
  TGameShell Shell{TFrontEnd::Desktop, clBtnFace(), *this};
  TGameView& View = Shell.View();
  // The game the window's clock runs and its view shows.
  TGame& Game() { return Shell.Clock().Game(); }
  const TGame& Game() const { return Shell.Clock().Game(); }

  // Controls, parents before their children so the children go first, each showing the view's
  // box of its name.
  TPanel PAN_Playfield{this};
  TImage IM_PlayField{&PAN_Playfield};
  TPanel Panel2{this};
  TLabel Label1{&Panel2};
  TLabel Label2{&Panel2};
  TPanel Panel3{&Panel2};
  TLabel Label11{&Panel3};
  TLabel LAB_Time{&Panel3};
  TLabel Label7{&Panel2};
  TLabel LAB_Score{&Panel2};
  TLabel Label9{&Panel2};
  TLabel LAB_Level{&Panel2};
  TLabel Label10{&Panel2};
  TLabel LAB_Lives{&Panel2};
  TLabel LAB_nix{&Panel2};
  TLabel LAB_HiScore{&Panel2};
  TPanel Panel1{this};
  TImage IM_Table{&Panel1};
  TTimer TM_MainTimer;

  TMainMenu MainMenu1{this};
  TMenuItem File1{&MainMenu1};
  TMenuItem Start1{&File1};
  TMenuItem Pause1{&File1};
  TMenuItem Quit1{&File1};
  TMenuItem GameMenu{&MainMenu1};  // its items are Replays'
  TMenuItem ViewMenu{&MainMenu1};
  TMenuItem ZoomInItem{&ViewMenu};
  TMenuItem ZoomOutItem{&ViewMenu};
  TMenuItem ActualSizeItem{&ViewMenu};
  TMenuItem FullScreenItem{&ViewMenu};
  TMenuItem SoundItem{&ViewMenu};
  TMenuItem Help1{&MainMenu1};
  TMenuItem Help2{&Help1};
  TMenuItem HowtoPlay1{&Help1};
  TMenuItem Info1{&Help1};

  std::string ProgramDir;
  // The About box, made by the first Info1Click (not at start-up, where few players need it);
  // it lives as long as the window.
  TFormPtr<TFM_About> FM_About;
  // The Game menu's replays: watching, saving, the demo.
  std::unique_ptr<TReplayCommands> Replays;
  // The world's hall of fame; gone before Replays, which points to it.
  std::unique_ptr<TDesktopWorld> World;
  // The cues' effects and the Sound switch, from FormCreate on.
  std::unique_ptr<TGameSounds> Sounds;
  // The gamepads, from FormCreate on; their controls do what the shell's pad map says.
  std::unique_ptr<TGamepads> Pads;
  // View > Language, from FormCreate on.
  std::unique_ptr<TLanguageMenu> Language;
  // View > Preferences..., from FormCreate on: the steering keys, the sound, Start Game's question.
  std::unique_ptr<TPreferences> Preferences;

  // The menu item that shows a command, or nullptr where the window has none.
  TMenuItem* ItemOf(TCommandId id);

  // The text last passed to ShowMessage; empty until the first.
  const std::string& LastMessage() const { return View.LastMessage(); }

  // The steady clock the window's events are timed by, in nanoseconds; tests put their own.
  static int64_t SteadyNowNs();
  inline static int64_t (*NowNs)() = SteadyNowNs;

  // Event handlers.
  void FormCreate();
  void FormShow();
  void FormKeyDown(uint16_t& Key, TShiftState Shift);
  void FormKeyUp(uint16_t& Key, TShiftState Shift);
  void FormDeactivate();
  void FormCloseQuery(bool& CanClose);
  void FormClose(TCloseAction& Action);
  void Pause1Click();
  void Quit1Click();
  // One step up to MaxZoom, while the window still fits the screen; one step down to 1; 1.
  void ZoomInClick();
  void ZoomOutClick();
  void ActualSizeClick();
  // Full screen and back (F11; Escape leaves it too).
  void FullScreenClick();
  // Minimised, hidden or the keyboard gone to another program: the shell's away rule.
  void FormAway();
  // A gamepad's control held (down) or let go.
  void PadControl(TPadControl control, bool down);
  void Help2Click();
  void HowtoPlay1Click();
  void Info1Click();

  // Writes the settings at once, without a word: a new high score outlives a crash, a logout or
  // a lost display. A failure here is told by the quit's own write.
  void SaveHiScoreNow();
  // The session ends from outside (a signal, the session manager, the display gone): the quit
  // counts as confirmed, so the settings are written without a box, a failure told on standard
  // error.
  void SaveForSessionEnd();

 private:
  // The shell's asks.
  void Perform(TCommandId id) override;
  void AskDropGame() override;
  void OpenHelp(int topic) override;
  void ShowAbout() override { Info1Click(); }
  void ShowHallOfFame() override { Replays->ShowHallOfFame(); }
  void ChooseReplay() override { Replays->ChooseReplay(); }
  void FindGhost(TGhostFrom from) override { Replays->FindGhost(from); }
  void SaveReplay(const std::string& name, const std::string& text) override { Replays->SaveReplay(name, text); }
  void ShowError(const std::string& text) override;
  void LeaveFullScreen() override;
  void KeepHiScore() override { SaveHiScoreNow(); }
  void GameOver(const TReplay& game) override { Replays->EnterHallOfFame(game); }
  void GameStarted() override {
    if (World) World->Client().GameStarted();
  }
  void CommandsChanged() override;

  // A command from its menu item or its shortcut.
  void RunCommand(TCommandId id);
  // The key the game is given for a key of the keyboard: the player's steering keys as the
  // game's own.
  uint16_t SteeringKeyOf(uint16_t key) const;
  // The view's box in its control.
  void ShowBox(TGameView::TBoxId id, bool whole);
  // Sets TM_MainTimer to wake when the game clock asks (a tick with work, a countdown second in
  // play), or rests it while nothing has work.
  void ScheduleTick();
  // The window's place and zoom as they are now, and the high score. Throws EIniFileException.
  void WriteSettingsNow();

  std::string givenProgramDir_;
  // As read at start-up; what is written back where the window's real place is not known.
  TWindowSettings readWindow_;
  // The help file was found in the installed tree, not beside the program.
  bool installed_ = false;
  std::string startNote_;  // where the settings went instead, to be said at the first show
  TTimer noteTimer_;
  int64_t armedFor_ = -1;  // the wake TM_MainTimer is set for
  TControl* controls_[TGameView::BoxCount];
  // The zoom the player chose (or the first start's), kept when a smaller screen shows less.
  int chosenZoom_ = MinZoom;
  // The zoom asked for, shown as far as the screen holds it, with Zoom In and Zoom Out enabled
  // short of their ends.
  void ApplyChosenZoom(bool asked);
};

extern TFM_Main* FM_Main;
