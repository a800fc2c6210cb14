// Whole files as bytes, for the generators' write and check, and the frame of a generator's main.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Throws std::runtime_error when the file cannot be written.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);  // empty when unreadable

// A file a generator makes, by its path under the output folder.
struct TGeneratedFile {
  std::string FileName;
  std::vector<uint8_t> Bytes;
};

// The generators' check: the number of `files` in `dir` that differ from what `tool` makes, each
// named on standard error with the command that writes it again.
int CountStaleFiles(const std::string& dir, const std::vector<TGeneratedFile>& files, const char* tool);

// A generator's main: `run` on the arguments, an escaping error one line on standard error and
// exit status 1.
int RunTool(const char* tool, int argc, char** argv, int (*run)(const std::vector<std::string>& args));
