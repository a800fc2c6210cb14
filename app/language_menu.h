// View > Language: the system's language or one the player chooses, shown at once in every window,
// the help window's file with it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms.h"
#include "game_text.h"
#include "settings.h"
#include "translations.h"

inline constexpr const char* LanguageCaption = GAME_TEXT("zumbrax", "&Language");
inline constexpr const char* SystemLanguageCaption = GAME_TEXT("zumbrax", "&System Language");

// The help file in `language` beside `helpFile` ("zumbrax.de.hlp" beside "zumbrax.hlp") where
// there is one, else `helpFile` itself.
std::string HelpFileIn(const std::string& helpFile, TLanguage language);

class TLanguageMenu {
 public:
  // `stored` is the settings file's choice (none: the system's); `helpFile` the English help.
  TLanguageMenu(TMenuItem& viewMenu, std::optional<std::string> stored, std::string helpFile);
  ~TLanguageMenu();

  // The language the texts show in.
  TLanguage Shown() const { return shown_; }
  // What the settings file keeps: the player's choice of this run, else what it held.
  const std::optional<std::string>& Stored() const { return stored_; }
  // As the menu's items do: a language's code, or SystemLanguageCode.
  void Choose(const std::string& code);

  // Told of each language shown, after the windows show it.
  std::function<void(TLanguage)> OnShown;

  TMenuItem LanguageMenu;
  TMenuItem SystemLanguageItem;
  // In the order of Languages().
  std::vector<std::unique_ptr<TMenuItem>> Items;

 private:
  void Apply();

  std::optional<std::string> stored_;
  std::string helpFile_;
  TLanguage shown_ = TLanguage::English;
};
