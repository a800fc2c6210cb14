// The settings kept between runs: the main window's place and the high score, guarded by a
// check value so that an edited score is not believed.
#pragma once

#include <cstdint>
#include <string>

// Where the main window stands: its restored (not minimised) left and top edges on the screen.
struct TWindowPlace {
  int32_t Left;
  int32_t Top;
};

// The check value of a high score: the XOR of its decimal digits' character codes, squared.
int32_t HiScoreCheck(int32_t n);

// Sets window.Left, window.Top and HiScore from the file; anything missing or not a number gets
// its default silently (20, 20, 2000), and a high score whose check value does not match is 2000.
void ReadSettings(const std::string& path, TWindowPlace& window);

// Writes Left, Top, HiScore and Hi2 into section "main", all four in one replacement of the file;
// every other line stays. Throws EIniFileException ("Unable to write to <path>"), old file intact.
void WriteSettings(const std::string& path, const TWindowPlace& window);
