// The running program's own file, as the kernel names it.
#include "program_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

std::string ProgramFilePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0 && errno == ENAMETOOLONG) return {};
    if (n < 0) throw std::runtime_error(std::string("Cannot find the program file: ") + std::strerror(errno));
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);  // the path may have been cut short
  }
}
