/*
 * Moves whole files between disk and memory in binary mode, so a generator's output can be
 * written, or compared byte for byte with what it makes now, and turns an escaping exception into
 * an exit status.
 */
#include "file_bytes.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open leaves the stream failed through the write, so this one test covers both.
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // In CountStaleFiles a missing file therefore differs from any non-empty output and counts as
  // stale.
  if (!file) return {};
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int CountStaleFiles(const std::string& dir, const std::vector<TGeneratedFile>& files, const char* tool) {
  int stale = 0;
  for (const TGeneratedFile& file : files) {
    const std::string path = dir + "/" + file.FileName;
    if (ReadFileBytes(path) != file.Bytes) {
      std::fprintf(stderr, "%s differs from what %s makes; run: %s write %s\n", path.c_str(), tool, tool, dir.c_str());
      ++stale;
    }
  }
  return stale;
}

int RunTool(const char* tool, int argc, char** argv, int (*run)(const std::vector<std::string>& args)) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
    return 1;
  }
}
