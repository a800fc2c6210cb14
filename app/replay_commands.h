// The desktop's side of the Game menu: its items, the file boxes of Watch Replay... and Save Last
// Game As..., the hall of fame's box and the name box of a game that enters it. What each command
// means is the game shell's; here are the files and the boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs.h"
#include "forms.h"
#include "game_shell.h"
#include "game_text.h"
#include "hall_of_fame.h"
#include "race.h"
#include "replay_file.h"
#include "world_hall.h"

inline constexpr const char* ReplayFileFilter = GAME_TEXT("zumbrax", "zUMbRAX replays (*.zumbrax-replay)");

class TReplayCommands {
 public:
  // Its items go into `menu`; `hallFiles` says where the hall of fame and its replays are kept,
  // `now` is the window's clock.
  TReplayCommands(TGameShell& shell, TMenuItem& menu, std::function<THallFiles()> hallFiles,
                  std::function<int64_t()> now);

  TMenuItem WatchLastItem;
  TMenuItem WatchReplayItem;
  TMenuItem SaveLastAsItem;
  TMenuItem WatchDemoItem;
  TMenuItem HallOfFameItem;
  // Race Ghost: the ghost for every Start Game until cleared.
  TMenuItem RaceGhostMenu;
  TMenuItem RaceBestItem{&RaceGhostMenu};
  TMenuItem RaceHallRowItem{&RaceGhostMenu};
  TMenuItem RaceFileItem{&RaceGhostMenu};
  TMenuItem ClearGhostItem{&RaceGhostMenu};

  // The file boxes; tests put their own.
  inline static std::string (*OpenFile)(const std::string&, const std::string&, const std::string&) = OpenFileDialog;
  inline static std::string (*SaveFile)(const std::string&, const std::string&, const std::string&) = SaveFileDialog;
  // The name box of a game that enters the hall of fame; tests put their own.
  inline static bool (*AskName)(const std::string&, const std::string&, std::string&) = InputQuery;

  bool Watching() const { return shell_.Watching(); }

  // The shell's asks.
  void ChooseReplay();
  void SaveReplay(const std::string& name, const std::string& text);
  void ShowHallOfFame();
  // The best row of the hall, the row the player picks in its box, or a file from the file box.
  void FindGhost(TGhostFrom from);
  // A game over enters the hall if its score earns a place: the name box, its replay saved.
  void EnterHallOfFame(const TReplay& game);

  // The world's hall of fame, where the window has one: the box's World view, and games sent there.
  TWorldClient* World = nullptr;

  // Where this window's hall of fame and its replays are kept.
  THallFiles HallFiles() const { return hallFiles_(); }

  // A replay file's text (capped, a regular file only; `kept`: one of the hall's, read through no
  // one else's link); false with the reason.
  static bool ReadReplayText(const std::string& path, std::string& text, std::string& error, bool kept = false);
  // Reads and parses a replay file: the replay, or false with the reason.
  static bool ReadReplayFile(const std::string& path, TReplay& replay, std::string& error, bool kept = false);
  // Writes it in one step (a fresh file beside it, renamed over, links as the settings'); false
  // with the reason.
  static bool WriteReplayFile(const std::string& path, const std::string& text, std::string& error);
  static bool WriteReplayFile(const std::string& path, const TReplay& replay, std::string& error) {
    return WriteReplayFile(path, FormatReplay(replay), error);
  }

 private:
  void EnterLocalHall(const THallFiles& files, const TReplay& game);
  // Reads the file at `path` (`kept`: one of the hall's) and hands it to the shell to watch.
  void WatchFile(const std::string& path, bool kept = false);
  // A replay text from `source` (a path, or the world's hall) handed to the shell to watch.
  void WatchText(const std::string& source, const std::string& text);
  // A hall row's replay file and its text (0 the best), or false with the reason shown.
  bool ReadHallRow(size_t row, std::string& path, std::string& text);
  // The ghost's text from `source` (a path) handed to the shell to race.
  void RaceText(const std::string& source, const std::string& text, TGhostFrom from, int32_t hallRow);
  void RaceHallRow(size_t row);
  // The hall of fame's box, the world's view in it where there is one: the row chosen is watched,
  // or with `race` taken as the ghost.
  void OpenHall(bool race);

  TGameShell& shell_;
  std::function<THallFiles()> hallFiles_;
  std::function<int64_t()> now_;
  std::string folder_;  // where the file boxes open: the last file's folder
};
