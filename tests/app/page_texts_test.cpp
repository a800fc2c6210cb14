// The page's texts: catalogs handed over as files, refused where they are no catalog. Natively the
// built table holds every language, so these catalogs say things the built one does not.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
