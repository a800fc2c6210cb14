// The Game menu's replay commands.
#include "replay_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cycle.h"
#include "demo_replay.h"
#include "dialogs.h"
#include "hall_window.h"
#include "ini_file.h"
#include "main_window.h"
#include "store_file.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}


std::string Today(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

TReplayCommands::TReplayCommands(TFM_Main& window, TMenuItem& menu)
    : WatchLast1(&menu), WatchReplay1(&menu), SaveLastAs1(&menu), WatchDemo1(&menu), HallOfFame1(&menu), RaceGhost1(&menu, TMenuItem::TSubmenu{}),
      Player(window.clock_),
      window_(window) {
  const char* home = std::getenv("HOME");
  folder_ = home && *home ? home : ".";
  menu.SetCaption("&Game");
  WatchLast1.SetCaption("Watch &Last Game");
  WatchLast1.OnClick = [this] { WatchLast1Click(); };
  WatchReplay1.SetCaption("&Watch Replay...");
  WatchReplay1.OnClick = [this] { WatchReplay1Click(); };
  SaveLastAs1.SetCaption("&Save Last Game As...");
  SaveLastAs1.OnClick = [this] { SaveLastAs1Click(); };
  WatchDemo1.SetCaption("Watch &Demo");
  WatchDemo1.OnClick = [this] { WatchDemo1Click(); };
  HallOfFame1.SetCaption("&Hall of Fame...");
  HallOfFame1.OnClick = [this] { HallOfFame1Click(); };
  RaceGhost1.SetCaption("&Race Ghost");
  RaceBest1.SetCaption("Race My &Best");
  RaceBest1.OnClick = [this] { RaceBest1Click(); };
  RaceHallRow1.SetCaption("Race a &Hall of Fame Row...");
  RaceHallRow1.OnClick = [this] { RaceHallRow1Click(); };
  RaceFile1.SetCaption("Race a Replay &File...");
  RaceFile1.OnClick = [this] { RaceFile1Click(); };
  ClearGhost1.SetCaption("&Clear Ghost");
  ClearGhost1.OnClick = [this] { ClearGhost1Click(); };
  ClearGhost1.SetEnabled(false);
  window.clock_.Recorder().OnGameRecorded = [this](const TReplay& game) {
    if (game.Over) gameOver_ = window_.Race.Marked(game);
  };
}

void TReplayCommands::AfterClock() {
  Player.Update();
  if (!gameOver_) return;
  const TReplay game = std::move(*gameOver_);
  gameOver_.reset();
  EnterHallOfFame(game);
}

THallFiles TReplayCommands::HallFiles() const {
  return HallFilesFor(SettingsFileFor(window_.ProgramDir, window_.installed_), window_.installed_);
}

void TReplayCommands::EnterHallOfFame(const TReplay& game) {
  const THallFiles files = HallFiles();
  const THall hall = ReadHall(files.Path);
  if (HallPlaceFor(hall, game.Score) < 0) return;
  std::string name = HallSuggestedName(hall);
  // Cancelled, the game still takes its place, under the name the box offered.
  AskName("Hall of Fame", "Your game earns a place in the hall of fame. Your name:", name);
  const THallEntered entered = ::EnterHallOfFame(files, name, game.Score, game.Level, std::time(nullptr), FormatReplay(game));
  if (!entered.Error.empty()) MessageDlg(entered.Error, mtError, {mbOK}, 0);
}

bool TReplayCommands::ReadHallRow(size_t row, TReplay& replay) {
  const THallFiles files = HallFiles();
  const THall hall = ReadHall(files.Path);
  if (row >= hall.Entries.size()) {
    MessageDlg("The hall of fame holds no game to race yet.", mtError, {mbOK}, 0);
    return false;
  }
  std::string error;
  const std::string path = files.ReplayDir + "/" + hall.Entries[row].Replay;
  if (!ReadReplayFile(path, replay, error, true)) {
    MessageDlg(path + ": " + error, mtError, {mbOK}, 0);
    return false;
  }
  return true;
}

void TReplayCommands::TakeGhost(const TReplay& ghost, TGhostFrom from, int32_t hallRow) {
  const std::string why = window_.Race.Choose(ghost, from, hallRow);
  if (!why.empty()) {
    MessageDlg(why, mtError, {mbOK}, 0);
    return;
  }
  ClearGhost1.SetEnabled(true);
  window_.ScheduleTick();
}

void TReplayCommands::RaceBest1Click() {
  TReplay ghost;
  if (ReadHallRow(0, ghost)) TakeGhost(ghost, TGhostFrom::Best, 1);
}

void TReplayCommands::RaceHallRow1Click() {
  const THallFiles files = HallFiles();
  const THall hall = ReadHall(files.Path);
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  std::optional<THallEntry> chosen;
  box->OnWatch = [&chosen](const THallEntry& e) { chosen = e; };
  box->Show(hall);
  box->ShowModal();
  box.reset();
  if (!chosen) return;
  for (size_t row = 0; row < hall.Entries.size(); ++row) {
    if (hall.Entries[row].Replay != chosen->Replay) continue;
    TReplay ghost;
    if (ReadHallRow(row, ghost)) TakeGhost(ghost, row == 0 ? TGhostFrom::Best : TGhostFrom::HallRow, int32_t(row + 1));
    return;
  }
}

void TReplayCommands::RaceFile1Click() {
  const std::string path = OpenFile("Race a Replay File", ReplayFileFilter, folder_);
  if (path.empty()) return;
  folder_ = FolderOf(path);
  TReplay ghost;
  std::string error;
  if (!ReadReplayFile(path, ghost, error)) {
    MessageDlg(path + ": " + error, mtError, {mbOK}, 0);
    return;
  }
  TakeGhost(ghost, TGhostFrom::File, 0);
}

void TReplayCommands::ClearGhost1Click() {
  window_.Race.Clear();
  ClearGhost1.SetEnabled(false);
  window_.ScheduleTick();
}

void TReplayCommands::HallOfFame1Click() {
  const THallFiles files = HallFiles();
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  std::optional<THallEntry> chosen;
  box->OnWatch = [&chosen](const THallEntry& e) { chosen = e; };
  box->Show(ReadHall(files.Path));
  box->ShowModal();
  box.reset();
  if (!chosen) return;
  TReplay replay;
  std::string error;
  const std::string path = files.ReplayDir + "/" + chosen->Replay;
  if (!ReadReplayFile(path, replay, error, true)) {
    MessageDlg(path + ": " + error, mtError, {mbOK}, 0);
    return;
  }
  Watch(replay, true);
}

bool TReplayCommands::KeyDown(uint16_t key) { return Player.KeyDown(TFM_Main::NowNs(), key); }

bool TReplayCommands::Pause() { return Player.Pause(TFM_Main::NowNs()); }

void TReplayCommands::Watch(const TReplay& replay, bool check) {
  TGameClock& clock = window_.clock_;
  const int64_t now = TFM_Main::NowNs();
  Player.End();
  clock.At(now, [&] { clock.Recorder().Leave(); });
  if (check) {
    const std::string report = CheckReplay(clock.Game(), replay);
    if (!report.empty()) {
      LeaveReplay(clock.Game());
      window_.ScheduleTick();
      MessageDlg("This replay " + report + ".", mtError, {mbOK}, 0);
      return;
    }
  }
  Player.Watch(now, replay, 1);
  window_.ScheduleTick();
}

void TReplayCommands::WatchLast1Click() {
  const TReplay last = window_.Race.Marked(window_.clock_.Recorder().Snapshot());
  if (last.Events.empty()) {
    MessageDlg("No game has been played yet.", mtError, {mbOK}, 0);
    return;
  }
  Watch(last, false);
}

void TReplayCommands::WatchReplay1Click() {
  const std::string path = OpenFile("Watch Replay", ReplayFileFilter, folder_);
  if (path.empty()) return;
  folder_ = FolderOf(path);
  TReplay replay;
  std::string error;
  if (!ReadReplayFile(path, replay, error)) {
    MessageDlg(path + ": " + error, mtError, {mbOK}, 0);
    return;
  }
  Watch(replay, true);
}

void TReplayCommands::SaveLastAs1Click() {
  const TReplay last = window_.Race.Marked(window_.clock_.Recorder().Snapshot());
  if (last.Events.empty()) {
    MessageDlg("No game has been played yet.", mtError, {mbOK}, 0);
    return;
  }
  std::string path = SaveFile("Save Last Game As", ReplayFileFilter, folder_ + "/" + Today("zumbrax-%Y-%m-%d-%H%M") + ReplayFileExtension);
  if (path.empty()) return;
  const std::string ext = ReplayFileExtension;
  if (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) path += ext;
  folder_ = FolderOf(path);
  std::string error;
  if (!WriteReplayFile(path, last, error)) MessageDlg("Unable to write to " + path + ": " + error, mtError, {mbOK}, 0);
}

void TReplayCommands::WatchDemo1Click() {
  TGameClock& clock = window_.clock_;
  clock.At(TFM_Main::NowNs(), [&] { clock.Recorder().Leave(); });
  Player.End();
  Watch(DemoReplay(clock.Game()), false);
}

bool TReplayCommands::ReadReplayFile(const std::string& path, TReplay& replay, std::string& error, bool kept) {
  const TReadResult read = kept ? ReadKept(path, ReplayMaxFileSize) : ReadFileCapped(path, ReplayMaxFileSize);
  if (read.State != TReadState::Loaded) {
    error = read.Error;
    return false;
  }
  TReplayParse parsed = ParseReplay(read.Text);
  if (!parsed.Ok) {
    error = parsed.Error;
    return false;
  }
  replay = std::move(parsed.Replay);
  return true;
}

bool TReplayCommands::WriteReplayFile(const std::string& path, const TReplay& replay, std::string& error) {
  const std::string text = FormatReplay(replay);
  try {
    UpdateKept(path, {ReplayMaxFileSize, false, false}, [&] { return text; });
  } catch (const EStoreException& e) {
    // The message names the path already; the caller says it again.
    const std::string what = e.what();
    error = what.substr(what.rfind(": ") + 2);
    return false;
  }
  return true;
}
