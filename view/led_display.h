// The dot-matrix board under the maze: a font picture of 14 x 18 glyph cells and a dot pattern,
// drawn glyph by glyph onto a drawing surface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics.h"

// Puts a built-in picture, found by name, into a bitmap: the front end's loader (the toolkit's
// resources on the desktop, the page's decoded files in the browser). Throws when there is none.
using TPictureLoader = void (*)(TBitmap& bitmap, const std::string& name);

class TLedDisplay {
 public:
  // Both pictures start empty; the geometry starts at 0 until SetGeometry.
  TLedDisplay();
  ~TLedDisplay();
  TLedDisplay(const TLedDisplay&) = delete;
  TLedDisplay& operator=(const TLedDisplay&) = delete;

  // A missing picture throws the loader's error (the toolkit's EResNotFound) to the caller.
  void LoadLetters(const std::string& name, TPictureLoader load);
  void LoadBrush(const std::string& name, TPictureLoader load);
  void SetGeometry(int32_t left, int32_t top, int32_t width, int32_t height, int32_t charStep, int32_t lineStep,
                   int32_t glyphWidth, int32_t glyphHeight);

  // Leaves the surface's brush set to the pattern: PutText's key colour shows it.
  void ClearBoard(TCanvas& surface);
  // Alignment 0 starts at the character column, 1 centres the text on the board; any other
  // value throws std::invalid_argument before anything is drawn. A character outside 32..127
  // (every byte of a multi-byte UTF-8 character too) shows as the space.
  void PutText(TCanvas& surface, std::string_view text, int32_t column, int32_t line, int32_t alignment,
               int32_t offsetX, int32_t offsetY);
  // The cell's top-left corner in the font picture. Not clamped: codes below 32 give negative
  // coordinates, codes from 128 on rows below the picture.
  TPoint GlyphOrigin(char c) const;

  TBitmap LetterBitmap;
  TBitmap BrushBitmap;
  int32_t BoardLeft = 0;
  int32_t BoardTop = 0;
  int32_t BoardWidth = 0;
  int32_t BoardHeight = 0;
  int32_t CharStep = 0;
  int32_t LineStep = 0;
  int32_t GlyphWidth = 0;
  int32_t GlyphHeight = 0;
  TColor KeyColor = RGBColor(128, 0, 128);
};
