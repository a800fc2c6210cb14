/*
 * Builds the language submenu and keeps the texts, the ticks and the help file in step with one
 * stored choice. The constructor and Choose both end in Apply, which turns that choice into a
 * language and passes it on, to OnShown last. The constructor applies before OnShown can be set,
 * so the first language has to be read from Shown().
 */
#include "language_menu.h"

#include <filesystem>
#include <system_error>

#include "translator.h"

std::string HelpFileIn(const std::string& helpFile, TLanguage language) {
  if (language == TLanguage::English) return helpFile;
  const size_t dot = helpFile.rfind('.');
  const size_t slash = helpFile.rfind('/');
  // A dot before the last slash belongs to a folder's name, as in "a.b/help", and is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return helpFile;
  const std::string translated = helpFile.substr(0, dot) + "." + InfoOf(language).Code + helpFile.substr(dot);
  // With an error code the check doesn't throw; a file that can't be examined counts as absent.
  std::error_code error;
  return std::filesystem::is_regular_file(translated, error) ? translated : helpFile;
}

TLanguageMenu::TLanguageMenu(TMenuItem& viewMenu, std::optional<std::string> stored, std::string helpFile)
    : LanguageMenu(&viewMenu, TMenuItem::TSubmenu{}),
      SystemLanguageItem(&LanguageMenu),
      stored_(std::move(stored)),
      helpFile_(std::move(helpFile)) {
  LanguageMenu.SetCaption(LanguageCaption);
  SystemLanguageItem.SetCaption(SystemLanguageCaption);
  SystemLanguageItem.OnClick = [this] { Choose(SystemLanguageCode); };
  for (const TLanguageInfo& info : Languages()) {
    auto& item = *Items.emplace_back(std::make_unique<TMenuItem>(&LanguageMenu));
    // Each in its own language, never translated.
    item.SetCaption(info.Caption);
    const std::string code = info.Code;
    item.OnClick = [this, code] { Choose(code); };
  }
  Apply();
}

TLanguageMenu::~TLanguageMenu() = default;

void TLanguageMenu::Choose(const std::string& code) {
  stored_ = code;
  Apply();
}

void TLanguageMenu::Apply() {
  const bool system = !stored_ || *stored_ == SystemLanguageCode;
  // A stored code that names no known language shows English, and the English item gets the tick.
  shown_ = system ? LanguageOfEnvironment() : LanguageOfLocale(*stored_).value_or(TLanguage::English);
  const TLanguage shown = shown_;
  SetTextLanguage(InfoOf(shown).Code, [shown](const std::string& english) { return Translate(shown, english); });
  SystemLanguageItem.SetChecked(system);
  for (size_t i = 0; i < Items.size(); ++i) Items[i]->SetChecked(!system && Languages()[i].Id == shown);
  Application.SetHelpFile(HelpFileIn(helpFile_, shown));
  if (OnShown) OnShown(shown);
}
