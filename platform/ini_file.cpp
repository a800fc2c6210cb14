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

constexpr const char* kForeignLink = "Symbolic link owned by another user";
constexpr const char* kNotRegular = "Not a regular file";
constexpr int kMaxLinks = 40;  // as the kernel's own limit

std::string Reason(int error) { return std::strerror(error); }

// Where the system last failed; a call that "fails" without setting errno still names a cause.
int LastError() { return errno != 0 ? errno : EIO; }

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

// The path at the end of the user's own links: a link someone else owns stops the walk, since
// whoever can write into a folder could otherwise point our writes at any file of ours.
struct TResolved {
  std::string Path;
  int Error = 0;  // other than "nothing there"
  bool Foreign = false;
};

TResolved Resolve(std::string path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return {path};
      return {path, errno};
    }
    if (!S_ISLNK(st.st_mode)) return {path};
    if (st.st_uid != geteuid()) return {path, 0, true};
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return {path, errno};
    if (static_cast<size_t>(n) >= target.size()) return {path, ENAMETOOLONG};  // it grew meanwhile
    target.resize(static_cast<size_t>(n));
    path = !target.empty() && target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return {path, ELOOP};
}

// 0 when this user may write the file as it stands (modes, access lists, a read-only mount).
int WriteError(const std::string& path) {
  TFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  return fd.Fd >= 0 ? 0 : errno;
}

bool FolderTakesFiles(const std::string& dir) {
  return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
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

// The one temporary file of `target`, held under a lock so that two copies of the game never
// write into the same one. A file left there by a crash, or anything else in its place, is
// taken over or removed. Returns the open file, or -1 with errno set.
int OpenTemporary(const std::string& tmp) {
  // Each lost turn is a writer that finished; only a storm of them keeps us waiting this long.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = open(tmp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0) {
      const int e = errno;
      if (e == EACCES || e == EPERM) {
        // Another user's: still being written by a copy of the game they run, or left by a crash.
        TFd probe(open(tmp.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
        if (probe.Fd >= 0 && flock(probe.Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
          usleep(10 * 1000);
          continue;
        }
      }
      // A link or somebody else's file in its place: not ours to write into, but ours to remove.
      if ((e == ELOOP || e == EACCES || e == EPERM) && unlink(tmp.c_str()) == 0) continue;
      errno = e;
      return -1;
    }
    TFd held(fd);
    struct stat mine {};
    if (fstat(fd, &mine) != 0) return -1;
    if (!S_ISREG(mine.st_mode)) {
      if (unlink(tmp.c_str()) != 0) return -1;
      continue;
    }
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return -1;
    // The writer before us may have renamed this very file into place while we waited.
    struct stat there {};
    if (lstat(tmp.c_str(), &there) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino) {
      held.Fd = -1;
      return fd;
    }
  }
  errno = EBUSY;
  return -1;
}

// 0 when the new text is in place; otherwise the reason, with the old file untouched and the
// temporary file gone again.
int ReplaceAtomically(const std::string& target, const struct stat* old, std::string_view text) {
  const std::string dir = DirectoryOf(target);
  const std::string tmp = dir + "/." + NameOf(target) + ".tmp";
  const int raw = OpenTemporary(tmp);
  if (raw < 0) return LastError();
  TFd fd(raw);
  errno = 0;
  // The owner can only be kept where we are allowed to give files away; the mode always.
  if (old) IgnoreResult(fchown(fd.Fd, old->st_uid, old->st_gid));
  bool ok = fchmod(fd.Fd, old ? old->st_mode & 07777 : NewFileMode()) == 0;
  ok = ok && ftruncate(fd.Fd, 0) == 0 && WriteAllAt(fd.Fd, text, 0) && fsync(fd.Fd) == 0;
  // Still under the lock; and still our file by that name, which only a writer of another user
  // who took it for a crash's leftover could have changed.
  struct stat mine {}, there {};
  if (ok && !(fstat(fd.Fd, &mine) == 0 && lstat(tmp.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
              mine.st_dev == there.st_dev))
    return EBUSY;  // the name is theirs now: nothing of ours to remove
  ok = ok && rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int e = LastError();
    unlink(tmp.c_str());
    return e;
  }
  IgnoreResult(fd.Close() ? 0 : -1);  // the data was synced before the rename
  TFd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Fd >= 0) IgnoreResult(fsync(dirFd.Fd));  // the rename has happened; this only hastens it to disk
  return 0;
}

// Second best, for a folder that takes no new files: the space is reserved first so the
// overwrite cannot run out of room half way, a failed write puts the old bytes back, and the
// file never gets shorter, so a crash between the write and the truncation leaves no old tail.
int RewriteInPlace(const std::string& target, std::string text) {
  bool readable = true;
  TFd fd(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Fd < 0 && errno == EACCES) {
    readable = false;  // written all the same; there is nothing of it we could have kept
    fd.Fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  }
  if (fd.Fd < 0) return errno;
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  std::string backup;
  if (readable && !ReadCapped(fd.Fd, IniMaxFileSize, backup)) return errno;
  const size_t oldSize = static_cast<size_t>(st.st_size);
  if (text.size() < oldSize) text.append(oldSize - text.size(), '\n');
  if (fallocate(fd.Fd, 0, 0, static_cast<off_t>(text.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
    const int e = errno;
    IgnoreResult(ftruncate(fd.Fd, static_cast<off_t>(oldSize)));
    return e;
  }
  errno = 0;
  if (WriteAllAt(fd.Fd, text, 0) && ftruncate(fd.Fd, static_cast<off_t>(text.size())) == 0 && fsync(fd.Fd) == 0)
    return fd.Close() ? 0 : LastError();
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
  if (resolved.Foreign) {
    refusal = kForeignLink;
    return TLoad::Refused;
  }
  if (resolved.Error) {
    refusal = Reason(resolved.Error);
    return TLoad::Refused;
  }
  // Non-blocking, so a pipe in the file's place cannot hold the game up; it is refused below.
  TFd fd(open(resolved.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Fd < 0) {
    if (errno == ENOENT) return TLoad::Missing;
    // Mode 0200 or 000: no settings to read, but the close may still write new ones.
    if (errno == EACCES) return TLoad::Unreadable;
    refusal = errno == ELOOP ? kForeignLink : Reason(errno);  // ELOOP: a link appeared meanwhile
    return TLoad::Refused;
  }
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0) {
    refusal = Reason(errno);
    return TLoad::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    refusal = S_ISDIR(st.st_mode) ? Reason(EISDIR) : kNotRegular;
    return TLoad::Refused;
  }
  if (static_cast<uint64_t>(st.st_size) > IniMaxFileSize || !ReadCapped(fd.Fd, IniMaxFileSize, text_)) {
    refusal = Reason(static_cast<uint64_t>(st.st_size) > IniMaxFileSize ? EFBIG : errno);
    text_.clear();
    return TLoad::Refused;
  }
  return TLoad::Loaded;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) { load_ = Load(fileName_, refusal_); }

TIniFile::TIniFile(std::string fileName, const std::string& readFrom) : TIniFile(std::move(fileName)) {
  if (load_ != TLoad::Missing || readFrom.empty()) return;
  std::string ignored;
  if (Load(readFrom, ignored) != TLoad::Loaded) text_.clear();
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const TKeySpot spot = Locate(text_, section, key);
  if (!spot.Found) return def;
  int32_t value = 0;
  return IniParseInteger(std::string_view(text_).substr(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin), value)
             ? value
             : def;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  const std::string number = std::to_string(value);
  const TKeySpot spot = Locate(text_, section, key);
  if (spot.Found) {
    text_.replace(spot.ValueBegin, spot.ValueEnd - spot.ValueBegin, number);
    return;
  }
  const std::string eol(LineBreakOf(text_));
  std::string add;
  if (spot.SectionFound) {
    if (spot.InsertNeedsBreak) add += eol;
    add.append(key).append("=").append(number).append(eol);
    text_.insert(spot.InsertAt, add);
    return;
  }
  const size_t start = std::string_view(text_).substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  if (text_.size() > start) {
    if (text_.back() != '\n' && text_.back() != '\r') add += eol;
    add += eol;
  }
  add.append("[").append(section).append("]").append(eol);
  add.append(key).append("=").append(number).append(eol);
  text_ += add;
}

void TIniFile::UpdateFile() {
  // A file we could not read whole is left alone rather than replaced by a part of it.
  if (load_ == TLoad::Refused) Fail(refusal_);
  if (text_.size() > IniMaxFileSize) Fail(Reason(EFBIG));
  const TResolved resolved = Resolve(fileName_);
  if (resolved.Foreign) Fail(kForeignLink);
  if (resolved.Error) Fail(Reason(resolved.Error));
  const std::string& target = resolved.Path;
  if (const int e = MakeFolders(DirectoryOf(target))) Fail(Reason(e));
  struct stat st {};
  const bool exists = lstat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) Fail(Reason(errno));
  if (exists) {
    if (S_ISDIR(st.st_mode)) Fail(Reason(EISDIR));
    if (!S_ISREG(st.st_mode)) Fail(kNotRegular);
    if (const int e = WriteError(target)) Fail(Reason(e));
  }
  int e = ReplaceAtomically(target, exists ? &st : nullptr, text_);
  if (e == 0) return;
  if (exists && (e == EACCES || e == EPERM || e == EROFS)) {
    e = RewriteInPlace(target, text_);
    if (e == 0) return;
  }
  Fail(Reason(e));
}

bool IniFileUsable(const std::string& path) {
  const TResolved resolved = Resolve(path);
  if (resolved.Foreign) return true;
  if (resolved.Error) return false;
  struct stat st {};
  if (lstat(resolved.Path.c_str(), &st) != 0)
    return errno == ENOENT && FolderTakesFiles(DirectoryOf(resolved.Path));
  return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= IniMaxFileSize &&
         WriteError(resolved.Path) == 0;
}

void TIniFile::Fail(const std::string& reason) const {
  throw EIniFileException("Unable to write to " + FullPath(fileName_) + ": " + reason);
}
