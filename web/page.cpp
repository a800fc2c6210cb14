// The page's side of the game: the game shell behind the calls the page script makes for its
// events, and the page's answers to what the shell asks of it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "about.h"
#include "commands.h"
#include "cycle.h"
#include "game.h"
#include "game_shell.h"
#include "game_view.h"
#include "graphics.h"
#include "pad_map.h"
#include "page_sound.h"
#include "page_texts.h"
#include "page_world.h"
#include "pictures.h"
#include "playfield.h"
#include "replay_file.h"
#include "settings.h"
#include "state_digest.h"
#include "storage_keys.h"
#include "web_export.h"

#ifdef __EMSCRIPTEN__
// Each of the shell's asks goes to the page script's Module.onAsk, by name.
// clang-format off
EM_JS(void, AskPageScript, (const char* what, const char* a, const char* b), {
  if (Module.onAsk) Module.onAsk(UTF8ToString(what), UTF8ToString(a), UTF8ToString(b));
});
// clang-format on
#else
// Natively, the test that drives the page's calls hears its asks here, and says where the page's
// settings file is.
extern "C" {
void (*web_native_ask)(const char* what, const char* a, const char* b) = nullptr;
const char* web_native_settings_path = "ZUMBRAX.INI";
}
void AskPageScript(const char* what, const char* a, const char* b) {
  if (web_native_ask) web_native_ask(what, a, b);
}
#endif

namespace {

// The page's settings are the browser's storage keys of the game's name (store/storage_keys.h).
#ifdef __EMSCRIPTEN__
TSettingsFile SettingsFile() { return {StorageSettingsPrefix, {}}; }
#else
TSettingsFile SettingsFile() { return {web_native_settings_path, {}}; }
#endif

// The window's style paints its 3D surfaces in this grey; the page keeps it.
constexpr TColor kButtonFace = RGBColor(239, 239, 239);

// The page script's times are milliseconds of performance.now(); the game clock counts nanoseconds.
int64_t Ns(double ms) { return static_cast<int64_t>(ms * 1e6); }

void Ask(const char* what, const std::string& a = {}, const std::string& b = {}) {
  AskPageScript(what, a.c_str(), b.c_str());
}

// The parts of a picture drawn since the page script last took them. A step draws a few cells at
// the head and a few at the tail; one rectangle around them all would span the maze.
struct TDirty {
  static constexpr size_t MaxRects = 32;
  std::vector<TRect> Rects;

  static TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
  }
  static long long Area(const TRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

  // A rectangle joins one it touches when the two cover no more together than apart (cells side by
  // side, a text's letters); a merged one may then join another.
  void Add(TRect r) {
    if (r.IsEmpty()) return;
    for (size_t i = 0; i < Rects.size();) {
      const TRect both = Union(Rects[i], r);
      if (Area(both) <= Area(Rects[i]) + Area(r)) {
        r = both;
        Rects.erase(Rects.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
      } else {
        ++i;
      }
    }
    Rects.push_back(r);
    if (Rects.size() > MaxRects) {
      TRect all = Rects[0];
      for (const TRect& q : Rects) all = Union(all, q);
      Rects.assign(1, all);
    }
  }
};

// The page's window: the one game shell, and what the page script takes of it. The page script
// shows the boxes and the pictures and does what the shell asks; nothing of the game is decided
// here.
struct TPage final : TShellHost {
  // Made before the shell and gone after it: the shell's teardown still draws (the board cleared).
  TDirty Dirty[2];
  TGameShell Shell{TFrontEnd::Page, kButtonFace, *this};
  TGameView& View = Shell.View();
  std::string GameOverText;  // the replay of the last game over, until the page script takes it
  // A page has no window place of its own: Left and Top stay as the storage had them.
  TSettings Settings;
  // Which controls changed since the page script last took them: the client area, then each box.
  std::vector<bool> Changed = std::vector<bool>(TGameView::BoxCount + 1, true);
  uint32_t CommandsVersion = 1;
  int64_t Ticks = 0;  // main ticks run, for the page's own counters
  int64_t Steps = 0;

  void StartUp(double now) {
    Settings = ReadSettings(SettingsFile());
    for (int i = 0; i < 2; ++i) {
      TBitmap& picture = View.Picture(i == 0 ? TGameView::IM_PlayField : TGameView::IM_Table);
      picture.Canvas().OnChange = [this, i](const TRect& r) { Dirty[i].Add(r); };
    }
    View.OnBoxChanged = [this](TGameView::TBoxId id) { Changed[id + 1] = true; };
    View.OnCue = [this](TCue cue) { PlayPageCue(cue, Shell.Clock().Schedule().TicksRun()); };
    Shell.SetChecked(TCommandId::Sound, Settings.Sound);
    Shell.StartUp(LoadPagePicture, Settings.HiScore);
    TRaceScreen& race = Shell.Race();
    race.LoadTiles(LoadPagePicture);
    race.Picture().Canvas().OnChange = [this](const TRect& r) {
      if (Shell.Race().Overlaid()) Dirty[0].Add(r);
    };
    // The other picture shown: all of it.
    race.OnOverlaidChanged = [this] {
      const TBitmap& shown = PlayfieldShown();
      Dirty[0].Rects.assign(1, Rect(0, 0, shown.Width(), shown.Height()));
    };
    View.ShowHiScore();
    Shell.StartClock(Ns(now));
  }

  // The playfield's picture, or the race's picture of it while a ghost races in the same maze.
  TBitmap& PlayfieldShown() {
    return Shell.Race().Overlaid() ? Shell.Race().Picture() : View.Picture(TGameView::IM_PlayField);
  }

  // A call of the shell, its ticks counted for the page's measurements.
  template <class TCall>
  auto Counted(TCall&& call) {
    const int64_t before = Shell.Clock().Schedule().TicksRun();
    struct TAfter {
      TPage& Page;
      int64_t Before;
      ~TAfter() {
        const int64_t after = Page.Shell.Clock().Schedule().TicksRun();
        // A schedule started anew counts from 0.
        Page.Ticks += after >= Before ? after - Before : after;
        const TGame& game = Page.Shell.Game();
        if (after != Before && game.GameState == gsPlaying && !game.Paused && game.StepTicks == 0) ++Page.Steps;
      }
    } counting{*this, before};
    return call();
  }

  // Read, merged and written in one call: a better score another tab stored stays, and shows. A
  // refused write is told by the page (Module.onStorageRefused); the game plays on.
  void KeepSettings() {
    Settings.HiScore = Shell.Game().HiScore;
    WriteSettings(SettingsFile(), Settings);
    TakeStoredSettings(false);
  }

  // The stored settings changed under the page (another tab): a better believed high score there
  // is taken and shown; with `writeAgain`, a better score of the page's own that the other tab's
  // write lost is written again. A pair that is not believed may be another tab's write half
  // done (its keys come one by one) and is left to it.
  void TakeStoredSettings(bool writeAgain) {
    int32_t stored = 0;
    const bool believed = ReadStoredHiScore(SettingsFile(), stored);
    if (believed && stored > Shell.Game().HiScore) {
      Shell.Game().SetHiScore(stored);
      View.ShowHiScore();
    }
    if (writeAgain && believed && stored < Shell.Game().HiScore) KeepSettings();
  }

  // The shell's asks, each handed to the page script by name.
  void Perform(TCommandId id) override { Ask("perform", CommandOf(id).Name); }
  void OpenHelp(int topic) override { Ask("help", std::to_string(topic)); }
  void ShowAbout() override { Ask("about"); }
  void ShowHallOfFame() override { Ask("hall"); }
  void ChooseReplay() override { Ask("chooseReplay"); }
  void FindGhost(TGhostFrom from) override {
    Ask("findGhost", from == TGhostFrom::Best ? "best" : from == TGhostFrom::HallRow ? "hall" : "file");
  }
  void GhostCleared() override { Ask("ghostCleared"); }
  void SaveReplay(const std::string& name, const std::string& text) override { Ask("saveReplay", name, text); }
  void ShowError(const std::string& text) override { Ask("error", PageText(text)); }
  void LeaveFullScreen() override { Ask("leaveFullScreen"); }
  // A page has no quit to write the settings at, so a new high score is written at once.
  void KeepHiScore() override { KeepSettings(); }
  void OpenMenuBar() override { Ask("menuBar"); }
  void GameOver(const TReplay& game) override {
    // The hall of fame lives in the page script (web/replays.js); it takes each game over here.
    GameOverText = FormatReplay(game);
#ifdef __EMSCRIPTEN__
    PageWorldGameEnded(GameOverText, game.Score);
#endif
    Ask("gameOver");
  }
#ifdef __EMSCRIPTEN__
  // The world's hall of fame lives in the browser build alone (web/page_world.cpp).
  void GameStarted() override { PageWorldGameStarted(); }
#endif
  void CommandsChanged() override {
    ++CommandsVersion;
    Ask("commandsChanged");
  }
};

TPage* page = nullptr;

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendField(std::string& out, const char* name, long long value) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

// One control as the page script reads it, in numbers: the client area is id 0, each box of the
// view its index plus one. The strings stay in `texts` until the next hand-over.
constexpr int kControlFields = 17;

void AppendControl(std::vector<int32_t>& out, std::vector<std::string>& texts, int id) {
  static const TBox client = [] {
    TBox b;
    b.Width = TGameView::ClientWidth;
    b.Height = TGameView::ClientHeight;
    b.Color = TGameView::ClientColor;
    return b;
  }();
  const TBox& b = id == 0 ? client : page->View.Box(static_cast<TGameView::TBoxId>(id - 1));
  texts.push_back(PageText(b.Caption));
  const std::string& caption = texts.back();
  const auto text = [](const std::string& s) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(s.c_str())); };
  const int32_t kind = id == 0 ? 0 : static_cast<int32_t>(b.Kind) + 1;
  out.insert(out.end(), {id, kind, id == 0 ? -1 : b.Parent + 1, b.Left, b.Top, b.Width, b.Height, b.Visible,
                         static_cast<int32_t>(b.Color), b.Font.Size, static_cast<int32_t>(b.Font.Style),
                         static_cast<int32_t>(b.Font.Color), static_cast<int32_t>(b.Bevel), b.Transparent,
                         static_cast<int32_t>(b.Alignment), text(caption), text(b.Font.Name)});
}

// The commands for the page's menus and keys: its menus' captions, then each command the page
// shows, in menu order, with the shortcut text its menu item shows.
std::string CommandsJson() {
  std::string out = "{\"menus\":[";
  for (int m = 0; m < MenuCount; ++m) {
    if (m) out += ',';
    AppendString(out, PageText(MenuCaption(static_cast<TMenuId>(m))));
  }
  out += "],\"commands\":[";
  bool first = true;
  for (const TCommand& c : Commands()) {
    if (!(c.Where & onPage)) continue;
    if (!first) out += ',';
    first = false;
    std::string keys;
    for (const TKeyChord k : {c.Shortcuts[0], c.Shortcuts[1], c.PageKey}) {
      if (!k.Key) continue;
      if (!keys.empty()) keys.append(", ");
      keys.append(ChordText(k));
    }
    out += '{';
    AppendField(out, "id", static_cast<int>(c.Id));
    AppendField(out, "menu", static_cast<int>(c.Menu));
    AppendField(out, "submenu", static_cast<int>(c.Submenu));
    AppendField(out, "checkable", c.Checkable);
    AppendField(out, "enabled", page->Shell.Enabled(c.Id));
    AppendField(out, "checked", page->Shell.Checked(c.Id));
    out += "\"name\":";
    AppendString(out, c.Name);
    out += ",\"caption\":";
    AppendString(out, PageText(c.Caption));
    out += ",\"keys\":";
    AppendString(out, keys);
    out += '}';
  }
  out += "]}";
  return out;
}

std::string AboutJson() {
  std::string out = "{";
  const std::pair<const char*, std::string> texts[] = {
      {"name", GameName},
      {"version", GameVersion},
      {"date", GameVersionDate},
      {"caption", PageText(AboutCaption)},
      {"versionLabel", PageText(AboutVersionLabel)},
      {"bits", PageText(AboutBitsLabel)},
      {"ok", PageText(AboutOkCaption)},
  };
  for (const auto& [name, text] : texts) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
    AppendString(out, text);
  }
  out += '}';
  return out;
}

}  // namespace

// The page script's calls. Key codes are the desktop's virtual key codes; times are the page's
// milliseconds, and every call first runs what is due by its time, as the window's handlers do.
extern "C" {

WEB_EXPORT void web_start_up(double now) {
  delete page;
  page = new TPage();
  page->StartUp(now);
}

// The page is gone: for tests that start it again.
WEB_EXPORT void web_shut_down() {
  delete page;
  page = nullptr;
}

// A command by its id in web_commands_json.
WEB_EXPORT void web_command(int id, double now) {
  if (id < 0 || id >= CommandCount) return;
  page->Counted([=] { page->Shell.Command(Ns(now), static_cast<TCommandId>(id)); });
}

// A key going down (1) or up (0) with its modifiers (1 Shift, 2 Alt, 4 Ctrl, 128 a repeat): 1 when
// the shell took it for a command, so the page keeps it from the browser.
WEB_EXPORT int web_key(int code, int down, int mods, double now) {
  return page->Counted([=] {
    return page->Shell.Key(Ns(now), static_cast<uint16_t>(code), down != 0, static_cast<uint8_t>(mods)) ? 1 : 0;
  });
}

// A start button of a pad or of the screen, by its key code.
WEB_EXPORT void web_start_or_play_on(int code, double now) {
  page->Counted([=] { page->Shell.StartOrPlayOn(Ns(now), static_cast<uint16_t>(code)); });
}

// A pause button of a pad.
WEB_EXPORT void web_pause_button(double now) {
  page->Counted([=] { page->Shell.PauseButton(Ns(now)); });
}

// The page hidden (0), the keyboard gone to another program (2), or the page's own boxes
// (TAway's order): the shell's away rule.
WEB_EXPORT void web_away(int why, double now) {
  if (why < 0 || why >= AwayCount) return;
  page->Counted([=] { page->Shell.Away(Ns(now), static_cast<TAway>(why)); });
}

WEB_EXPORT void web_release_keys(double now) {
  page->Counted([=] { page->Shell.ReleaseKeys(Ns(now)); });
}

// The ticks and countdown seconds due by `now`; then when the page must wake next (its
// milliseconds), or -1 while nothing has work until a command or a key.
WEB_EXPORT double web_wake(double now) {
  page->Counted([=] { page->Shell.Wake(Ns(now)); });
  const int64_t next = page->Shell.NextWake();
  return next < 0 ? -1 : static_cast<double>(next) / 1e6;
}

// The page's own state of a checkable command (the sound switch), once it has changed it.
WEB_EXPORT void web_set_checked(int id, int checked) {
  if (id >= 0 && id < CommandCount) page->Shell.SetChecked(static_cast<TCommandId>(id), checked != 0);
}

// Changes whenever a command's enabled or checked state changed.
WEB_EXPORT uint32_t web_commands_version() { return page->CommandsVersion; }

WEB_EXPORT const char* web_commands_json() {
  static std::string json;
  json = CommandsJson();
  return json.c_str();
}

// What a pad's controls do, the shell's table.
WEB_EXPORT const char* web_pad_json() {
  static const std::string json = PadJson();
  return json.c_str();
}

// The game's own limit of a replay file's size, in bytes.
WEB_EXPORT double web_replay_max_bytes() { return static_cast<double>(ReplayMaxFileSize); }

WEB_EXPORT const char* web_about_json() {
  static std::string json;
  json = AboutJson();
  return json.c_str();
}

// The page's texts in `language` (an index of Languages()) from now on, its catalog taken first
// (web/page_texts.cpp): every box and menu caption is sent again.
WEB_EXPORT void web_show_language(int language) {
  if (language < 0 || language >= LanguageCount) return;
  ShowPageLanguage(static_cast<TLanguage>(language));
  page->Shell.SetLanguage(static_cast<TLanguage>(language));  // the race's board texts
  page->Changed.assign(page->Changed.size(), true);
  ++page->CommandsVersion;
}

// The player's choice of language as the page's settings keep it: SystemLanguageCode, a
// language's code, or "" where none was made.
WEB_EXPORT const char* web_language_choice() {
  static std::string choice;
  choice = page->Settings.Language.value_or("");
  return choice.c_str();
}

// A choice of the View menu's, kept at once (a page has no quit to keep it at).
WEB_EXPORT void web_choose_language(const char* choice) {
  const std::string code = choice ? choice : "";
  bool known = code == SystemLanguageCode;
  for (const TLanguageInfo& info : Languages()) known = known || code == info.Code;
  if (!known) return;
  page->Settings.Language = code;
  page->KeepSettings();
}

// The game's whole state as one number, for tests that hold the page equal to the window.
WEB_EXPORT double web_state_digest() {
  // The low 52 bits, which a JavaScript number holds exactly.
  return static_cast<double>(StateDigest(page->Shell.Game(), true) & ((uint64_t{1} << 52) - 1));
}

WEB_EXPORT int web_running() { return page->Shell.Game().GameState != gsIdle; }

WEB_EXPORT int web_paused() { return page->Shell.Game().Paused; }

// The board's text as the game last showed it, for the page's live region.
WEB_EXPORT const char* web_last_message() { return page->View.LastMessage().c_str(); }

WEB_EXPORT void web_settings_changed(int writeAgain) { page->TakeStoredSettings(writeAgain != 0); }

WEB_EXPORT double web_ticks() { return static_cast<double>(page->Ticks); }

WEB_EXPORT double web_steps() { return static_cast<double>(page->Steps); }

// The controls changed since the last call, parents first: their count, then kControlFields
// numbers for each (see AppendControl), so the page touches only what changed.
WEB_EXPORT const int32_t* web_take_controls() {
  static std::vector<int32_t> answer;
  static std::vector<std::string> texts;
  answer.reserve(1 + kControlFields * (TGameView::BoxCount + 1));
  answer.assign(1, 0);
  // Reserved whole, so that no caption moves while later ones are added.
  texts.clear();
  texts.reserve(TGameView::BoxCount + 1);
  for (int id = 0; id <= TGameView::BoxCount; ++id) {
    if (!page->Changed[id]) continue;
    page->Changed[id] = false;
    AppendControl(answer, texts, id);
    ++answer[0];
  }
  return answer.data();
}

// The parts of an image's picture drawn since the last call, as RGBA bytes for the page's canvas:
// their count, the picture's width and height, the address of the bytes, then for each part its
// left, top, width, height and where its bytes begin.
WEB_EXPORT const int32_t* web_take_image(int id) {
  static std::vector<int32_t> answer;
  static std::vector<uint8_t> rgba;
  answer.assign(4, 0);
  const int box = id - 1;
  if (box != TGameView::IM_PlayField && box != TGameView::IM_Table) return answer.data();
  const int slot = box == TGameView::IM_PlayField ? 0 : 1;
  TBitmap& picture = slot == 0 ? page->PlayfieldShown() : page->View.Picture(TGameView::IM_Table);
  std::vector<TRect> parts;
  parts.swap(page->Dirty[slot].Rects);
  answer[1] = picture.Width();
  answer[2] = picture.Height();
  rgba.clear();
  for (TRect r : parts) {
    r = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, picture.Width()),
             std::min(r.Bottom, picture.Height()));
    if (r.IsEmpty()) continue;
    answer.insert(answer.end(), {r.Left, r.Top, r.Width(), r.Height(), static_cast<int32_t>(rgba.size())});
    ++answer[0];
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor c = picture.Pixel(x, y);
        rgba.insert(rgba.end(),
                    {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255});
      }
  }
  answer[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(rgba.data()));
  return answer.data();
}

// Replays (web/replays.js): the last game's file text, empty when none ended or was dropped.
WEB_EXPORT const char* web_last_replay() {
  static std::string text;
  const TReplay* last = page->Shell.LastGame();
  text = last ? FormatReplay(*last) : std::string();
  return text.c_str();
}

// Watches a replay's text from a file, a link or the hall of fame: empty when it plays, else what
// is wrong with it, for the page's note.
WEB_EXPORT const char* web_watch_replay(const char* text, double now) {
  static std::string error;
  error = page->Counted([&] { return page->Shell.WatchReplayText(Ns(now), text).Reason; });
  return error.c_str();
}

// How the replay being watched stands: -1 none; 0 playing; 1 ended as it claims; 2 ended otherwise.
WEB_EXPORT int web_replay_state() {
  const TReplayRun* run = page->Shell.Clock().Run();
  if (!run) return -1;
  if (!run->Done()) return 0;
  return run->Matches() ? 1 : 2;
}

WEB_EXPORT int web_score() { return page->Shell.Game().Score; }

// A ghost's replay text (web/race.js) raced from the next Start Game on; `from` 0 the best, 1 a
// hall row (`row` from 1), 2 a file, 3 a link, 4 a row of the world's hall (`row` its rank). Empty
// when taken, else what to tell the player.
WEB_EXPORT const char* web_race_ghost(const char* text, int from, int row, double now) {
  static std::string error;
  const TGameShell::TRaceAnswer answer = page->Counted(
      [&] { return page->Shell.RaceGhostText(Ns(now), text, static_cast<TGhostFrom>(std::clamp(from, 0, 4)), row); });
  error = answer.Unreadable ? FillText(GhostRefusedText, {answer.Reason}) : answer.Reason;
  return error.c_str();
}

// "<digest> <source>" of the chosen ghost; empty without one.
WEB_EXPORT const char* web_ghost_line() { return page->Shell.Race().Race().GhostLine().c_str(); }

// The replay of a game over since the last call, once; empty when there was none.
WEB_EXPORT const char* web_take_game_over() {
  static std::string text;
  text = std::move(page->GameOverText);
  page->GameOverText.clear();
  return text.c_str();
}

}  // extern "C"
