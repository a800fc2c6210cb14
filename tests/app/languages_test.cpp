// The windows in each language: every text they show has a catalog entry, the Qt side shows what
// the plain table says, a change of language shows at once and is kept in the settings file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <regex>
#include <string>
#include <vector>

#include "about_box.h"
#include "hall_window.h"
#include "ini_file.h"
#include "preferences.h"
#include "translations.h"
#include "translator.h"
#include "window_fixture.h"

namespace {

struct TShown {
  const QObject* object;
  std::string text;
};

// Every text of a window and of its menus, as shown now.
std::vector<TShown> TextsOf(const QWidget* window) {
  std::vector<TShown> texts;
  auto add = [&](const QObject* o, const QString& t) {
    if (!t.isEmpty()) texts.push_back({o, t.toStdString()});
  };
  add(window, window->windowTitle());
  for (const QLabel* l : window->findChildren<QLabel*>()) add(l, l->text());
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) add(b, b->text());
  for (const QMenu* m : window->findChildren<QMenu*>()) {
    add(m, m->title());
    for (const QAction* a : m->actions())
      if (!a->menu()) add(a, a->text());
  }
  return texts;
}

// Texts that are the same in every language: the game's name, figures, dates, a row not yet
// filled, and the languages' own names.
bool StaysAsWritten(const std::string& text) {
  // A key as its button shows it: a letter, a digit or an arrow.
  static const std::regex kSame(R"(zUMbRAX|[0-9.:()/ -]*|\.\.\.|1\.1|[A-Z]|\xe2\x86[\x90-\x93])");
  if (std::regex_match(text, kSame)) return true;
  for (const TLanguageInfo& info : Languages())
    if (text == info.Caption) return true;
  return false;
}

class Languages_ : public TMainWindowTest {
 protected:
  void TearDown() override {
    SetTextLanguage("en");
    TMainWindowTest::TearDown();
  }
};

TEST_F(Languages_, EveryTextOfTheWindowsHasAnEntryAndShowsAsTheTableHasIt) {
  CreateAndShow();
  TFormPtr<TFM_About> about = NewForm<TFM_About>();
  TFormPtr<TFM_HallOfFame> hall = NewForm<TFM_HallOfFame>();
  hall->Show(THall{});
  TFormPtr<TFM_Preferences> preferences = NewForm<TFM_Preferences>();
  preferences->Load(TPreferenceValues());
  const std::vector<const QWidget*> windows = {Widget(), QtWidgetOf(*about), QtWidgetOf(*hall),
                                               QtWidgetOf(*preferences)};
  Window->Language->Choose("en");
  std::vector<std::vector<TShown>> english;
  for (const QWidget* w : windows) english.push_back(TextsOf(w));
  ASSERT_GT(english[0].size(), 30u);
  for (const TLanguageInfo& language : Languages()) {
    if (language.Id == TLanguage::English) continue;
    Window->Language->Choose(language.Code);
    for (size_t i = 0; i < windows.size(); ++i) {
      const std::vector<TShown> shown = TextsOf(windows[i]);
      ASSERT_EQ(shown.size(), english[i].size()) << language.Code;
      for (size_t j = 0; j < shown.size(); ++j) {
        const std::string& en = english[i][j].text;
        if (StaysAsWritten(en)) continue;
        EXPECT_NE(Translation(language.Id, en), nullptr) << '"' << en << "\" has no entry for " << language.Code;
        EXPECT_EQ(shown[j].text, Translate(language.Id, en)) << en << " in " << language.Code;
      }
    }
  }
  // And back: English exactly as written.
  Window->Language->Choose("en");
  for (size_t i = 0; i < windows.size(); ++i) {
    const std::vector<TShown> shown = TextsOf(windows[i]);
    for (size_t j = 0; j < shown.size(); ++j) EXPECT_EQ(shown[j].text, english[i][j].text);
  }
}

// The box texts that no window holds until they are shown.
TEST_F(Languages_, TheBoxesTextsHaveEntries) {
  for (const char* text : {"Really quit?",
                           "Quit without saving?",
                           "Confirm",
                           "Error",
                           "&No",
                           "OK",
                           "No game has been played yet.",
                           "Hall of Fame",
                           "Your game earns a place in the hall of fame. Your name:",
                           "Watch Replay",
                           "Save Last Game As",
                           ReplayFileFilter,
                           "No help file has been named.",
                           "Unknown error",
                           DropGameText,
                           "Press a key",
                           "Steering keys are pressed alone.",
                           "This key cannot steer.",
                           "F11 switches full screen.",
                           "Escape leaves full screen.",
                           "The number pad steers already."})
    for (const TLanguageInfo& language : Languages())
      if (language.Id != TLanguage::English) {
        EXPECT_NE(Translation(language.Id, text), nullptr) << text;
      }
}

TEST_F(Languages_, TheSystemsLanguageShowsUnlessTheSettingsChooseAnother) {
  const struct {
    const char* lang;
    const char* stored;  // null: no Language line
    const char* file;
  } cases[] = {
      {"de_DE.UTF-8", nullptr, "&Datei"},
      {"C", nullptr, "&File"},
      {"de_DE.UTF-8", "fr", "&Fichier"},
      {"de_DE.UTF-8", "system", "&Datei"},
      // One this copy does not know: the system's, and the line stays as it was.
      {"es_ES.UTF-8", "tlh", "&Archivo"},
  };
  for (const auto& c : cases) {
    setenv("LANG", c.lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    WriteFile(SettingsPath(), c.stored ? std::string("[main]\nLanguage=") + c.stored + "\n" : "");
    CreateAndShow();
    EXPECT_EQ(QtActionOf(Window->File1)->text().toStdString(), c.file) << c.lang << " " << (c.stored ? c.stored : "");
    Window->SaveForSessionEnd();
    Window.reset();
    const std::string kept = ReadFile(SettingsPath());
    if (c.stored) {
      EXPECT_NE(kept.find(std::string("Language=") + c.stored), std::string::npos) << kept;
    } else {
      EXPECT_EQ(kept.find("Language="), std::string::npos) << kept;
    }
  }
  unsetenv("LANG");
}

TEST_F(Languages_, AChosenLanguageShowsAtOnceAndIsKept) {
  setenv("LANG", "C", 1);
  CreateAndShow();
  Window->Language->Items[2]->Click();  // Français
  EXPECT_EQ(QtActionOf(Window->File1)->text().toStdString(), "&Fichier");
  EXPECT_EQ(QtWidgetOf(Window->Label11)->property("text").toString().toStdString(), "Temps\u00a0:");
  EXPECT_TRUE(Window->Language->Items[2]->Checked());
  EXPECT_FALSE(Window->Language->SystemLanguageItem.Checked());
  Window->SaveForSessionEnd();
  Window.reset();
  EXPECT_NE(ReadFile(SettingsPath()).find("Language=fr"), std::string::npos);
  unsetenv("LANG");
}

}  // namespace
