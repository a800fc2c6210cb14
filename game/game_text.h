// Marks an English text for the catalogs: Qt's lupdate collects every GAME_TEXT (the build tells it
// of the macro), so the catalogs follow the source without a Qt header down here. The text stays
// the plain literal it is; `context` is always "zumbrax", the one context the windows look up.
#pragma once

#define GAME_TEXT(context, text) text
