// zumbrax-replay-check: plays replay files headless with nothing but the game's rules and says,
// for each, whether it reaches its claimed score at its claimed tick.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "game.h"
#include "replay_check.h"
#include "replay_format.h"
#include "store_file.h"

namespace {

// A file name as the shell would need it: raw where every byte prints (UTF-8 included), else in
// double quotes with C escapes, so that no name can begin a line of its own.
std::string Quoted(std::string_view name) {
  bool plain = !name.empty() && name[0] != '"';
  for (const unsigned char c : name) plain = plain && c >= 0x20 && c != 0x7f;
  if (plain) return std::string(name);
  std::string out = "\"";
  for (const unsigned char c : name) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zumbrax-replay-check <file" << ReplayFileExtension << "> ...\n";
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    const std::string name = Quoted(path);
    const TReadResult file = ReadFileCapped(path, ReplayMaxFileSize);
    if (file.State != TReadState::Loaded) {
      std::cout << name << ": cannot be read: " << (file.Error.empty() ? "No such file or directory" : file.Error)
                << "\n";
      ++failed;
      continue;
    }
    const TReplayParse read = ParseReplay(file.Text);
    if (!read.Ok) {
      std::cout << name << ": " << read.Error << "\n";
      ++failed;
      continue;
    }
    const TReplay& replay = read.Replay;
    TGame game;
    const std::string report = CheckReplay(game, replay);
    if (!report.empty()) {
      std::cout << name << ": " << report << "\n";
      ++failed;
      continue;
    }
    std::cout << name << ": matches: score " << replay.Score << ", level " << replay.Level << ", " << replay.Ticks
              << " ticks" << (replay.Over ? ", game over" : "") << "; " << ReplayCheckKind(replay);
    if (!replay.Version.empty()) std::cout << "; recorded by version " << replay.Version;
    for (const TReplayLine& line : replay.Unknown) std::cout << "; skipped its \"" << line.Name << "\" line";
    std::cout << "\n";
  }
  return failed == 0 ? 0 : 1;
}
