// The settings file: integers in named sections of an INI text, read leniently and written
// back in one atomic step that keeps every line it does not change. Plain C++ over POSIX; paths
// are the file system's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Integer value rules: decimal with an optional "+" or "-"; "$" followed by hex digits; or,
// for values longer than two characters, "0x"/"0X" followed by hex digits. Hex takes up to 32 bits
// as the bit pattern ("$FFFFFFFF" is -1); decimal must lie in the int32 range. Surrounding blanks
// are ignored; anything else (empty, a sign on hex, stray characters) is not a number.
bool IniParseInteger(std::string_view value, int32_t& result);

// Symbolic links are followed only where the user running the game owns them, whatever the
// machine's own rule: a link planted by someone else is neither read through nor written
// through, nor replaced.

// Whether a settings file can be kept at `path`: a regular file there (or at the end of the
// user's own links) that we may write and that is not too big, or nothing there and a folder
// that takes new files. A link owned by someone else counts as usable, so that its write fails
// with its own error instead of the settings quietly going elsewhere.
bool IniFileUsable(const std::string& path);

class TIniFile {
 public:
  // Reads the file now. Missing, unreadable, not a regular file or over IniMaxFileSize: no settings.
  explicit TIniFile(std::string fileName);
  // Writes to `fileName`, but where nothing is there yet starts from the text of `readFrom`, so
  // that a file moves to a new place with every line it had.
  TIniFile(std::string fileName, const std::string& readFrom);


  // Section and key names match in any letter case; the first matching key line in file order wins,
  // also across repeated sections of the same name.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  // Changes only the text held in memory: the value of the key line that ReadInteger finds, or a
  // new key line at the end of the section's keys, or a new section at the end. UpdateFile saves.
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Puts the text on disk in one step: the one temporary file beside it (".<name>.tmp", left only
  // by a crash and taken over by the next write), synced, renamed over the old file with its
  // permissions and owner. Missing folders are made, for this user only (0700). Where the folder
  // refuses the temporary file but the file is writable, the file is rewritten in place, never
  // shorter than it was (blank lines pad it), so a crash leaves it whole there too. A file that
  // was not readable is replaced by the new keys alone. Any failure throws EIniFileException and
  // leaves the old file as it was.
  void UpdateFile();

  // The text as it would be saved.
  const std::string& Text() const { return text_; }

 private:
  enum class TLoad { Missing, Loaded, Unreadable, Refused };

  std::string fileName_;
  std::string text_;
  TLoad load_ = TLoad::Missing;
  std::string refusal_;  // why a Refused file may not be written

  TLoad Load(const std::string& path, std::string& refusal);
  [[noreturn]] void Fail(const std::string& reason) const;
};
