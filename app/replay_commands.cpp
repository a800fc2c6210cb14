// The Game menu's replay commands.
#include "replay_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <utility>

#include "cycle.h"
#include "dialogs.h"
#include "hall_window.h"
#include "ini_file.h"
#include "program_file.h"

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

// The folder and those above it, for this user only, as the settings' writer makes its folders.
int MakeFolders(const std::string& dir) {
  if (dir.empty() || dir == "/" || dir == ".") return 0;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (const int e = MakeFolders(FolderOf(dir))) return e;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace

TReplayCommands::TReplayCommands(TGameShell& shell, TMenuItem& menu, std::function<THallFiles()> hallFiles,
                                 std::function<int64_t()> now)
    : WatchLast1(&menu),
      WatchReplay1(&menu),
      SaveLastAs1(&menu),
      WatchDemo1(&menu),
      HallOfFame1(&menu),
      shell_(shell),
      hallFiles_(std::move(hallFiles)),
      now_(std::move(now)) {
  const char* home = std::getenv("HOME");
  folder_ = home && *home ? home : ".";
}

void TReplayCommands::EnterHallOfFame(const TReplay& game) {
  const THallFiles files = HallFiles();
  THall hall = ReadHall(files.Path);
  if (HallPlaceFor(hall, game.Score) < 0) return;
  std::string name = hall.LastName.empty() ? UserFullName() : hall.LastName;
  // Cancelled, the game still takes its place, under the name the box offered.
  AskName("Hall of Fame", "Your game earns a place in the hall of fame. Your name:", name);
  THallEntry entry;
  entry.Name = HallName(name);
  entry.Date = Today("%Y-%m-%d");
  entry.Level = game.Level;
  entry.Score = game.Score;
  entry.Replay = Today("%Y-%m-%d-%H%M%S-") + std::to_string(game.Score) + ReplayFileExtension;
  std::string error;
  if (const int e = MakeFolders(files.ReplayDir)) {
    MessageDlg("Unable to write to " + files.ReplayDir + ": " + std::strerror(e), mtError, {mbOK}, 0);
    return;
  }
  const std::string replayPath = files.ReplayDir + "/" + entry.Replay;
  if (!WriteReplayFile(replayPath, game, error)) {
    MessageDlg("Unable to write to " + replayPath + ": " + error, mtError, {mbOK}, 0);
    return;
  }
  if (!entry.Name.empty()) hall.LastName = entry.Name;
  const THallEntry out = EnterHall(hall, entry);
  try {
    WriteHall(files.Path, hall);
  } catch (const EIniFileException& e) {
    unlink(replayPath.c_str());
    MessageDlg(e.what(), mtError, {mbOK}, 0);
    return;
  }
  if (!out.Replay.empty()) unlink((files.ReplayDir + "/" + out.Replay).c_str());
}

void TReplayCommands::ShowHallOfFame() {
  const THallFiles files = HallFiles();
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  std::optional<THallEntry> chosen;
  box->OnWatch = [&chosen](const THallEntry& e) { chosen = e; };
  box->Show(ReadHall(files.Path));
  box->ShowModal();
  box.reset();
  if (chosen) WatchFile(files.ReplayDir + "/" + chosen->Replay);
}

void TReplayCommands::WatchFile(const std::string& path) {
  std::string text, error;
  if (!ReadReplayText(path, text, error)) return shell_.ShowError(now_(), path + ": " + error);
  shell_.WatchReplayText(now_(), text, path);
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

bool TReplayCommands::ReadReplayText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  text.assign(ReplayMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool TReplayCommands::ReadReplayFile(const std::string& path, TReplay& replay, std::string& error) {
  std::string text;
  if (!ReadReplayText(path, text, error)) return false;
  TReplayParse read = ParseReplay(text);
  if (!read.Ok) {
    error = read.Error;
    return false;
  }
  replay = std::move(read.Replay);
  return true;
}

bool TReplayCommands::WriteReplayFile(const std::string& path, const std::string& text, std::string& error) {
  const std::string tmp = path + ".tmp";
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  const int writeError = errno;
  if (close(fd) != 0 || !written || rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(written ? errno : writeError);
    unlink(tmp.c_str());
    return false;
  }
  return true;
}
