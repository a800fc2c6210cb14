// The page's texts in the player's language. The page's build has none built in, so that a first
// visit downloads English alone: each language's catalog is a file of its own (texts/de.json),
// which the page script fetches when that language is first shown and hands over here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "translations.h"

// A catalog file's rows ({"English": "translation", ...}) added to the page's table for
// `language`; false, and the table as it was, for text that is no such catalog.
bool TakePageCatalog(TLanguage language, std::string_view text);

// The language the page shows its texts in; English until one is chosen.
TLanguage PageLanguage();
void ShowPageLanguage(TLanguage language);

// `english` in the page's language, as far as the catalogs taken cover it.
std::string PageText(std::string_view english);

// The texts the page's scripts and markup ask for by their English, each marked for the catalogs.
std::span<const char* const> ScriptTexts();
