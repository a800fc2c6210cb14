// The message board's two pictures: the dot-matrix font "LETTERS" and the background
// pattern "BRUSH", both on the standard 16-colour palette.
#pragma once

#include <string>

#include "picture.h"

// Indices into the standard 16-colour palette.
constexpr uint8_t kVgaBlack = 0;
constexpr uint8_t kVgaDarkGreen = 2;
constexpr uint8_t kVgaGreen = 10;

std::vector<TRgb> StandardPalette16();

TPicture DrawLetters();  // 225 x 109: 6 rows of 16 glyph cells of 14 x 18
TPicture DrawBrush();    // 8 x 8

// A board of the game's size with the text drawn as the message board draws it:
// the pattern from the origin, glyph cells copied from the font picture.
TPicture DrawBoard(const TPicture& letters, const TPicture& brush, const std::string& text, int left, int top);
