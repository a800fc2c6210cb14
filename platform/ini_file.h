// The settings file: integers in named sections of an INI text, read leniently and written
// back in one atomic step that keeps every line it does not change. Plain C++ over POSIX; paths
// are the file system's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// what() is exactly "Unable to write to <full path>: <the system's reason>".
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bigger file is no settings file of ours: it reads as empty and is never overwritten.
inline constexpr size_t IniMaxFileSize = size_t{1} << 20;

// How long a write waits for another writer of the same folder's settings before it fails with
// "Locked by another program".
inline constexpr int IniLockWaitMs = 2000;

// Integer value rules: decimal with an optional "+" or "-"; "$" followed by hex digits; or,
// for values longer than two characters, "0x"/"0X" followed by hex digits. Hex takes up to 32 bits
// as the bit pattern ("$FFFFFFFF" is -1); decimal must lie in the int32 range. Surrounding blanks
// are ignored; anything else (empty, a sign on hex, stray characters) is not a number.
bool IniParseInteger(std::string_view value, int32_t& result);

// Symbolic links are followed only where the user running the game owns them, whatever the
// machine's own rule: a link planted by someone else is neither read through nor written
// through, nor replaced. The same holds for the folder the file is in; links further up the
// path are followed where they are the user's or root's.

// Whether a settings file can be kept at `path`: a regular file there (or at the end of the
// user's own links) that we may write and that is not too big, or nothing there and a folder
// that takes new files. A file that could only be written through (the folder takes no new
// files) must be the user's own with no other name. A link owned by someone else counts as
// usable, so that its write fails with its own error instead of the settings quietly going
// elsewhere.
bool IniFileUsable(const std::string& path);

class TIniFile {
 public:
  // Reads the file now. Missing, unreadable, not a regular file or over IniMaxFileSize: no settings.
  explicit TIniFile(std::string fileName);
  // Writes to `fileName`, but where nothing is there yet starts from the text of `readFrom`, so
  // that a file moves to a new place with every line it had.
  TIniFile(std::string fileName, std::string readFrom);


  // Section and key names match in any letter case; the first matching key line in file order wins,
  // also across repeated sections of the same name.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  // Changes only the text held in memory: the value of the key line that ReadInteger finds, or a
  // new key line at the end of the section's keys, or a new section at the end. UpdateFile saves.
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Puts the text on disk in one step: a new file made for it beside the old one (".<name>.tmp",
  // whatever had that name removed first, never opened), synced, renamed over the old file with
  // its permissions and owner. Writers of one folder take turns under a lock on the folder, for
  // at most IniLockWaitMs. Missing folders are made, for this user only (0700). Where the folder
  // refuses the new file but the file is writable, is the user's and has no other name, it is
  // rewritten in place by one write, never shorter than it was (new lines pad it), so a crash
  // leaves the old or the new text there too. A file that was not readable is replaced by the
  // new keys alone. Any failure throws EIniFileException and leaves the old file as it was.
  void UpdateFile();

  // The same, with the file read again once the lock is held and `change` applied to that text:
  // a read, change and write that no other writer comes between.
  void Update(const std::function<void(TIniFile&)>& change);

  // The text as it would be saved.
  const std::string& Text() const { return text_; }

 private:
  enum class TLoad { Missing, Loaded, Unreadable, Refused };

  std::string fileName_;
  std::string readFrom_;
  std::string text_;
  TLoad load_ = TLoad::Missing;
  std::string refusal_;  // why a Refused file may not be written

  TLoad Load(const std::string& path, std::string& refusal);
  void Reload();
  void Save(const std::function<void(TIniFile&)>* change);
  [[noreturn]] void Fail(const std::string& reason) const;
};

// For tests of a crash at each step of a write: called with the step's name ("lock", "create",
// "write", "sync", "owner", "rename", "sync folder", "reserve") just before it.
using TIniStepHook = void (*)(const char* step);
void SetIniStepHook(TIniStepHook hook);
