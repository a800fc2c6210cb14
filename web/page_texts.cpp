// The page's texts in the player's language, from the same table as the desktop's: the page's
// script asks for each caption by its English text.
#include <emscripten.h>

#include <string>

#include "translations.h"

extern "C" {

// The language of a browser's language tag ("de-AT"), as an index of Languages(); English for
// one the game does not speak.
EMSCRIPTEN_KEEPALIVE int web_language_of(const char* tag) {
  return static_cast<int>(LanguageOfLocale(tag ? tag : "").value_or(TLanguage::English));
}

// `english` in language `language` (an index of Languages()); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_text(int language, const char* english) {
  static std::string shown;
  const bool known = language >= 0 && language < LanguageCount;
  shown = Translate(known ? static_cast<TLanguage>(language) : TLanguage::English, english ? english : "");
  return shown.c_str();
}

}  // extern "C"
