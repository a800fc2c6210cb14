// The user's folders and where each kept file goes.
#include "folders.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "ini_file.h"

namespace {

// Works out paths from the environment, the user database and the program's folder; no file or
// folder is made here. SettingsFileFor chooses the settings' place first, and HallFilesFor takes
// that result, so the hall follows the settings wherever they went. An empty string means "not
// known" throughout, and callers test for it before they build on it.
constexpr const char* kUserFolder = "zumbrax";

std::string AbsoluteEnv(const char* name) {
  // A relative value counts as unset: "conf" gives an empty string, so UserDir goes on to the home
  // folder.
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// Stops at one character, so "/" stays the root while "/data//" becomes "/data".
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
    passwd entry{};
    passwd* found = nullptr;
    // The call also returns 0 when the user has no entry, so `found` is tested too. pw_dir points
    // into `buffer`, hence the copy into `home` before the buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  home = WithoutTrailingSlashes(home);
  // A home of "/" is dropped, giving "/.config" rather than "//.config".
  return (home == "/" ? "" : home) + fallback;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // For a file in the root this is empty, and the caller's "/" then makes the path right again.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A path the system cannot name cannot be opened either; the hall's replays beside it would be
// longer still.
bool TooLongToKeep(const std::string& programDir) {
  return programDir.empty() ||
         programDir.size() + sizeof "/replays/0000-00-00-000000-00000000-00.zumbrax-replay" >= PATH_MAX;
}

}  // namespace

std::string UserConfigDir() { return UserDir("XDG_CONFIG_HOME", "/.config"); }

std::string UserDataDir() { return UserDir("XDG_DATA_HOME", "/.local/share"); }

#ifdef __EMSCRIPTEN__
std::string UserFullName() { return {}; }  // a page knows no account
#else
std::string UserFullName() {
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  // The account's "full name" is the comments field up to its first comma.
  std::string name = found->pw_gecos ? found->pw_gecos : "";
  // Without a comma, find gives npos and the whole field stays.
  name = name.substr(0, name.find(','));
  return name.empty() && found->pw_name ? found->pw_name : name;
}
#endif

TSettingsFile SettingsFileFor(const std::string& programDir, bool installed) {
  const std::string beside = programDir + SettingsFileName;
  const bool tooLong = TooLongToKeep(programDir);
  // The length is tested first, so a path that cannot be opened is never probed.
  if (!installed && !tooLong && IniFileUsable(beside)) return {beside, {}};
  const std::string config = UserConfigDir();
  if (config.empty()) return {beside, {}};  // nowhere else to go; the write will say why
  // With too long a path the file beside the program could not be read either, so no ReadFrom is
  // given.
  return {config + "/" + kUserFolder + "/" + SettingsFileName, tooLong ? std::string() : beside};
}

std::string SettingsFileNote(const std::string& programDir, bool installed) {
  if (installed || !TooLongToKeep(programDir) || UserConfigDir().empty()) return {};
  return "The game's folder has too long a path to keep the settings beside it: they are kept in " +
         SettingsFileFor(programDir, installed).Path + ".";
}

THallFiles HallFilesFor(const TSettingsFile& settings, bool installed) {
  const std::string folder = FolderOf(settings.Path);
  THallFiles files{folder + "/" + HallFileName, folder + "/replays"};
  // Only the replays move; the hall's own file stays beside the settings. With no data folder
  // known, the replays stay there too.
  if (installed) {
    const std::string data = UserDataDir();
    if (!data.empty()) files.ReplayDir = data + "/zumbrax/replays";
  }
  return files;
}
