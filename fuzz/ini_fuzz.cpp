// The settings reader on arbitrary bytes, with a write on top: reads stay defined, and after the
// write the file reads back the written values while every other key reads as before.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ini_file.h"
#include "scratch_dir.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "ini_fuzz: %s\n", what);
  abort();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

struct TProbe {
  std::string Section;
  std::string Key;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = ScratchDir() + "/ZUMBRAX.INI";
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()), "scratch file");
    close(fd);
  }

  // A name out of the input itself, so the fuzzer can reach any section and key it makes up.
  const std::string own = text.substr(0, std::min(text.find_first_of("\r\n="), size_t{12}));
  const std::vector<TProbe> probes = {{"main", "Left"},  {"main", "Top"},   {"main", "hiscore"}, {"main", "hi2"},
                                      {"MAIN", "sound"}, {"other", "Left"}, {own, own},          {"main", own}};
  const std::vector<std::string> written = {"Left", "Top", "HiScore", "Hi2"};
  uint32_t h = 2166136261u;
  for (uint8_t b : text) h = (h ^ b) * 16777619u;
  const std::vector<int32_t> values = {static_cast<int32_t>(h), -static_cast<int32_t>(h % 5000), 0,
                                       static_cast<int32_t>(h >> 7)};

  TIniFile ini(path);
  Check(ini.Text() == text, "the file was not read whole");
  std::vector<int32_t> before;
  for (const TProbe& p : probes) before.push_back(ini.ReadInteger(p.Section, p.Key, -123456789));

  for (size_t i = 0; i < written.size(); ++i) ini.WriteInteger("main", written[i], values[i]);
  try {
    ini.UpdateFile();
  } catch (const EIniFileException&) {
    Check(false, "the write failed");
  }

  const TIniFile again(path);
  Check(again.Text() == ini.Text(), "the file is not what was written");
  for (size_t i = 0; i < probes.size(); ++i) {
    int32_t expected = before[i];
    for (size_t k = 0; k < written.size(); ++k)
      if (SameName(probes[i].Section, "main") && SameName(probes[i].Key, written[k])) expected = values[k];
    Check(again.ReadInteger(probes[i].Section, probes[i].Key, -123456789) == expected,
          "a key reads otherwise after the write");
  }

  // Writing the same values once more changes nothing.
  TIniFile third(path);
  for (size_t i = 0; i < written.size(); ++i) third.WriteInteger("main", written[i], values[i]);
  Check(third.Text() == again.Text(), "a second write changed the text");
  return 0;
}
