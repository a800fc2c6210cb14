// The main window's replay commands (the Game menu): watch the last game, a replay file or the
// demo, and save the last game as a file. While a replay runs, the window's keys and Pause reach it
// here instead of the game.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs.h"
#include "forms.h"
#include "replay_file.h"
#include "replay_player.h"

class TFM_Main;

inline constexpr const char* ReplayFileFilter = "zUMbRAX replays (*.zumbrax-replay)";

class TReplayCommands {
 public:
  // Puts its commands into `menu`.
  TReplayCommands(TFM_Main& window, TMenuItem& menu);

  TMenuItem WatchLast1;
  TMenuItem WatchReplay1;
  TMenuItem SaveLastAs1;
  TMenuItem WatchDemo1;

  // The file boxes; tests put their own.
  inline static std::string (*OpenFile)(const std::string&, const std::string&, const std::string&) = OpenFileDialog;
  inline static std::string (*SaveFile)(const std::string&, const std::string&, const std::string&) = SaveFileDialog;

  TReplayPlayer Player;

  bool Watching() const { return Player.Watching(); }
  // The window's key and Pause while a replay runs: taken (true), or the game's (false).
  bool KeyDown(uint16_t key);
  bool Pause();
  // Start Game ends a replay being watched.
  void BeforeStartGame() { Player.End(); }
  // After every call of the clock: the board follows the replay.
  void AfterClock() { Player.Update(); }

  void WatchLast1Click();
  void WatchReplay1Click();
  void SaveLastAs1Click();
  void WatchDemo1Click();

  // Reads and checks a replay file: the replay, or false with the message shown.
  static bool ReadReplayFile(const std::string& path, TReplay& replay, std::string& error);
  // Writes it in one step (a temporary file beside it, renamed); false with the reason.
  static bool WriteReplayFile(const std::string& path, const TReplay& replay, std::string& error);

 private:
  // Leaves the game running now and watches `replay`, checked first unless it was recorded here.
  void Watch(const TReplay& replay, bool check);

  TFM_Main& window_;
  std::string folder_;  // where the file boxes open: the last file's folder
};
