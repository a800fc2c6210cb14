// The intro picture: the title card that fills the playfield before the first game
// and after every game over.
#pragma once

#include "picture.h"

TPicture DrawIntroPicture();  // 190 x 210
