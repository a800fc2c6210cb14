#include "page_texts.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "game_text.h"
#include "web_export.h"

namespace {

struct TPageTable {
  // By the English text's bytes, as the table is searched; a row's texts stay where they are
  // when later catalogs add rows.
  std::map<std::string, std::array<std::optional<std::string>, LanguageCount - 1>, std::less<>> Texts;
  std::vector<TTextRow> Rows;
  TLanguage Shown = TLanguage::English;
};

TPageTable& Table() {
  static TPageTable table;
  return table;
}

}  // namespace

// What the page's scripts and its own markup show through web_text (data-text, page.text): marked
// here, as lupdate reads no script, so that the catalogs have them.
constexpr const char* kScriptTexts[] = {
    GAME_TEXT("zumbrax", "World"),
    GAME_TEXT("zumbrax", "Local"),
    GAME_TEXT("zumbrax", "HALL OF FAME"),
    GAME_TEXT("zumbrax", "WORLD HALL OF FAME"),
    GAME_TEXT("zumbrax", "Send my games to the world's hall of fame"),
    GAME_TEXT("zumbrax", "Watch"),
    GAME_TEXT("zumbrax", "Race"),
    GAME_TEXT("zumbrax", "No game is in the world's hall yet."),
    GAME_TEXT("zumbrax", "Reading the world's hall of fame..."),
    GAME_TEXT("zumbrax", "Your best: %1."),
    GAME_TEXT("zumbrax", "This ghost cannot be raced: %1"),
    GAME_TEXT("zumbrax", "This replay cannot be watched: %1"),
    GAME_TEXT("zumbrax", "The ghost races you from the next Start Game on."),
    GAME_TEXT("zumbrax", "The hall of fame holds no game to race yet."),
    GAME_TEXT("zumbrax", "The ghost is cleared: the next game is yours alone."),
    GAME_TEXT("zumbrax", "No game has been played yet."),
    GAME_TEXT("zumbrax", "The race link to the last game is copied."),
    GAME_TEXT("zumbrax", "This link's ghost cannot be raced: %1."),
    GAME_TEXT("zumbrax", "This link's ghost is damaged."),
    GAME_TEXT("zumbrax", "too big for a replay: more than %1 bytes"),
    GAME_TEXT("zumbrax", "This replay cannot be watched: %1."),
    GAME_TEXT("zumbrax", "The hall of fame will not keep this game: %1."),
    GAME_TEXT("zumbrax", "not checked yet"),
    GAME_TEXT("zumbrax", "A game of zUMbRAX: %1 points."),
    GAME_TEXT("zumbrax", "The link to the last game is copied."),
    GAME_TEXT("zumbrax", "This link's replay cannot be watched: %1."),
    GAME_TEXT("zumbrax", "This link's replay is damaged."),
    GAME_TEXT("zumbrax", "A new version of zUMbRAX is ready."),
    GAME_TEXT("zumbrax", "Reload"),
    GAME_TEXT("zumbrax", "Steer"),
    GAME_TEXT("zumbrax", "or the arrows"),
    GAME_TEXT("zumbrax", "Start Game"),
    GAME_TEXT("zumbrax", "Pause"),
    GAME_TEXT("zumbrax", "Sound on/off"),
    GAME_TEXT("zumbrax", "Help"),
    GAME_TEXT("zumbrax", "How to Play"),
    GAME_TEXT("zumbrax", "About"),
    GAME_TEXT("zumbrax", "(or Ctrl with S, P, M, H, L, A)"),
    GAME_TEXT("zumbrax", "Up"),
    GAME_TEXT("zumbrax", "Left"),
    GAME_TEXT("zumbrax", "Right"),
    GAME_TEXT("zumbrax", "Down"),
    GAME_TEXT("zumbrax", "Start"),
    GAME_TEXT("zumbrax", "Sound"),
    GAME_TEXT("zumbrax", "Maze"),
    GAME_TEXT("zumbrax", "Message board"),
    GAME_TEXT("zumbrax", "Message board: %1"),
};

std::span<const char* const> ScriptTexts() { return kScriptTexts; }

bool TakePageCatalog(TLanguage language, std::string_view text) {
  if (language == TLanguage::English) return false;
  const nlohmann::json catalog = nlohmann::json::parse(text, nullptr, false);
  if (!catalog.is_object() || catalog.empty()) return false;
  for (const auto& [english, translated] : catalog.items())
    if (english.empty() || !translated.is_string() || translated.get_ref<const std::string&>().empty()) return false;
  TPageTable& t = Table();
  for (const auto& [english, translated] : catalog.items())
    t.Texts[english][static_cast<int>(language) - 1] = translated.get<std::string>();
  t.Rows.clear();
  for (const auto& [english, texts] : t.Texts) {
    TTextRow& row = t.Rows.emplace_back(TTextRow{english.c_str(), {}});
    for (int i = 0; i < LanguageCount - 1; ++i) row.Texts[i] = texts[i] ? texts[i]->c_str() : nullptr;
  }
  UseTextTable(t.Rows);
  return true;
}

TLanguage PageLanguage() { return Table().Shown; }

void ShowPageLanguage(TLanguage language) { Table().Shown = language; }

std::string PageText(std::string_view english) { return Translate(Table().Shown, english); }

extern "C" {

// The language of a browser's language tag ("de-AT"), as an index of Languages(); -1 for one the
// game does not speak.
WEB_EXPORT int web_language_of(const char* tag) {
  const std::optional<TLanguage> language = LanguageOfLocale(tag ? tag : "");
  return language ? static_cast<int>(*language) : -1;
}

// Every language, as the View menu lists them: [{"code": "de", "caption": "&Deutsch"}, ...].
WEB_EXPORT const char* web_languages_json() {
  static std::string json;
  if (json.empty()) {
    nlohmann::json list = nlohmann::json::array();
    for (const TLanguageInfo& info : Languages()) list.push_back({{"code", info.Code}, {"caption", info.Caption}});
    json = list.dump();
  }
  return json.c_str();
}

// A catalog file's text for `language`, in the heap; 1 where it was taken.
WEB_EXPORT int web_take_catalog(int language, const char* text) {
  const bool known = language > 0 && language < LanguageCount;
  return known && text && TakePageCatalog(static_cast<TLanguage>(language), text);
}

// `english` in the page's language; valid until the next call.
WEB_EXPORT const char* web_text(const char* english) {
  static std::string shown;
  shown = PageText(english ? english : "");
  return shown.c_str();
}

}  // extern "C"
