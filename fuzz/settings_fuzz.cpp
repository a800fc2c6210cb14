// The settings as the game keeps them, on arbitrary files in arbitrary places: where the file
// goes (beside the program or in the player's own folder, for a portable copy or an installed
// one, with something odd in the file's place), then a quit's write with the merge of the high
// scores. Whatever the input, the write lands where the choice said, the place and zoom read
// back as written (the state too), the high score is the better of ours and the one the file believed, lines of
// other keys stay, the file beside an installed copy is never changed, and nothing is left over.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ini_file.h"
#include "scratch_dir.h"
#include "settings.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "settings_fuzz: %s\n", what);
  abort();
}

std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

void WriteAll(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  Check(f && fwrite(text.data(), 1, text.size(), f) == text.size() && fclose(f) == 0, "scratch file");
}

// Takes `n` bytes from the front of the input, or what there is.
std::string Take(std::string& input, size_t n) {
  std::string part = input.substr(0, std::min(n, input.size()));
  input.erase(0, part.size());
  return part;
}

int32_t Int(std::string& input) {
  const std::string b = Take(input, 4) + std::string(4, '\0');
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

enum TBeside : uint8_t { bMissing, bFile, bFolder, bPipe, bOwnLink, bDanglingOwnLink, bCount };
enum THome : uint8_t { hAbsolute, hRelative, hUnset, hAFile, hCount };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const uint8_t flags = static_cast<uint8_t>(Take(input, 1).append(1, '\0')[0]);
  const auto beside = static_cast<TBeside>(flags % bCount);
  const auto home = static_cast<THome>(flags / bCount % hCount);
  const bool installed = flags & 0x80;
  const bool userFileThere = flags & 0x40;
  TSettings ours;
  ours.Window.Left = Int(input);
  ours.Window.Top = Int(input);
  ours.HiScore = Int(input);
  ours.Window.Zoom = Int(input) % 6;
  ours.Window.State = Int(input) % 4;
  // The rest: the file beside the program, then (after a NUL) the player's own file.
  const size_t split = input.find('\0');
  const std::string besideText = input.substr(0, split);
  const std::string userText = split == std::string::npos ? "" : input.substr(split + 1);

  const std::string root = ScratchDir() + "/run";
  std::error_code ignored;
  fs::remove_all(root, ignored);
  const std::string prog = root + "/prog", config = root + "/config", user = root + "/home";
  for (const std::string& d : {root, prog, user}) Check(mkdir(d.c_str(), 0755) == 0, "scratch folder");
  const std::string besidePath = prog + "/" + SettingsFileName;
  switch (beside) {
    case bFile: WriteAll(besidePath, besideText); break;
    case bFolder: Check(mkdir(besidePath.c_str(), 0755) == 0, "folder in the file's place"); break;
    case bPipe: Check(mkfifo(besidePath.c_str(), 0644) == 0, "pipe in the file's place"); break;
    case bOwnLink:
      WriteAll(user + "/kept.ini", besideText);
      Check(symlink("../home/kept.ini", besidePath.c_str()) == 0, "link");
      break;
    case bDanglingOwnLink: Check(symlink("../home/made.ini", besidePath.c_str()) == 0, "link"); break;
    default: break;
  }
  setenv("HOME", user.c_str(), 1);
  std::string userFolder = config;
  switch (home) {
    case hAbsolute: setenv("XDG_CONFIG_HOME", config.c_str(), 1); break;
    case hRelative:
      setenv("XDG_CONFIG_HOME", "config", 1);
      userFolder = user + "/.config";
      break;
    case hUnset:
      unsetenv("XDG_CONFIG_HOME");
      userFolder = user + "/.config";
      break;
    case hAFile:
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      WriteAll(config, "not a folder");
      break;
    default: break;
  }
  const std::string userPath = userFolder + "/zumbrax/" + SettingsFileName;
  if (userFileThere && home != hAFile) {
    fs::create_directories(userFolder + "/zumbrax", ignored);
    WriteAll(userPath, userText);
  }
  const bool besideReadable = beside == bFile || beside == bOwnLink;  // a pipe would hold the read up
  const std::string besideBefore = besideReadable ? ReadAll(besidePath) : "";

  // Where the file goes.
  const TSettingsFile file = SettingsFileFor(prog + "/", installed);
  const bool besideKeeps = !installed && beside != bFolder && beside != bPipe;
  Check(file.Path == (besideKeeps ? besidePath : userPath), "the settings went to the wrong place");
  Check(file.ReadFrom == (besideKeeps ? "" : besidePath), "read from the wrong file");

  int32_t stored = 0;
  const bool believed = ReadStoredHiScore(file, stored);
  const TSettings before = ReadSettings(file);
  Check(!believed || before.HiScore == stored, "a believed score is not what the start reads");
  const std::string probeKey = "k" + std::to_string(static_cast<unsigned char>(flags));
  const TIniFile old(file.Path, file.ReadFrom);
  const int32_t otherBefore = old.ReadInteger("other", "Left", -123456789);
  const int32_t probeBefore = old.ReadInteger("main", probeKey, -123456789);

  // The quit's write.
  try {
    WriteSettings(file, ours);
  } catch (const EIniFileException& e) {
    // Only where no folder can be made for the player's own file.
    Check(home == hAFile && !besideKeeps, "the write failed");
    const std::string expected = "Unable to write to " + file.Path + ": Not a directory";
    Check(e.what() == expected, "the failure says something else");
    return 0;
  }
  Check(home != hAFile || besideKeeps, "a write through a file succeeded");

  const std::string written = fs::canonical(file.Path, ignored).string();
  const TSettings back = ReadSettings({written, {}});
  Check(back.Window.Left == ours.Window.Left && back.Window.Top == ours.Window.Top, "the place reads otherwise");
  Check(back.Window.Zoom == (ours.Window.Zoom >= MinZoom && ours.Window.Zoom <= MaxZoom ? ours.Window.Zoom : MinZoom),
        "the zoom reads otherwise");
  Check(back.Window.State == (ours.Window.State >= WindowStateNormal && ours.Window.State <= WindowStateFullScreen
                                  ? ours.Window.State
                                  : WindowStateNormal),
        "the window state reads otherwise");
  const int32_t best = believed ? std::max(stored, ours.HiScore) : ours.HiScore;
  Check(back.HiScore == best, "the better high score was not kept");
  const TIniFile now(written);
  Check(now.ReadInteger("other", "Left", -123456789) == otherBefore, "another section's key changed");
  Check(now.ReadInteger("main", probeKey, -123456789) == probeBefore, "another key of the section changed");
  if (!besideKeeps && besideReadable) Check(ReadAll(besidePath) == besideBefore, "the file beside the program changed");

  // The same once more changes nothing, and nothing is left beside the file.
  const std::string text = ReadAll(written);
  WriteSettings(file, ours);
  Check(ReadAll(written) == text, "a second write changed the file");
  for (const auto& entry : fs::directory_iterator(fs::path(written).parent_path()))
    Check(entry.path().filename().string().find(".tmp") == std::string::npos, "a temporary file was left");
  return 0;
}
