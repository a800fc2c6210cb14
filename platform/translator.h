// The language the windows show their texts in. Callers give every text in English; captions,
// titles and boxes show it in the chosen language from the catalogs built into the program, and
// Qt's own boxes (the file and input boxes) follow.
#pragma once

#include <functional>
#include <string>

// Shows every text in the language of `code` ("de"; "en", or one without a catalog, shows English
// as written); what is already on screen changes at once. `patterns` translates a text that has
// no entry of its own (a message with a path in it); none leaves such texts in English.
void SetTextLanguage(const std::string& code, std::function<std::string(const std::string&)> patterns = {});
const std::string& TextLanguage();

// `english` as the windows show it now.
std::string TranslatedText(const std::string& english);
