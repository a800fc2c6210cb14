// The desktop icons: a corner of a maze with the snake's head turned toward a pill, framed by a
// wall. Two designs made for the small sizes, each enlarged by whole pixels for the large ones.
#pragma once

#include <vector>

#include "picture.h"

// Every size a desktop asks for: 16, 24, 32, 48, 64, 128 and 256; and 192 and 512, which an installed
// web page's manifest names.
const std::vector<int>& IconSizes();

// Uses the tile sheet's palette; index 0 is see-through.
TPicture DrawIcon(int size);
