// A folder of the fuzz run's own, in memory where the machine has /dev/shm, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Kept for the whole run (never freed, so the exit handler can still use it).
inline const std::string& ScratchDir() {
  static const std::string* dir = [] {
    const char* tmp = getenv("TMPDIR");
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
    auto* pattern = new std::string(base + "/zumbrax-fuzz-XXXXXX");
    if (!mkdtemp(pattern->data())) abort();
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return pattern;
  }();
  return *dir;
}
