// The Game menu's replay commands.
#include "replay_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "cycle.h"
#include "dialogs.h"
#include "hall_window.h"
#include "ini_file.h"
#include "store_file.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}


}  // namespace

TReplayCommands::TReplayCommands(TGameShell& shell, TMenuItem& menu, std::function<THallFiles()> hallFiles,
                                 std::function<int64_t()> now)
    : WatchLastItem(&menu),
      WatchReplayItem(&menu),
      SaveLastAsItem(&menu),
      WatchDemoItem(&menu),
      HallOfFameItem(&menu),
      shell_(shell),
      hallFiles_(std::move(hallFiles)),
      now_(std::move(now)) {
  const char* home = std::getenv("HOME");
  folder_ = home && *home ? home : ".";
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

void TReplayCommands::ShowHallOfFame() {
  const THallFiles files = HallFiles();
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  std::optional<THallEntry> chosen;
  box->OnWatch = [&chosen](const THallEntry& e) { chosen = e; };
  box->Show(ReadHall(files.Path));
  box->ShowModal();
  box.reset();
  if (chosen) WatchFile(files.ReplayDir + "/" + chosen->Replay, true);
}

void TReplayCommands::WatchFile(const std::string& path, bool kept) {
  std::string text, error;
  if (!ReadReplayText(path, text, error, kept)) return shell_.ShowError(now_(), path + ": " + error);
  const TGameShell::TWatchAnswer answer = shell_.WatchReplayText(now_(), text);
  if (answer.Plays()) return;
  shell_.ShowError(now_(), answer.Unreadable ? path + ": " + answer.Reason : "This replay " + answer.Reason + ".");
}

void TReplayCommands::ChooseReplay() {
  const std::string path = OpenFile("Watch Replay", ReplayFileFilter, folder_);
  if (path.empty()) return;
  folder_ = FolderOf(path);
  WatchFile(path);
}

void TReplayCommands::SaveReplay(const std::string& name, const std::string& text) {
  std::string path = SaveFile("Save Last Game As", ReplayFileFilter, folder_ + "/" + name);
  if (path.empty()) return;
  const std::string ext = ReplayFileExtension;
  if (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) path += ext;
  folder_ = FolderOf(path);
  std::string error;
  if (!WriteReplayFile(path, text, error)) shell_.ShowError(now_(), "Unable to write to " + path + ": " + error);
}

bool TReplayCommands::ReadReplayText(const std::string& path, std::string& text, std::string& error, bool kept) {
  TReadResult read = kept ? ReadKept(path, ReplayMaxFileSize) : ReadFileCapped(path, ReplayMaxFileSize);
  if (read.State != TReadState::Loaded) {
    error = read.Error;
    return false;
  }
  text = std::move(read.Text);
  return true;
}

bool TReplayCommands::ReadReplayFile(const std::string& path, TReplay& replay, std::string& error, bool kept) {
  std::string text;
  if (!ReadReplayText(path, text, error, kept)) return false;
  TReplayParse parsed = ParseReplay(text);
  if (!parsed.Ok) {
    error = parsed.Error;
    return false;
  }
  replay = std::move(parsed.Replay);
  return true;
}

bool TReplayCommands::WriteReplayFile(const std::string& path, const std::string& text, std::string& error) {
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
