// The settings file's reader and writer.
#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most `cap` bytes; false when there is more or the read fails.
bool ReadCapped(int fd, size_t cap, std::string& out) {
  out.clear();
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + static_cast<size_t>(n) > cap) return false;
    out.append(buf, static_cast<size_t>(n));
  }
}

// A link is followed, so the link itself stays and its target gets the new text.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsWritable(const std::string& path) {
  TFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  return fd.Fd >= 0;
}

// False leaves the old file untouched; the temporary file is gone again.
bool ReplaceAtomically(const std::string& target, const struct stat* old, std::string_view text) {
  static std::atomic<unsigned> counter{0};
  const std::string dir = DirectoryOf(target);
  const std::string base = target.substr(target.rfind('/') + 1);  // npos + 1 == 0
  std::string tmp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    tmp = dir + "/." + base + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
    raw = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (raw < 0 && errno != EEXIST) return false;
  }
  if (raw < 0) return false;
  TFd fd(raw);
  bool ok = true;
  if (old) {
    // The owner can only be kept where we are allowed to give files away; the mode always.
    IgnoreResult(fchown(fd.Fd, old->st_uid, old->st_gid));
    ok = fchmod(fd.Fd, old->st_mode & 07777) == 0;
  }
  ok = ok && WriteAllAt(fd.Fd, text, 0) && fsync(fd.Fd) == 0;
  ok = fd.Close() && ok;
  ok = ok && rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  TFd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Fd >= 0) IgnoreResult(fsync(dirFd.Fd));  // the rename has happened; this only hastens it to disk
  return true;
}

// Second best, for a directory that takes no new files: the space is reserved first so the
// overwrite cannot run out of room half way, and a failed write puts the old bytes back.
bool RewriteInPlace(const std::string& target, std::string_view text) {
  TFd fd(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (fd.Fd < 0) return false;
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string backup;
  if (!ReadCapped(fd.Fd, IniMaxFileSize, backup)) return false;
  if (fallocate(fd.Fd, 0, 0, static_cast<off_t>(text.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
    IgnoreResult(ftruncate(fd.Fd, static_cast<off_t>(backup.size())));
    return false;
  }
  if (WriteAllAt(fd.Fd, text, 0) && ftruncate(fd.Fd, static_cast<off_t>(text.size())) == 0 && fsync(fd.Fd) == 0)
    return fd.Close();
  if (WriteAllAt(fd.Fd, backup, 0) && ftruncate(fd.Fd, static_cast<off_t>(backup.size())) == 0)
    IgnoreResult(fsync(fd.Fd));
  return false;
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

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Non-blocking, so a pipe in the file's place cannot hold the game up; it is refused below.
  TFd fd(open(fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Fd < 0) {
    load_ = errno == ENOENT ? TLoad::Missing : TLoad::Refused;
    return;
  }
  struct stat st {};
  if (fstat(fd.Fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > IniMaxFileSize ||
      !ReadCapped(fd.Fd, IniMaxFileSize, text_)) {
    text_.clear();
    load_ = TLoad::Refused;
    return;
  }
  load_ = TLoad::Loaded;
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
  if (load_ == TLoad::Refused || text_.size() > IniMaxFileSize) Fail();
  const std::string target = ResolveTarget(fileName_);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) Fail();
  if (exists && (!S_ISREG(st.st_mode) || !IsWritable(target))) Fail();
  if (ReplaceAtomically(target, exists ? &st : nullptr, text_)) return;
  if (exists && RewriteInPlace(target, text_)) return;
  Fail();
}

void TIniFile::Fail() const { throw EIniFileException("Unable to write to " + FullPath(fileName_)); }
