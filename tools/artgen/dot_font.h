// The game's own 5 x 7 capital dot font, shared by the message board's letters and
// the lettering of the intro picture.
#pragma once

#include <array>
#include <cstddef>

// Row r (0 = top) of the glyph, bit 4 the leftmost dot. Lower-case letters give the
// capital's shape; codes outside 32..126 give an empty glyph.
using TGlyph = std::array<unsigned char, 7>;
TGlyph DotGlyph(int code);

inline bool GlyphDot(const TGlyph& glyph, int column, int row) { return (glyph[size_t(row)] >> (4 - column)) & 1; }
