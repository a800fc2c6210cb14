// The game's texts in the player's language, for both front ends: the table made at build time
// from the same catalogs as the desktop's Qt translations, looked up by the English text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TLanguage : uint8_t { English, German, French, Spanish };
inline constexpr int LanguageCount = 4;

struct TLanguageInfo {
  TLanguage Id;
  const char* Code;     // ISO 639-1, as locales and the settings file name it
  const char* Name;     // in the language itself, as a menu of languages shows it
  const char* Caption;  // the name with its access key marked by "&"
};

// Every language, English first.
std::span<const TLanguageInfo> Languages();
const TLanguageInfo& InfoOf(TLanguage language);

// The language a locale or language tag names: "de", "de_AT.UTF-8", "fr-CA", "es_ES@euro"; none
// for an empty name, "C", "POSIX" or a language the game does not speak.
std::optional<TLanguage> LanguageOfLocale(std::string_view locale);

// The system's language as gettext finds it: the first of LANGUAGE's list (only where a locale
// is set at all), LC_ALL, LC_MESSAGES and LANG that is set; English where that names none we have.
// `getenv` stands in for the environment in tests.
TLanguage LanguageOfEnvironment(const char* (*getenv)(const char*) = nullptr);

// `english` in `language`: its catalog entry, or else the entry of a text with placeholders
// ("Unable to write to %1: %2") that it matches, each placeholder's part translated in its turn;
// `english` itself where the catalog has neither.
std::string Translate(TLanguage language, std::string_view english);

// `pattern` with each "%N" given the Nth of `parts`, as a message is built from its marked English
// pattern; a part is put in as it stands, so a "%1" inside a path stays.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> parts);

// The catalog entry alone, or null.
const char* Translation(TLanguage language, std::string_view english);

// Each catalog row: the English text and its translations in the order of TLanguage after
// English, null where a catalog lacks it.
struct TTextRow {
  const char* English;
  const char* Texts[LanguageCount - 1];
};
std::span<const TTextRow> TextTable();
// The rows to translate from from now on, in place of the built table (sorted alike; the caller
// keeps them alive): the page's build has no texts built in and brings each language's as it
// comes.
void UseTextTable(std::span<const TTextRow> rows);

namespace texts {
// Made at build time, sorted by the English text's bytes.
extern const TTextRow Rows[];
extern const size_t RowCount;
}  // namespace texts
