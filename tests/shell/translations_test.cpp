#include "translations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(Languages, LocaleNamesGiveTheirLanguage) {
  const struct {
    const char* locale;
    std::optional<TLanguage> language;
  } cases[] = {
      {"de", TLanguage::German},     {"de_AT.UTF-8", TLanguage::German},
      {"fr-CA", TLanguage::French},  {"es_ES@euro", TLanguage::Spanish},
      {"EN_us", TLanguage::English}, {"C", std::nullopt},
      {"POSIX", std::nullopt},       {"", std::nullopt},
      {"pt_BR.UTF-8", std::nullopt}, {"deu", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

// The environment of one case, as getenv sees it.
std::map<std::string, std::string> env;
const char* FakeEnv(const char* name) {
  const auto it = env.find(name);
  return it == env.end() ? nullptr : it->second.c_str();
}

TEST(Languages, TheEnvironmentIsReadAsGettextReadsIt) {
  const struct {
    std::map<std::string, std::string> vars;
    TLanguage language;
  } cases[] = {
      {{}, TLanguage::English},
      {{{"LANG", "de_DE.UTF-8"}}, TLanguage::German},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, TLanguage::French},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}}, TLanguage::Spanish},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, TLanguage::German},  // set but empty: not set
      // LANGUAGE's list first, its first language we have.
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_BR:fr:de"}}, TLanguage::French},
      // ... but not under the C locale, where gettext ignores it.
      {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, TLanguage::English},
      {{{"LANGUAGE", "fr"}}, TLanguage::English},
      {{{"LANG", "ja_JP.UTF-8"}}, TLanguage::English},
  };
  for (const auto& c : cases) {
    env = c.vars;
    std::string name;
    for (const auto& [k, v] : c.vars) name += k + "=" + v + " ";
    EXPECT_EQ(LanguageOfEnvironment(FakeEnv), c.language) << name;
  }
}

TEST(Translate, WholeTextsPlaceholdersAndTextsWithoutAnEntry) {
  const struct {
    TLanguage language;
    const char* english;
    const char* shown;
  } cases[] = {
      {TLanguage::German, "&File", "&Datei"},
      {TLanguage::English, "&File", "&File"},
      {TLanguage::Spanish, "Time:", "Tiempo:"},
      // No entry: as written (a number, the game's name, a player's text).
      {TLanguage::French, "00000000", "00000000"},
      {TLanguage::French, "zUMbRAX", "zUMbRAX"},
      {TLanguage::German, "", ""},
      // A message with a path: the path as it is, the path's ": " inside the first part.
      {TLanguage::German, "Unable to write to /tmp/a: b/ZUMBRAX.INI: Permission denied",
       "Schreiben nach /tmp/a: b/ZUMBRAX.INI nicht m\u00f6glich: Permission denied"},
      {TLanguage::French, "Unable to open the help file /usr/share/zumbrax/zumbrax.hlp.",
       "Impossible d\u2019ouvrir le fichier d\u2019aide /usr/share/zumbrax/zumbrax.hlp."},
      // A text that only starts or ends like a pattern is none of it.
      {TLanguage::German, "Unable to write to", "Unable to write to"},
      {TLanguage::German, "Unable to open the help file .", "Unable to open the help file ."},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.language, c.english), c.shown) << c.english;
}

TEST(FillText, PutsEachPartWhereItsPlaceholderStands) {
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> parts;
    const char* filled;
  } cases[] = {
      {"Unable to write to %1: %2", {"/tmp/a", "Permission denied"}, "Unable to write to /tmp/a: Permission denied"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      // A part is put in as it stands, though it looks like a placeholder.
      {"This replay %1.", {"names %2 and %1"}, "This replay names %2 and %1."},
      // A placeholder with no part, and a lone "%", stay as written.
      {"%1 and %3 of 100%", {"one"}, "one and %3 of 100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillText(c.pattern, c.parts), c.filled) << c.pattern;
}

// What a catalog entry must keep of its English: each placeholder, and one access key where the
// English marks one.
std::multiset<std::string> Placeholders(std::string_view s) {
  std::multiset<std::string> found;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') found.insert(std::string(s.substr(i, 2)));
  return found;
}

int AccessKeys(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '&' && s[i + 1] != ' ') ++n;
  return n;
}

TEST(Catalogs, EveryTextHasATranslationInEachLanguageThatKeepsItsPlaceholdersAndAccessKey) {
  ASSERT_FALSE(TextTable().empty());
  for (const TTextRow& row : TextTable())
    for (int i = 0; i < LanguageCount - 1; ++i) {
      const char* code = Languages()[static_cast<size_t>(i) + 1].Code;
      const char* text = row.Texts[i];
      ASSERT_NE(text, nullptr) << '"' << row.English << "\" has no translation in " << code;
      EXPECT_EQ(Placeholders(text), Placeholders(row.English)) << row.English << " in " << code;
      EXPECT_EQ(AccessKeys(text), AccessKeys(row.English)) << row.English << " in " << code;
    }
}

TEST(Catalogs, TheTableIsSortedForItsLookUp) {
  const auto rows = TextTable();
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(std::string_view(rows[i - 1].English), std::string_view(rows[i].English));
}

}  // namespace
