// The settings file and the hall's: an INI text (ini_text.h) kept in a file, read leniently and
// written back in one atomic step that keeps every line it does not change.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ini_text.h"
#include "store_file.h"

// what() is exactly "Unable to write to <full path>: <the system's reason>".
using EIniFileException = EStoreException;

// A bigger file is no settings file of ours: it reads as empty and is never overwritten.
inline constexpr size_t IniMaxFileSize = size_t{1} << 20;

// How long a write waits for another writer of the same folder's settings before it fails with
// "Locked by another program".
inline constexpr int IniLockWaitMs = StoreLockWaitMs;

// Symbolic links are followed only where the user running the game owns them, whatever the
// machine's own rule: a link planted by someone else is neither read through nor written
// through, nor replaced. The same holds for the folder the file is in; links further up the
// path are followed where they are the user's or root's.

// Whether a settings file can be kept at `path` (KeptFileUsable with the settings' size).
inline bool IniFileUsable(const std::string& path) { return KeptFileUsable(path, IniMaxFileSize); }

class TIniFile : public TIniText {
 public:
  // Reads the file now. Missing, unreadable, not a regular file or over IniMaxFileSize: no settings.
  explicit TIniFile(std::string fileName);
  // Writes to `fileName`, but where nothing is there yet starts from the text of `readFrom`, so
  // that a file moves to a new place with every line it had.
  TIniFile(std::string fileName, std::string readFrom);

  // Puts the text on disk in one step (UpdateKept): a new file made for it beside the old one
  // (".<name>.tmp", whatever had that name removed first, never opened), synced, renamed over the
  // old file with its permissions and owner, writers of one folder taking turns for at most
  // IniLockWaitMs. Where the folder refuses the new file but the file is writable, is the user's
  // and has no other name, it is rewritten in place by one write, never shorter than it was. A
  // file that was not readable is replaced by the new keys alone; one that was refused is left
  // alone. Any failure throws EIniFileException and leaves the old file as it was.
  void UpdateFile();

  // The same, with the file read again once the lock is held and `change` applied to that text:
  // a read, change and write that no other writer comes between.
  void Update(const std::function<void(TIniFile&)>& change);

 private:
  std::string fileName_;
  std::string readFrom_;
  TReadState load_ = TReadState::Missing;
  std::string refusal_;  // why a Refused file may not be written

  void Reload();
  void Save(const std::function<void(TIniFile&)>* change);
};

// For tests of a crash at each step of a write (SetStoreStepHook).
using TIniStepHook = TStoreStepHook;
inline void SetIniStepHook(TIniStepHook hook) { SetStoreStepHook(hook); }
