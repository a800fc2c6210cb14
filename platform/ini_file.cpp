// The settings file's reader and writer.
#include "ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// For calls whose failure changes nothing we could act on.
void IgnoreResult(int) {}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of the text: [begin, end) without its break; next is where the following line starts.
// "\r\n", "\n" and a lone "\r" all end a line.
struct TLine {
  size_t Begin;
  size_t End;
  size_t Next;
  bool HasBreak() const { return Next > End; }
};

class TLineCursor {
 public:
  explicit TLineCursor(std::string_view text)
      : text_(text), pos_(text.substr(0, kBom.size()) == kBom ? kBom.size() : 0) {}

  bool Next(TLine& line) {
    if (pos_ >= text_.size()) return false;
    size_t e = pos_;
    while (e < text_.size() && text_[e] != '\n' && text_[e] != '\r') ++e;
    size_t next = e;
    if (next < text_.size()) next += (text_[next] == '\r' && next + 1 < text_.size() && text_[next + 1] == '\n') ? 2 : 1;
    line = {pos_, e, next};
    pos_ = next;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_;
};

// Where a key's value sits, or where a new key line would go.
struct TKeySpot {
  bool Found = false;
  size_t ValueBegin = 0;
  size_t ValueEnd = 0;
  bool SectionFound = false;
  size_t InsertAt = 0;
  bool InsertNeedsBreak = false;
};

TKeySpot Locate(std::string_view text, std::string_view section, std::string_view key) {
  TKeySpot spot;
  bool inSection = false;
  bool inFirstSection = false;  // new keys go to the end of the first section of the name
  TLineCursor cursor(text);
  TLine line;
  while (cursor.Next(line)) {
    const std::string_view raw = text.substr(line.Begin, line.End - line.Begin);
    size_t lead = 0;
    while (lead < raw.size() && IsBlank(raw[lead])) ++lead;
    const std::string_view t = Trim(raw);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      const size_t close = t.find(']');
      if (close == std::string_view::npos) continue;
      inFirstSection = false;
      inSection = SameName(Trim(t.substr(1, close - 1)), section);
      if (inSection && !spot.SectionFound) {
        spot.SectionFound = true;
        inFirstSection = true;
        spot.InsertAt = line.Next;
        spot.InsertNeedsBreak = !line.HasBreak();
      }
      continue;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    if (inFirstSection) {
      spot.InsertAt = line.Next;
      spot.InsertNeedsBreak = !line.HasBreak();
    }
    if (!inSection || !SameName(Trim(t.substr(0, eq)), key)) continue;
    const size_t tBegin = line.Begin + lead;
    size_t vb = tBegin + eq + 1;
    const size_t ve = tBegin + t.size();
    while (vb < ve && IsBlank(text[vb])) ++vb;
    spot.Found = true;
    spot.ValueBegin = vb;
    spot.ValueEnd = ve;
    return spot;
  }
  return spot;
}

// New lines follow the file's own line ends.
std::string_view LineBreakOf(std::string_view text) {
  const size_t p = text.find_first_of("\r\n");
  if (p == std::string_view::npos || text[p] == '\n') return "\n";
  return p + 1 < text.size() && text[p + 1] == '\n' ? "\r\n" : "\r";
}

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
constexpr int kForeignLink = -1;   // a link someone else owns
constexpr int kNotRegular = -2;
constexpr int kNotOurs = -3;       // a file of another user's that would be written through
constexpr int kManyLinks = -4;     // a file with another name too, that would be written through
constexpr int kLocked = -5;        // another program held the writers' lock for too long
constexpr int kMaxLinks = 40;      // as the kernel's own limit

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

TIniStepHook gStepHook = nullptr;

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

bool FolderTakesFiles(const std::string& dir) {
  return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(IniLockWaitMs);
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
int CreateTemporary(int dirFd, const std::string& name, std::string& tmp) {
  for (int attempt = 0; attempt < 4; ++attempt) {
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
    if (attempt == 0) attempt = 1;  // not ours to remove: on to the name of our own
  }
  errno = EEXIST;
  return -1;
}

// 0 when the new text is in place; otherwise the reason, with the old file untouched and the
// temporary file gone again.
int ReplaceAtomically(int dirFd, const std::string& name, const struct stat* old, std::string_view text) {
  std::string tmp;
  Step("create");
  TFd fd(CreateTemporary(dirFd, name, tmp));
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
  ok = ok && fchmod(fd.Fd, old ? old->st_mode & 07777 : NewFileMode()) == 0;
  // Still our file by that name, which only someone who may rename in the folder could change.
  struct stat mine {}, there {};
  if (ok && !(fstat(fd.Fd, &mine) == 0 && fstatat(dirFd, tmp.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
              mine.st_ino == there.st_ino && mine.st_dev == there.st_dev))
    return EBUSY;  // the name is theirs now: nothing of ours to remove
  Step("rename");
  ok = ok && renameat(dirFd, tmp.c_str(), dirFd, name.c_str()) == 0;
  if (!ok) {
    const int e = LastError();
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
int RewriteInPlace(int dirFd, const std::string& name, std::string text) {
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
  if (readable && !ReadCapped(fd.Fd, IniMaxFileSize, backup)) return errno;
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

}  // namespace

bool IniParseInteger(std::string_view value, int32_t& result) {
  const std::string_view v = Trim(value);
  if (v.empty()) return false;
  std::string_view hex;
  bool isHex = false;
  if (v[0] == '$') {
    isHex = true;
    hex = v.substr(1);
  } else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    isHex = true;
    hex = v.substr(2);
  }
  if (isHex) {
    if (hex.empty()) return false;
    uint64_t x = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      x = x * 16 + static_cast<uint64_t>(d);
      if (x > 0xFFFFFFFFu) return false;
    }
    result = static_cast<int32_t>(static_cast<uint32_t>(x));
    return true;
  }
  size_t i = 0;
  const bool negative = v[0] == '-';
  if (v[0] == '+' || v[0] == '-') i = 1;
  if (i == v.size()) return false;
  int64_t x = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    x = x * 10 + (v[i] - '0');
    if (x > int64_t{INT32_MAX} + 1) return false;
  }
  if (!negative && x > INT32_MAX) return false;
  result = static_cast<int32_t>(negative ? -x : x);
  return true;
}

TIniFile::TLoad TIniFile::Load(const std::string& path, std::string& refusal) {
  text_.clear();
  const TResolved resolved = Resolve(path);
  const int linkError = resolved.Error ? resolved.Error : FolderLinksError(DirectoryOf(resolved.Path));
  if (linkError) {
    refusal = Reason(linkError);
    return TLoad::Refused;
  }
  // Non-blocking, so a pipe in the file's place cannot hold the game up; it is refused below.
  TFd fd(open(resolved.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Fd < 0) {
    if (errno == ENOENT) return TLoad::Missing;
    // Mode 0200 or 000: no settings to read, but the close may still write new ones.
    if (errno == EACCES) return TLoad::Unreadable;
    refusal = Reason(errno == ELOOP ? kForeignLink : errno);  // ELOOP: a link appeared meanwhile
    return TLoad::Refused;
  }
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0) {
    refusal = Reason(errno);
    return TLoad::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    refusal = Reason(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular);
    return TLoad::Refused;
  }
  if (static_cast<uint64_t>(st.st_size) > IniMaxFileSize || !ReadCapped(fd.Fd, IniMaxFileSize, text_)) {
    refusal = Reason(static_cast<uint64_t>(st.st_size) > IniMaxFileSize ? EFBIG : errno);
    text_.clear();
    return TLoad::Refused;
  }
  return TLoad::Loaded;
}

void TIniFile::Reload() {
  load_ = Load(fileName_, refusal_);
  if (load_ != TLoad::Missing || readFrom_.empty()) return;
  std::string ignored;
  if (Load(readFrom_, ignored) != TLoad::Loaded) text_.clear();
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) { Reload(); }

TIniFile::TIniFile(std::string fileName, std::string readFrom)
    : fileName_(std::move(fileName)), readFrom_(std::move(readFrom)) {
  Reload();
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const TKeySpot spot = Locate(text_, section, key);
  if (!spot.Found) return def;
  int32_t value = 0;
  return IniParseInteger(std::string_view(text_).substr(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin), value)
             ? value
             : def;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
  const TKeySpot spot = Locate(text_, section, key);
  return spot.Found ? text_.substr(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin) : def;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text(value);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const TKeySpot spot = Locate(text_, section, key);
  if (spot.Found) {
    text_.replace(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin, text);
    return;
  }
  const std::string eol(LineBreakOf(text_));
  std::string add;
  if (spot.SectionFound) {
    if (spot.InsertNeedsBreak) add += eol;
    add.append(key).append("=").append(text).append(eol);
    text_.insert(spot.InsertAt, add);
    return;
  }
  const size_t start = std::string_view(text_).substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  if (text_.size() > start) {
    if (text_.back() != '\n' && text_.back() != '\r') add += eol;
    add += eol;
  }
  add.append("[").append(section).append("]").append(eol);
  add.append(key).append("=").append(text).append(eol);
  text_ += add;
}

void TIniFile::UpdateFile() { Save(nullptr); }

void TIniFile::Update(const std::function<void(TIniFile&)>& change) { Save(&change); }

void TIniFile::Save(const std::function<void(TIniFile&)>* change) {
  const TResolved resolved = Resolve(fileName_);
  if (resolved.Error) Fail(Reason(resolved.Error));
  const std::string& target = resolved.Path;
  const std::string dir = DirectoryOf(target);
  const std::string name = NameOf(target);
  // Checked before any folder is made, so none is made in another user's folder either.
  if (const int e = FolderLinksError(dir)) Fail(Reason(e));
  if (const int e = MakeFolders(dir)) Fail(Reason(e));
  bool lockable = true;
  TFd dirFd(OpenFolder(dir, lockable));
  if (dirFd.Fd < 0) Fail(Reason(errno == ELOOP ? kForeignLink : errno));
  Step("lock");
  if (lockable)
    if (const int e = LockFolder(dirFd.Fd)) Fail(Reason(e));
  // Read again under the lock, so what another writer put there just before is what changes.
  if (change) {
    Reload();
    (*change)(*this);
  }
  // A file we could not read whole is left alone rather than replaced by a part of it.
  if (load_ == TLoad::Refused) Fail(refusal_);
  if (text_.size() > IniMaxFileSize) Fail(Reason(EFBIG));
  struct stat st {};
  const bool exists = fstatat(dirFd.Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) Fail(Reason(errno));
  if (exists) {
    if (S_ISDIR(st.st_mode)) Fail(Reason(EISDIR));
    if (S_ISLNK(st.st_mode)) Fail(Reason(kForeignLink));  // appeared since it was resolved
    if (!S_ISREG(st.st_mode)) Fail(Reason(kNotRegular));
    if (const int e = WriteError(dirFd.Fd, name)) Fail(Reason(e));
  }
  int e = ReplaceAtomically(dirFd.Fd, name, exists ? &st : nullptr, text_);
  if (e == 0) return;
  if (exists && (e == EACCES || e == EPERM || e == EROFS)) {
    e = RewriteInPlace(dirFd.Fd, name, text_);
    if (e == 0) return;
  }
  Fail(Reason(e));
}

bool IniFileUsable(const std::string& path) {
  const TResolved resolved = Resolve(path);
  // Someone else's link counts as usable, so that its write fails with its own error.
  if (resolved.Error == kForeignLink) return true;
  if (resolved.Error) return false;
  const std::string dir = DirectoryOf(resolved.Path);
  if (FolderLinksError(dir)) return true;
  struct stat st {};
  if (lstat(resolved.Path.c_str(), &st) != 0) return errno == ENOENT && FolderTakesFiles(dir);
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > IniMaxFileSize ||
      WriteError(AT_FDCWD, resolved.Path) != 0)
    return false;
  // Where it could only be written through, it must be this user's one name for the file.
  return Replaceable(dir, st) || (st.st_uid == geteuid() && st.st_nlink == 1);
}

void SetIniStepHook(TIniStepHook hook) { gStepHook = hook; }

void TIniFile::Fail(const std::string& reason) const {
  throw EIniFileException("Unable to write to " + FullPath(fileName_) + ": " + reason);
}
