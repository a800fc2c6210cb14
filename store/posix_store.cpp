// The kept files on a POSIX file system: the reads, the one-step replacement under the writers'
// lock, new files and removals, all with the same link and owner rules.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include "store_file.h"

namespace {

// For calls whose failure changes nothing we could act on.
void IgnoreResult(int) {}

struct TFd {
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
  // Reports the close's own result, which is where some file systems tell of a lost write.
  bool Close() {
    const int fd = Fd;
    Fd = -1;
    return close(fd) == 0;
  }
};

// Reasons of our own beside the system's errno values, all below zero.
constexpr int kForeignLink = -1;  // a link someone else owns
constexpr int kNotRegular = -2;
constexpr int kNotOurs = -3;    // a file of another user's that would be written through
constexpr int kManyLinks = -4;  // a file with another name too, that would be written through
constexpr int kLocked = -5;     // another program held the writers' lock for too long
constexpr int kMaxLinks = 40;   // as the kernel's own limit

std::string Reason(int error) {
  switch (error) {
    case kForeignLink: return "Symbolic link owned by another user";
    case kNotRegular: return "Not a regular file";
    case kNotOurs: return "Owned by another user";
    case kManyLinks: return "Hard link (the file has another name)";
    case kLocked: return "Locked by another program";
    default: return std::strerror(error);
  }
}

// Where the system last failed; a call that "fails" without setting errno still names a cause.
int LastError() { return errno != 0 ? errno : EIO; }

TStoreStepHook gStepHook = nullptr;

void Step(const char* name) {
  if (gStepHook) gStepHook(name);
}

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most `cap` bytes; false when there is more (errno EFBIG) or the read fails.
bool ReadCapped(int fd, size_t cap, std::string& out) {
  out.clear();
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + static_cast<size_t>(n) > cap) {
      errno = EFBIG;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }  // npos + 1 == 0

std::string FullPath(const std::string& path);

// The path at the end of the user's own links: a link someone else owns stops the walk, since
// whoever can write into a folder could otherwise point our writes at any file of ours.
struct TResolved {
  std::string Path;
  int Error = 0;  // other than "nothing there"
};

TResolved Resolve(std::string path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return {path};
      return {path, errno};
    }
    if (!S_ISLNK(st.st_mode)) return {path};
    if (st.st_uid != geteuid()) return {path, kForeignLink};
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return {path, errno};
    if (static_cast<size_t>(n) >= target.size()) return {path, ENAMETOOLONG};  // it grew meanwhile
    target.resize(static_cast<size_t>(n));
    path = !target.empty() && target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return {path, ELOOP};
}

// The link rule for the folders on the way: the folder the file lives in, which the game writes
// in and may create, is followed through a link only where the link is this user's, as for the
// file; a link further up only where it is this user's or root's (a system's own layout, as
// /home on another disk). Folders not there yet are made by us and so are no one else's links.
int FolderLinksError(const std::string& dir) {
  const std::string full = FullPath(dir);
  size_t end = 0;
  while (end != std::string::npos) {
    end = full.find('/', end + 1);
    const std::string part = full.substr(0, end);
    const bool last = end == std::string::npos || full.find_first_not_of('/', end) == std::string::npos;
    struct stat st {};
    if (!part.empty() && lstat(part.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != geteuid() &&
        (last || st.st_uid != 0))
      return kForeignLink;
    if (last) break;
  }
  return 0;
}

// 0 when this user may write the file as it stands (modes, access lists, a read-only mount).
int WriteError(int dirFd, const std::string& name) {
  TFd fd(openat(dirFd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  return fd.Fd >= 0 ? 0 : errno;
}

bool FolderTakesFiles(const std::string& dir) { return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0; }

// Whether a new file may be renamed over `file` there: a sticky folder keeps another user's file.
bool Replaceable(const std::string& dir, const struct stat& file) {
  struct stat folder {};
  if (!FolderTakesFiles(dir) || stat(dir.c_str(), &folder) != 0) return false;
  const uid_t me = geteuid();
  return !(folder.st_mode & S_ISVTX) || me == 0 || file.st_uid == me || folder.st_uid == me;
}

// Makes the folder and any missing parent, for this user only. 0 or the reason it failed.
int MakeFolders(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::string parent = DirectoryOf(dir);
  if (parent != dir)
    if (const int e = MakeFolders(parent)) return e;
  if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  return errno;
}

// The permission bits a new file of ours gets, read without changing the process's mask.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "Umask:", 6) == 0) mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
    std::fclose(f);
  }
  return 0666 & ~mask;
}

// The folder, opened for its entries to be reached through it whatever happens to its name.
// Where it cannot be read (mode 0311) it is still reached, but cannot carry the lock.
int OpenFolder(const std::string& dir, bool& lockable) {
  struct stat st {};
  const int follow = lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 0 : O_NOFOLLOW;  // a link of ours
  lockable = true;
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
  if (fd < 0 && errno == EACCES) {
    lockable = false;
    fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | follow);
  }
  return fd;
}

// Writers of one folder's settings take turns on a lock on the folder itself, which no write
// replaces. The wait is bounded: whoever can read the folder can hold the lock. A lock the file
// system does not offer (some network file systems) is done without: the rename still keeps
// the file whole.
int LockFolder(int dirFd) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StoreLockWaitMs);
  for (;;) {
    if (flock(dirFd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    if (std::chrono::steady_clock::now() >= deadline) return kLocked;
    usleep(10 * 1000);
  }
}

// A new file of our own beside the target, made here and now (O_EXCL): whatever has the name
// already, a crash's leftover or something planted, is never opened. It is removed where we
// may; where we may not (another user's in a shared sticky folder), a name of our own is used.
// With `unshared`, the name of our own from the start: writers that do not take turns.
int CreateTemporary(int dirFd, const std::string& name, std::string& tmp, bool unshared) {
  for (int attempt = unshared ? 2 : 0; attempt < 4; ++attempt) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about the chain of operator+ here.
    tmp.assign(1, '.');
    tmp += name;
    if (attempt >= 2) {
      tmp += '.';
      tmp += std::to_string(getpid());
    }
    tmp += ".tmp";
    const int fd = openat(dirFd, tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (unlinkat(dirFd, tmp.c_str(), 0) == 0) continue;  // the same name again
    if (attempt == 0) attempt = 1;                       // not ours to remove: on to the name of our own
  }
  errno = EEXIST;
  return -1;
}

// Puts the finished file at the name only where nothing has it (EEXIST otherwise), where the file
// system offers it in one call, else by a second name that then goes.
int RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  if (renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) != 0) return errno;
  unlinkat(dirFd, from.c_str(), 0);
  return 0;
}

// 0 when the new text is in place; otherwise the reason, with the old file untouched and the
// temporary file gone again. With `fresh`, only where nothing has the name yet (EEXIST).
int ReplaceAtomically(int dirFd, const std::string& name, const struct stat* old, std::string_view text,
                      bool fresh = false, bool secret = false) {
  std::string tmp;
  Step("create");
  TFd fd(CreateTemporary(dirFd, name, tmp, fresh));
  if (fd.Fd < 0) return LastError();
  errno = 0;
  Step("write");
  bool ok = WriteAllAt(fd.Fd, text, 0);
  Step("sync");
  ok = ok && fsync(fd.Fd) == 0;
  // The owner can only be kept where we are allowed to give files away; the mode always. The
  // file is ours and new, so neither reaches anything else.
  Step("owner");
  if (ok && old && (old->st_uid != geteuid() || old->st_gid != getegid()))
    IgnoreResult(fchown(fd.Fd, old->st_uid, old->st_gid));
  ok = ok && fchmod(fd.Fd, old ? old->st_mode & 07777 : secret ? 0600 : NewFileMode()) == 0;
  // Still our file by that name, which only someone who may rename in the folder could change.
  struct stat mine {
  }, there{};
  if (ok && !(fstat(fd.Fd, &mine) == 0 && fstatat(dirFd, tmp.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
              mine.st_ino == there.st_ino && mine.st_dev == there.st_dev))
    return EBUSY;  // the name is theirs now: nothing of ours to remove
  Step("rename");
  int renamed = 0;
  if (ok && fresh)
    renamed = RenameNoReplace(dirFd, tmp, name);
  else
    ok = ok && renameat(dirFd, tmp.c_str(), dirFd, name.c_str()) == 0;
  if (!ok || renamed != 0) {
    const int e = renamed != 0 ? renamed : LastError();
    unlinkat(dirFd, tmp.c_str(), 0);
    return e;
  }
  IgnoreResult(fd.Close() ? 0 : -1);  // the data was synced before the rename
  Step("sync folder");
  IgnoreResult(fsync(dirFd));  // the rename has happened; this only hastens it to disk
  return 0;
}

// Second best, for a folder that takes no new files: the file is written through, so only where
// it is this user's one and only name for it. The room is reserved beyond its end first (its
// size and bytes unchanged), so the overwrite cannot run out of room half way; the one write
// turns the old text into the new at once, never shorter than it was (new lines pad it, as
// blank lines read as nothing), so no state between holds a NUL or an old tail; a failed write
// puts the old bytes back.
int RewriteInPlace(int dirFd, const std::string& name, std::string text, size_t maxSize) {
  bool readable = true;
  TFd fd(openat(dirFd, name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Fd < 0 && errno == EACCES) {
    readable = false;  // written all the same; there is nothing of it we could have kept
    fd.Fd = openat(dirFd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  }
  if (fd.Fd < 0) return errno;
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kNotRegular;
  if (st.st_uid != geteuid()) return kNotOurs;
  if (st.st_nlink != 1) return kManyLinks;
  std::string backup;
  if (readable && !ReadCapped(fd.Fd, maxSize, backup)) return errno;
  const size_t oldSize = static_cast<size_t>(st.st_size);
  if (text.size() < oldSize) text.append(oldSize - text.size(), '\n');
  Step("reserve");
  if (fallocate(fd.Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return errno;
  errno = 0;
  Step("write");
  if (WriteAllAt(fd.Fd, text, 0)) {
    Step("sync");
    if (fsync(fd.Fd) == 0) return fd.Close() ? 0 : LastError();
  }
  const int e = LastError();
  if (readable && WriteAllAt(fd.Fd, backup, 0) && ftruncate(fd.Fd, static_cast<off_t>(backup.size())) == 0)
    IgnoreResult(fsync(fd.Fd));
  return e;
}

std::string FullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  if (!cwd) return path;
  std::string dir(cwd.get());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + path;
}

// Where the folder cannot carry the lock (mode 0311: it can be entered and written, not opened
// for reading), writers take turns on the file itself. The rename gives the name a new file, so
// the lock counts only while the name still leads to the file locked: otherwise try again on the
// new one. Nothing there yet (`missing`): no lock, and the new file then goes in only where the
// name is still free, the write tried again under the lock of whoever came first. 0, or kLocked.
int LockFile(int dirFd, const std::string& name, TFd& held, bool& missing) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StoreLockWaitMs);
  for (;;) {
    int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES)
      fd = openat(dirFd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return 0;  // nothing to lock, or nothing we may: the checks after say why
    TFd file(fd);
    struct stat st {};
    if (fstat(file.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    for (;;) {
      if (flock(file.Fd, LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return 0;
      if (std::chrono::steady_clock::now() >= deadline) return kLocked;
      usleep(10 * 1000);
    }
    struct stat now {};
    if (fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev) {
      held.Fd = file.Fd;
      file.Fd = -1;
      return 0;
    }
    if (std::chrono::steady_clock::now() >= deadline) return kLocked;
  }
}

std::string ReadError(int error, size_t maxSize, bool withCap) {
  if (error == EFBIG && withCap) return Reason(EFBIG) + " (more than " + std::to_string(maxSize) + " bytes)";
  return Reason(error);
}

// The read both readers share, of a file opened already.
TReadResult ReadOpened(int fd, size_t maxSize, bool withCap) {
  TReadResult result;
  struct stat st {};
  if (fstat(fd, &st) != 0) return {TReadState::Refused, {}, Reason(errno)};
  if (!S_ISREG(st.st_mode)) return {TReadState::Refused, {}, Reason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular)};
  // A sparse file's size is what it claims, which is what counts against the cap.
  if (static_cast<uint64_t>(st.st_size) > maxSize) return {TReadState::Refused, {}, ReadError(EFBIG, maxSize, withCap)};
  if (!ReadCapped(fd, maxSize, result.Text)) return {TReadState::Refused, {}, ReadError(errno, maxSize, withCap)};
  result.State = TReadState::Loaded;
  return result;
}

TReadResult OpenError(int error) {
  if (error == ENOENT) return {TReadState::Missing, {}, Reason(ENOENT)};
  // Mode 0200 or 000: nothing to read, but a kept file may still be written anew.
  if (error == EACCES) return {TReadState::Unreadable, {}, Reason(EACCES)};
  return {TReadState::Refused, {}, Reason(error == ELOOP ? kForeignLink : error)};  // ELOOP: a link appeared meanwhile
}

}  // namespace

TReadResult ReadFileCapped(const std::string& path, size_t maxSize) {
  // Looked at before it is opened, so no device is ever opened; looked at again once open, for
  // what was put in its place meanwhile.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return OpenError(errno);
  if (!S_ISREG(st.st_mode)) return {TReadState::Refused, {}, Reason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular)};
  // Non-blocking, so a pipe put in the file's place cannot hold the game up.
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Fd < 0) return OpenError(errno);
  return ReadOpened(fd.Fd, maxSize, true);
}

TReadResult ReadKept(const std::string& path, size_t maxSize) {
  const TResolved resolved = Resolve(path);
  const int linkError = resolved.Error ? resolved.Error : FolderLinksError(DirectoryOf(resolved.Path));
  if (linkError) return {TReadState::Refused, {}, Reason(linkError)};
  struct stat st {};
  if (lstat(resolved.Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    return {TReadState::Refused, {}, Reason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular)};
  TFd fd(open(resolved.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Fd < 0) return OpenError(errno);
  return ReadOpened(fd.Fd, maxSize, false);
}

void UpdateKept(const std::string& path, const TKeepRules& rules, const std::function<std::string()>& produce) {
  const TResolved resolved = Resolve(path);
  if (resolved.Error) KeepFail(path, Reason(resolved.Error));
  const std::string& target = resolved.Path;
  const std::string dir = DirectoryOf(target);
  const std::string name = NameOf(target);
  // Checked before any folder is made, so none is made in another user's folder either.
  if (const int e = FolderLinksError(dir)) KeepFail(path, Reason(e));
  if (rules.MakeFolders)
    if (const int e = MakeFolders(dir)) KeepFail(path, Reason(e));
  bool lockable = true;
  TFd dirFd(OpenFolder(dir, lockable));
  if (dirFd.Fd < 0) KeepFail(path, Reason(errno == ELOOP ? kForeignLink : errno));
  Step("lock");
  if (lockable)
    if (const int e = LockFolder(dirFd.Fd)) KeepFail(path, Reason(e));
  for (int round = 0;; ++round) {
    TFd fileLock(-1);
    bool missing = false;
    if (!lockable)
      if (const int e = LockFile(dirFd.Fd, name, fileLock, missing)) KeepFail(path, Reason(e));
    // Read again under the lock by `produce`, so what another writer put there just before is
    // what changes.
    const std::string text = produce();
    if (text.size() > rules.MaxSize) KeepFail(path, Reason(EFBIG));
    struct stat st {};
    const bool exists = fstatat(dirFd.Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) KeepFail(path, Reason(errno));
    if (exists) {
      if (S_ISDIR(st.st_mode)) KeepFail(path, Reason(EISDIR));
      if (S_ISLNK(st.st_mode)) KeepFail(path, Reason(kForeignLink));  // appeared since it was resolved
      if (!S_ISREG(st.st_mode)) KeepFail(path, Reason(kNotRegular));
      if (const int e = WriteError(dirFd.Fd, name)) KeepFail(path, Reason(e));
    }
    // Unlocked, a new file may only take a name still free: another writer that came first has
    // its file there then (maybe since `produce` read), and the write is made again over it.
    const bool fresh = !lockable && missing;
    if (fresh && exists) {
      if (round < 8) continue;
      KeepFail(path, Reason(kLocked));
    }
    int e = ReplaceAtomically(dirFd.Fd, name, exists ? &st : nullptr, text, fresh);
    if (e == 0) return;
    if (fresh && e == EEXIST && round < 8) continue;
    if (exists && rules.RewriteInPlace && (e == EACCES || e == EPERM || e == EROFS)) {
      e = RewriteInPlace(dirFd.Fd, name, text, rules.MaxSize);
      if (e == 0) return;
    }
    KeepFail(path, Reason(e));
  }
}

bool CreateKept(const std::string& path, std::string_view text, bool secret) {
  const std::string dir = DirectoryOf(path);
  const std::string name = NameOf(path);
  if (const int e = FolderLinksError(dir)) KeepFail(path, Reason(e));
  if (const int e = MakeFolders(dir)) KeepFail(path, Reason(e));
  bool lockable = true;
  TFd dirFd(OpenFolder(dir, lockable));
  if (dirFd.Fd < 0) KeepFail(path, Reason(errno == ELOOP ? kForeignLink : errno));
  const int e = ReplaceAtomically(dirFd.Fd, name, nullptr, text, true, secret);
  if (e == EEXIST) return false;
  if (e != 0) KeepFail(path, Reason(e));
  return true;
}

namespace {

// A file of this user's alone, reached by its name in the folder and no link.
bool OwnLoneFile(int dirFd, const std::string& name, std::string& reason) {
  struct stat st {};
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    reason = Reason(errno);
    return false;
  }
  const int e = S_ISLNK(st.st_mode)      ? kForeignLink
                : !S_ISREG(st.st_mode)   ? kNotRegular
                : st.st_uid != geteuid() ? kNotOurs
                : st.st_nlink != 1       ? kManyLinks
                                         : 0;
  if (e == kForeignLink)
    reason = "Symbolic link";
  else if (e != 0)
    reason = Reason(e);
  return e == 0;
}

bool PlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

bool RemoveKept(const std::string& dir, const std::string& name, std::string& reason) {
  if (!PlainName(name)) {
    reason = "Not a file name of the folder's own";
    return false;
  }
  if (const int e = FolderLinksError(dir)) {
    reason = Reason(e);
    return false;
  }
  bool lockable = true;
  TFd dirFd(OpenFolder(dir, lockable));
  if (dirFd.Fd < 0) {
    reason = Reason(errno == ELOOP ? kForeignLink : errno);
    return false;
  }
  if (!OwnLoneFile(dirFd.Fd, name, reason)) return false;
  if (unlinkat(dirFd.Fd, name.c_str(), 0) != 0) {
    reason = Reason(errno);
    return false;
  }
  return true;
}

void RemoveLeftovers(const std::string& path) {
  const TResolved resolved = Resolve(path);
  if (resolved.Error) return;
  const std::string dir = DirectoryOf(resolved.Path);
  const std::string name = NameOf(resolved.Path);
  if (FolderLinksError(dir)) return;
  bool lockable = true;
  TFd dirFd(OpenFolder(dir, lockable));
  if (dirFd.Fd < 0) return;
  // Under the lock no write is under way. Without one, only what is old enough that no write of
  // a running copy can still be making it.
  if (lockable && LockFolder(dirFd.Fd) != 0) return;
  const auto stale = [&](const std::string& leftover) {
    struct stat st {};
    if (fstatat(dirFd.Fd, leftover.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return lockable || st.st_mtime + 60 < time(nullptr);
  };
  std::string ignored;
  const std::string plain = "." + name + ".tmp";
  if (stale(plain) && OwnLoneFile(dirFd.Fd, plain, ignored)) unlinkat(dirFd.Fd, plain.c_str(), 0);
  // ".<name>.<pid>.tmp", of a process that is gone.
  if (!lockable) return;
  const int listFd = openat(dirFd.Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  struct TCloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, TCloseDir> list(fdopendir(listFd));
  if (!list) {
    close(listFd);
    return;
  }
  const std::string head = "." + name + ".";
  while (const dirent* entry = readdir(list.get())) {
    const std::string leftover = entry->d_name;
    if (leftover.size() <= head.size() + 4 || leftover.compare(0, head.size(), head) != 0 ||
        leftover.compare(leftover.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string pid = leftover.substr(head.size(), leftover.size() - head.size() - 4);
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
    if (kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH) continue;
    if (OwnLoneFile(dirFd.Fd, leftover, ignored)) unlinkat(dirFd.Fd, leftover.c_str(), 0);
  }
}

bool KeptFileUsable(const std::string& path, size_t maxSize) {
  const TResolved resolved = Resolve(path);
  // Someone else's link counts as usable, so that its write fails with its own error.
  if (resolved.Error == kForeignLink) return true;
  if (resolved.Error) return false;
  const std::string dir = DirectoryOf(resolved.Path);
  if (FolderLinksError(dir)) return true;
  struct stat st {};
  if (lstat(resolved.Path.c_str(), &st) != 0) return errno == ENOENT && FolderTakesFiles(dir);
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxSize || WriteError(AT_FDCWD, resolved.Path) != 0)
    return false;
  // Where it could only be written through, it must be this user's one name for the file.
  return Replaceable(dir, st) || (st.st_uid == geteuid() && st.st_nlink == 1);
}

void KeepFail(const std::string& path, const std::string& reason) {
  throw EStoreException("Unable to write to " + FullPath(path) + ": " + reason);
}

void SetStoreStepHook(TStoreStepHook hook) { gStepHook = hook; }
