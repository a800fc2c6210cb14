// The one way the game keeps anything and reads anything from outside: files on the desktop, the
// browser's storage on the page. Kept files are replaced in one step under a lock, with a bounded
// wait; every read is non-blocking, of a regular file only, and capped. Paths are the file
// system's bytes; on the page a path names a storage key.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// what() is exactly "Unable to write to <full path>: <the system's reason>".
class EStoreException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long a write waits for another writer of the same folder before it fails with "Locked by
// another program".
inline constexpr int StoreLockWaitMs = 2000;

// What a read found. A Refused file is left alone: it is neither read nor ever replaced.
enum class TReadState { Missing, Loaded, Unreadable, Refused };
struct TReadResult {
  TReadState State = TReadState::Missing;
  std::string Text;
  std::string Error;  // Refused or Unreadable: the reason, as the system or we word it
};

// A file the player handed us (a replay chosen in a box, the help file): links followed, opened
// without blocking, a regular file of at most `maxSize` bytes. Past the cap the error is "File too
// large (more than N bytes)".
TReadResult ReadFileCapped(const std::string& path, size_t maxSize);

// A file the game keeps for itself: the same, but a symbolic link is followed only where the user
// running the game owns it, and the same for the folder the file is in (links further up: the
// user's or root's). Past the cap the error is "File too large".
TReadResult ReadKept(const std::string& path, size_t maxSize);

struct TKeepRules {
  size_t MaxSize;  // the most the file may hold; a bigger one is never replaced
  // Where the folder takes no new files but the file is writable, the user's and has no other
  // name, rewrite it in place (never shorter, so a crash leaves the old or the new text).
  bool RewriteInPlace = false;
  // Missing folders are made (this user's only, 0700); without, a missing folder is the error.
  bool MakeFolders = true;
};

// Replaces the kept file at `path` with what `produce` returns, no other writer between: under the
// folder's lock (or, where the folder cannot carry one, the file's), `produce` runs and reads what
// is there now itself; its text goes into a fresh file beside the old one (O_EXCL), synced and
// renamed over it with the old permissions and owner. Missing folders are made, for this user
// only (0700). Links as ReadKept. Throws EStoreException, the old file intact; `produce` may
// throw too (KeepFail), and nothing is written.
void UpdateKept(const std::string& path, const TKeepRules& rules, const std::function<std::string()>& produce);

// A new kept file at a name nothing has yet, written whole before the name appears: false where the
// name is taken (nothing changed). Folder made and links checked as UpdateKept; throws as it does.
// A `secret` file is readable and writable by this user only, from its first byte.
bool CreateKept(const std::string& path, std::string_view text, bool secret = false);

// Removes the kept file `name` (a plain name, no '/') from the folder `dir` only where it is a
// regular file of this user's with no other name, reached through no link of anyone else's.
// False, with the reason, where it is not removed.
bool RemoveKept(const std::string& dir, const std::string& name, std::string& reason);

// Removes what a write of the kept file at `path` killed half way left behind (".<name>.tmp" and
// ".<name>.<pid>.tmp" of a process no longer running), where it is this user's own regular file.
// Taken under the writers' lock, so a write under way keeps its file. On the page: the settings'
// keys under the names of a page of long ago, moved to their names of now.
void RemoveLeftovers(const std::string& path);

// Whether a file can be kept at `path`: a regular file there (or at the end of the user's own
// links) that we may write and that is at most `maxSize`, or nothing there and a folder that takes
// new files. A file that could only be written through (the folder takes no new files) must be the
// user's own with no other name. A link owned by someone else counts as usable, so that its write
// fails with its own error instead of the data quietly going elsewhere.
bool KeptFileUsable(const std::string& path, size_t maxSize);

// The error UpdateKept and CreateKept throw, for `produce` to fail with.
[[noreturn]] void KeepFail(const std::string& path, const std::string& reason);

// For tests of a crash at each step of a write: called with the step's name ("lock", "create",
// "write", "sync", "owner", "rename", "sync folder", "reserve") just before it.
using TStoreStepHook = void (*)(const char* step);
void SetStoreStepHook(TStoreStepHook hook);
