// The page's texts: catalogs handed over as files, refused where they are no catalog. Natively the
// built table holds every language, so these catalogs say things the built one does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "page_texts.h"

namespace {

class PageTexts : public ::testing::Test {
 protected:
  void TearDown() override {
    UseTextTable(built_);
    ShowPageLanguage(TLanguage::English);
  }

 private:
  std::span<const TTextRow> built_ = TextTable();
};

TEST_F(PageTexts, WhatIsNoCatalogIsRefusedAndTheTablesTextsStay) {
  ASSERT_TRUE(TakePageCatalog(TLanguage::German, R"({"&File": "&Akte"})"));
  ShowPageLanguage(TLanguage::German);
  const char* const refused[] = {
      "",
      "not a catalog",
      "[]",
      "{}",
      R"({"&File": 5})",
      R"({"&File": "&Ordner", "&Game": null})",
      R"({"": "leer"})",
      R"({"&File": ""})",
      "{\"&File\": \"\xff\"}",   // no UTF-8
      R"({"&File": "&Ordner")",  // cut short
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TakePageCatalog(TLanguage::German, text));
    EXPECT_EQ(PageText("&File"), "&Akte");
  }
  // English has no catalog: its texts are the English ones.
  EXPECT_FALSE(TakePageCatalog(TLanguage::English, R"({"&File": "&Ordner"})"));
}

TEST_F(PageTexts, TwoLanguagesShareTheTableAndPatternsTranslateTheirParts) {
  ASSERT_TRUE(TakePageCatalog(TLanguage::German, R"({"&File": "&Akte", "Unable to write to %1: %2":
      "Kein Schreiben nach %1: %2", "Unknown error": "Rätsel"})"));
  ASSERT_TRUE(TakePageCatalog(TLanguage::French, R"({"&File": "&Dossier", "Zebra": "Zèbre"})"));
  ShowPageLanguage(TLanguage::German);
  EXPECT_EQ(PageText("&File"), "&Akte");
  EXPECT_EQ(PageText("Unable to write to /tmp/a: b.ini: Unknown error"), "Kein Schreiben nach /tmp/a: b.ini: Rätsel");
  EXPECT_EQ(PageText("Zebra"), "Zebra");  // German has none
  ShowPageLanguage(TLanguage::French);
  EXPECT_EQ(PageText("&File"), "&Dossier");
  EXPECT_EQ(PageText("Zebra"), "Z\u00e8bre");
  EXPECT_EQ(PageText("Unknown error"), "Unknown error");
  ShowPageLanguage(TLanguage::English);
  EXPECT_EQ(PageText("&File"), "&File");
}

// The texts the page's scripts and markup ask for by their English: `text("...")` (page.text and
// the world hall's alias) in the scripts, data-text and data-label in the page.
std::set<std::string> AskedForTexts() {
  std::set<std::string> asked;
  const std::filesystem::path web = std::filesystem::path(ZUMBRAX_SOURCE_DIR) / "web";
  const std::regex call(R"re(\btext\(\s*"((?:[^"\\]|\\.)*)")re");
  const std::regex attribute(R"re(data-(?:text|label)="([^"]*)")re");
  for (const auto& entry : std::filesystem::directory_iterator(web)) {
    const std::string name = entry.path().filename().string();
    const bool script = entry.path().extension() == ".js";
    if (!script && name != "index.html") continue;
    std::ifstream in(entry.path());
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(source.begin(), source.end(), script ? call : attribute), end; m != end; ++m) {
      std::string text = (*m)[1].str();
      for (const auto& [from, to] : {std::pair{"\\\"", "\""}, {"&amp;", "&"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
          text.replace(at, std::string_view(from).size(), to);
      asked.insert(text);
    }
  }
  return asked;
}

TEST(ScriptTexts, EveryTextThePageAsksForIsMarkedAndTranslatedInEachLanguageWithItsPlaceholders) {
  const std::set<std::string> asked = AskedForTexts();
  ASSERT_TRUE(asked.contains("not checked yet"));  // the look-up finds the scripts' texts at all
  ASSERT_TRUE(asked.contains("A new version of zUMbRAX is ready."));
  const auto placeholders = [](std::string_view s) {
    std::multiset<std::string> found;
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') found.insert(std::string(s.substr(i, 2)));
    return found;
  };
  for (const std::string& english : asked)
    for (const TLanguageInfo& info : Languages().subspan(1)) {
      const char* text = Translation(info.Id, english);
      ASSERT_NE(text, nullptr) << '"' << english << "\" has no translation in " << info.Code;
      EXPECT_EQ(placeholders(text), placeholders(english)) << english << " in " << info.Code;
    }
  // And the list marked for the catalogs holds nothing the page no longer asks for.
  for (const char* english : ScriptTexts()) EXPECT_TRUE(asked.contains(english)) << english;
}

}  // namespace
