// The built-in pictures, loaded by name into bitmaps, and the desktop's colours: both need the
// running Qt, so they live here and not in the plain pixel layer (graphics.h).
#pragma once

#include <stdexcept>
#include <string>

#include "graphics.h"

// A resource name that names no built-in picture.
class EResNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces the bitmap's picture by a built-in one; the name matches in any letter case.
// Throws EResNotFound naming the resource.
void LoadFromResourceName(TBitmap& bitmap, const std::string& name);

// The desktop's colour for 3D surfaces; the toolkit reads it from the running style.
TColor clBtnFace();
