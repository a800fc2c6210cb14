// A scratch directory per test, file helpers, and a way to run a step as an unprivileged user,
// since root (as in CI) ignores the permissions the settings tests rely on.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Sets an environment variable for its own lifetime and puts back what was there before.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zumbrax-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    // Open to the unprivileged user too.
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(Dir, ec))
      if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(Dir, ec);
  }

  std::string PathOf(const std::string& name) const { return Dir + "/" + name; }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in a directory, to see that no temporary file was left behind.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Dir;
};

// Runs `step` in a child process, as uid/gid 65534 when `unprivileged` and we are root (else as
// ourselves), and hands back the text it returns. The child's environment and working directory
// are its own. Where root cannot drop its rights here, Outcome says so and the test skips.
struct TChildResult {
  enum { Ran, CannotDrop, Died } Outcome;
  std::string Output;
};

inline constexpr uid_t NobodyId = 65534;

inline TChildResult RunInChild(bool unprivileged, const std::function<std::string()>& step) {
  int fds[2];
  if (pipe(fds) != 0) return {TChildResult::Died, "no pipe"};
  const pid_t pid = fork();
  if (pid < 0) return {TChildResult::Died, "cannot fork"};
  if (pid == 0) {
    close(fds[0]);
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
      _exit(77);
    const std::string result = step();
    size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {TChildResult::CannotDrop, ""};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {TChildResult::Died, result};
  return {TChildResult::Ran, result};
}

inline TChildResult RunUnprivileged(const std::function<std::string()>& step) { return RunInChild(true, step); }
