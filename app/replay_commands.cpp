// The Game menu's replay commands.
#include "replay_commands.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "cycle.h"
#include "dialogs.h"
#include "game_text.h"
#include "hall_window.h"
#include "ini_file.h"
#include "store_file.h"
#include "translations.h"

namespace {

// "/a/b.x" gives "/a" and a bare name gives ".". For "/b.x" the result is empty, which
// SaveReplay's added "/" turns into the root again.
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
      RaceGhostMenu(&menu, TMenuItem::TSubmenu{}),
      shell_(shell),
      hallFiles_(std::move(hallFiles)),
      now_(std::move(now)) {
  // HOME may be unset or empty; both fall back to the current directory. The file dialogs start in
  // folder_, which then follows the player's last pick.
  const char* home = std::getenv("HOME");
  folder_ = home && *home ? home : ".";
  // Ticked by where the ghost came from: boxes from the start, as the languages' items have.
  for (TMenuItem* item : {&RaceBestItem, &RaceHallRowItem, &RaceFileItem}) item->SetChecked(false);
}

// The local hall must come first: the name typed there is what the second reading of the hall
// suggests for the world. The world is told of the game even when it earned no local place.
void TReplayCommands::EnterHallOfFame(const TReplay& game) {
  const THallFiles files = HallFiles();
  EnterLocalHall(files, game);
  // The world's hall takes it too, under the name last entered here, this game's own included.
  if (World) World->GameEnded(FormatReplay(game), game.Score, HallSuggestedName(ReadHall(files.Path)));
}

void TReplayCommands::EnterLocalHall(const THallFiles& files, const TReplay& game) {
  const THall hall = ReadHall(files.Path);
  // A negative place means the score does not get in, so no name is asked for.
  if (HallPlaceFor(hall, game.Score) < 0) return;
  std::string name = HallSuggestedName(hall);
  // Cancelled, the game still takes its place, under the name the box offered.
  AskName(GAME_TEXT("zumbrax", "Hall of Fame"),
          GAME_TEXT("zumbrax", "Your game earns a place in the hall of fame. Your name:"), name);
  // The leading :: picks the free function; without it the member of the same name would be found.
  const THallEntered entered =
      ::EnterHallOfFame(files, name, game.Score, game.Level, std::time(nullptr), FormatReplay(game));
  if (!entered.Error.empty()) MessageDlg(entered.Error, mtError, {mbOK}, 0);
}

// `row` counts from 0. A row the hall does not have, row 0 of an empty hall included, and an
// unreadable replay are both told to the player here, so a caller just stops on false.
bool TReplayCommands::ReadHallRow(size_t row, std::string& path, std::string& text) {
  const THallFiles files = HallFiles();
  const THall hall = ReadHall(files.Path);
  if (row >= hall.Entries.size()) {
    shell_.ShowError(now_(), NoHallGameText);
    return false;
  }
  std::string error;
  path = files.ReplayDir + "/" + hall.Entries[row].Replay;
  if (!ReadReplayText(path, text, error, true)) {
    shell_.ShowError(now_(), path + ": " + error);
    return false;
  }
  return true;
}

// Hands the text to the shell as a ghost. `hallRow` counts from 1, and is 0 for a file. The source
// is named only when the text could not be read; other reasons stand alone.
void TReplayCommands::RaceText(const std::string& source, const std::string& text, TGhostFrom from, int32_t hallRow) {
  const TGameShell::TRaceAnswer answer = shell_.RaceGhostText(now_(), text, from, hallRow);
  if (answer.Taken()) return;
  shell_.ShowError(now_(), answer.Unreadable ? source + ": " + answer.Reason : answer.Reason);
}

// The top row counts as Best, whichever way it was picked. Row 2 here is passed on as hall row 3.
void TReplayCommands::RaceHallRow(size_t row) {
  std::string path, text;
  if (ReadHallRow(row, path, text))
    RaceText(path, text, row == 0 ? TGhostFrom::Best : TGhostFrom::HallRow, static_cast<int32_t>(row + 1));
}

void TReplayCommands::FindGhost(TGhostFrom from) {
  switch (from) {
    case TGhostFrom::Best: return RaceHallRow(0);
    case TGhostFrom::HallRow: return OpenHall(true);
    case TGhostFrom::File: {
      const std::string path = OpenFile(GAME_TEXT("zumbrax", "Race a Replay File"), ReplayFileFilter, folder_);
      if (path.empty()) return;
      // Remembered before the read, so the next dialog opens here even if this file fails.
      folder_ = FolderOf(path);
      std::string text, error;
      if (!ReadReplayText(path, text, error)) return shell_.ShowError(now_(), path + ": " + error);
      return RaceText(path, text, TGhostFrom::File, 0);
    }
    // Nothing to look up for these two; a world ghost is raced from OpenHall, once its replay has
    // been fetched.
    case TGhostFrom::Link:
    case TGhostFrom::World: return;
  }
}

void TReplayCommands::ShowHallOfFame() { OpenHall(false); }

// Shows the hall for watching or, with `race`, for choosing a ghost. The box's callbacks only note
// the choice; it is acted on after the box is destroyed, so replays and errors never start under
// an open modal box.
void TReplayCommands::OpenHall(bool race) {
  const THallFiles files = HallFiles();
  const THall hall = ReadHall(files.Path);
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  if (race) box->ChooseGhost();
  std::optional<THallEntry> chosen;
  box->OnWatch = [&chosen](const THallEntry& e) { chosen = e; };
  std::optional<TWorldRow> chosenWorld;
  if (World) {
    TFM_HallOfFame* shown = box.get();
    // The box may close before the hall answers: a late answer finds it gone.
    auto open = std::make_shared<bool>(true);
    // `shown` is a bare pointer, so the answer tests the shared flag before touching it. InWorld
    // then drops an answer that comes after the player has left the world's list.
    box->OnWorld = [this, shown, open] {
      World->ReadHall([shown, open](const TWorldHallPage& page) {
        if (*open && shown->InWorld()) shown->ShowWorld(page);
      });
    };
    box->OnSendChanged = [this, shown](bool on) {
      // Changes the switch alone, passing the present Url back. On failure the check box returns
      // to the setting still in force.
      const std::string error = World->SetSettings(on, World->Settings().Url);
      if (!error.empty()) {
        shown->CB_Send.SetChecked(World->Settings().Send);
        MessageDlg(error, mtError, {mbOK}, 0);
      }
    };
    box->OnWatchWorld = [&chosenWorld](const TWorldRow& row) { chosenWorld = row; };
    box->CB_Send.SetChecked(World->Settings().Send);
    box->Show(hall);
    box->ShowModal();
    *open = false;
  } else {
    box->Show(hall);
    box->ShowModal();
  }
  box.reset();
  if (chosen) {
    // The entry is found again by its replay's file name, since racing needs the row's number.
    for (size_t row = 0; row < hall.Entries.size(); ++row) {
      if (hall.Entries[row].Replay != chosen->Replay) continue;
      if (race) return RaceHallRow(row);
      return WatchFile(files.ReplayDir + "/" + chosen->Replay, true);
    }
  }
  if (chosenWorld)
    World->FetchReplay(
        chosenWorld->Replay, [this, race, rank = chosenWorld->Rank](const std::string& text, const std::string& error) {
          if (!error.empty()) return shell_.ShowError(now_(), error);
          const std::string source = GAME_TEXT("zumbrax", "The world's hall of fame");
          if (!race) return WatchText(source, text);
          // The rank is 64 bits wide and the shell takes 32: 3000000000 is passed as 2147483647.
          RaceText(source, text, TGhostFrom::World, static_cast<int32_t>(std::min<int64_t>(rank, INT32_MAX)));
        });
}

void TReplayCommands::WatchFile(const std::string& path, bool kept) {
  std::string text, error;
  if (!ReadReplayText(path, text, error, kept)) return shell_.ShowError(now_(), path + ": " + error);
  WatchText(path, text);
}

// An unreadable text is reported with its source. Otherwise the shell's reason completes the
// sentence "This replay ...", so it must be worded as a predicate, unlike the reasons RaceText
// shows.
void TReplayCommands::WatchText(const std::string& source, const std::string& text) {
  const TGameShell::TWatchAnswer answer = shell_.WatchReplayText(now_(), text);
  if (answer.Plays()) return;
  shell_.ShowError(now_(), answer.Unreadable ? source + ": " + answer.Reason
                                             : FillText(GAME_TEXT("zumbrax", "This replay %1."), {answer.Reason}));
}

void TReplayCommands::ChooseReplay() {
  const std::string path = OpenFile(GAME_TEXT("zumbrax", "Watch Replay"), ReplayFileFilter, folder_);
  if (path.empty()) return;
  folder_ = FolderOf(path);
  WatchFile(path);
}

void TReplayCommands::SaveReplay(const std::string& name, const std::string& text) {
  std::string path = SaveFile(GAME_TEXT("zumbrax", "Save Last Game As"), ReplayFileFilter, folder_ + "/" + name);
  if (path.empty()) return;
  const std::string ext = ReplayFileExtension;
  // The length is tested first, as the subtraction would wrap round for a path shorter than the
  // extension. The comparison is exact, so an extension in other letter case gets the usual one
  // added.
  if (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) path += ext;
  folder_ = FolderOf(path);
  std::string error;
  if (!WriteReplayFile(path, text, error))
    shell_.ShowError(now_(), FillText(GAME_TEXT("zumbrax", "Unable to write to %1: %2"), {path, error}));
}

// Reads at most ReplayMaxFileSize, through ReadKept for the hall's own replays and ReadFileCapped
// for files the player picks. `text` is set only on success, `error` only on failure.
bool TReplayCommands::ReadReplayText(const std::string& path, std::string& text, std::string& error, bool kept) {
  TReadResult read = kept ? ReadKept(path, ReplayMaxFileSize) : ReadFileCapped(path, ReplayMaxFileSize);
  if (read.State != TReadState::Loaded) {
    error = read.Error;
    return false;
  }
  text = std::move(read.Text);
  return true;
}

// `replay` is left untouched unless the file was both read and parsed.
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

// Turns a store exception into false and an error text; exceptions of other types pass through to
// the caller.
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
