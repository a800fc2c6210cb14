// The main window's replay commands (the Game menu): watch the last game, a replay file or the
// demo, and save the last game as a file. While a replay runs, the window's keys and Pause reach it
// here instead of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs.h"
#include "forms.h"
#include "hall_of_fame.h"
#include "race.h"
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
  TMenuItem HallOfFame1;
  // Race Ghost: the ghost for every Start Game until cleared.
  TMenuItem RaceGhost1;
  TMenuItem RaceBest1{&RaceGhost1};
  TMenuItem RaceHallRow1{&RaceGhost1};
  TMenuItem RaceFile1{&RaceGhost1};
  TMenuItem ClearGhost1{&RaceGhost1};

  // The file boxes; tests put their own.
  inline static std::string (*OpenFile)(const std::string&, const std::string&, const std::string&) = OpenFileDialog;
  inline static std::string (*SaveFile)(const std::string&, const std::string&, const std::string&) = SaveFileDialog;
  // The name box of a game that enters the hall of fame; tests put their own.
  inline static bool (*AskName)(const std::string&, const std::string&, std::string&) = InputQuery;

  TReplayPlayer Player;

  bool Watching() const { return Player.Watching(); }
  // The window's key and Pause while a replay runs: taken (true), or the game's (false).
  bool KeyDown(uint16_t key);
  bool Pause();
  // Start Game ends a replay being watched.
  void BeforeStartGame() { Player.End(); }
  // After every call of the clock: the board follows the replay, and a game just over that
  // enters the hall of fame asks for its name.
  void AfterClock();

  void WatchLast1Click();
  void WatchReplay1Click();
  void SaveLastAs1Click();
  void WatchDemo1Click();
  void HallOfFame1Click();
  void RaceBest1Click();
  void RaceHallRow1Click();
  void RaceFile1Click();
  void ClearGhost1Click();

  // Where this window's hall of fame and its replays are kept.
  THallFiles HallFiles() const;
  // A game over enters the hall if its score earns a place: the name box, its replay saved.
  void EnterHallOfFame(const TReplay& game);

  // Reads and checks a replay file (capped, a regular file only; `kept`: one of the hall's, read
  // through no one else's link): the replay, or false with the message shown.
  static bool ReadReplayFile(const std::string& path, TReplay& replay, std::string& error, bool kept = false);
  // Writes it in one step (a fresh file beside it, renamed over, links as the settings'); false
  // with the reason.
  static bool WriteReplayFile(const std::string& path, const TReplay& replay, std::string& error);

 private:
  // Leaves the game running now and watches `replay`, checked first unless it was recorded here.
  void Watch(const TReplay& replay, bool check);
  // A hall row's replay (0 the best), or false with the message shown.
  bool ReadHallRow(size_t row, TReplay& replay);
  void TakeGhost(const TReplay& ghost, TGhostFrom from, int32_t hallRow);

  TFM_Main& window_;
  std::optional<TReplay> gameOver_;  // waiting for AfterClock, outside the clock's tick
  std::string folder_;  // where the file boxes open: the last file's folder
};
