// The program finds its help and settings files beside its own file.
#include "program_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProgramFilePath, IsTheFullPathOfTheRunningProgram) {
  const std::string path = ProgramFilePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "test_platform");
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
