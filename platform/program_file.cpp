// The running program's own file, as the kernel names it, and the user's settings folder.
#include "program_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

std::string ProgramFilePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) throw std::runtime_error(std::string("Cannot find the program file: ") + std::strerror(errno));
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);  // the path may have been cut short
  }
}

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// $<xdgName> when absolute, else <home><fallback>.
std::string UserDir(const char* xdgName, const char* fallback) {
  if (std::string xdg = AbsoluteEnv(xdgName); !xdg.empty()) return WithoutTrailingSlashes(xdg);
  std::string home = AbsoluteEnv("HOME");
  if (home.empty()) {
    std::vector<char> buffer(16 * 1024);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  home = WithoutTrailingSlashes(home);
  return (home == "/" ? "" : home) + fallback;
}

}  // namespace

std::string UserConfigDir() { return UserDir("XDG_CONFIG_HOME", "/.config"); }

std::string UserDataDir() { return UserDir("XDG_DATA_HOME", "/.local/share"); }

std::string UserFullName() {
  std::vector<char> buffer(16 * 1024);
  passwd entry {};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  // The account's "full name" is the comments field up to its first comma.
  std::string name = found->pw_gecos ? found->pw_gecos : "";
  name = name.substr(0, name.find(','));
  return name.empty() && found->pw_name ? found->pw_name : name;
}
