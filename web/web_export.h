// The page's calls for its script. They compile natively as well, so that tests drive the page's
// own entry points beside the window.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define WEB_EXPORT
#endif
