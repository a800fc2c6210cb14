// The page's built-in pictures, handed over by the page script before start-up.
#pragma once

#include <string>

#include "graphics.h"

// The game view's picture loader on the page; a name the page script gave no picture throws.
void LoadPagePicture(TBitmap& bitmap, const std::string& name);
