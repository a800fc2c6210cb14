// The page's side of the game: the shared game view and game clock behind the calls the page
// script makes for its events and its timers.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cycle.h"
#include "game.h"
#include "game_clock.h"
#include "game_view.h"
#include "graphics.h"
#include "pictures.h"
#include "playfield.h"
#include "race_screen.h"
#include "replay_file.h"
#include "replay_player.h"
#include "settings.h"
#include "sound.h"
#include "storage_keys.h"
#include "store_file.h"

namespace {

// The page's settings are the browser's storage keys of the game's name (store/storage_keys.h).
TSettingsFile SettingsFile() { return {StorageSettingsPrefix, {}}; }

// The window's style paints its 3D surfaces in this grey; the page keeps it.
constexpr TColor kButtonFace = RGBColor(239, 239, 239);

// The page script's times are milliseconds of performance.now(); the game clock counts nanoseconds.
int64_t Ns(double ms) { return static_cast<int64_t>(ms * 1e6); }

// The page's window: the one game view, the one game clock, and what the page script takes of
// them. The page script shows the boxes and the pictures; nothing of the game is decided here.
struct TPage {
  TGameClock Clock;
  TGameView View{kButtonFace, Clock.Game()};
  TReplayPlayer Player{Clock};
  // A ghost raced beside the game; its overlay stands in for the playfield's picture.
  TRaceScreen Race{Clock, View};
  std::string GameOver;  // the replay of the last game over, until the page script takes it
  // A page has no window place of its own: Left and Top stay as the storage had them.
  TSettings Settings;
  // The part of each picture drawn since the page script last took it.
  TRect Dirty[2];
  uint32_t Version = 1;  // counts the boxes' changes
  int64_t Ticks = 0;     // main ticks run, for the page's own counters
  int64_t Steps = 0;

  void StartUp(double now) {
    Settings = ReadSettings(SettingsFile());
    for (int i = 0; i < 2; ++i) {
      TBitmap& picture = View.Picture(i == 0 ? TGameView::IM_PlayField : TGameView::IM_Table);
      picture.Canvas().OnChange = [this, i](const TRect& r) { Dirty[i] = Union(Dirty[i], r); };
    }
    Race.Picture().Canvas().OnChange = [this](const TRect& r) {
      if (Race.Overlaid()) Dirty[0] = Union(Dirty[0], r);
    };
    // The other picture shown: all of it.
    Race.OnOverlaidChanged = [this] {
      const TBitmap& shown = PlayfieldShown();
      Dirty[0] = Rect(0, 0, shown.Width(), shown.Height());
    };
    View.OnBoxChanged = [this](TGameView::TBoxId) { ++Version; };
    // A page has no quit to write the settings at, so a new high score is written at once.
    View.OnNewHiScore = [this] { KeepSettings(); };
    View.OnCue = [this](TCue cue) { PlayPageCue(cue, Clock.Schedule().TicksRun()); };
    // The page script asks for the name (web/replays.js) and enters it through web_hall_enter.
    Clock.Recorder().OnGameRecorded = [this](const TReplay& game) {
      if (!game.Over) return;
      GameOver = FormatReplay(Race.Marked(game));
      EM_ASM(if (Module.onGameOver) Module.onGameOver(););
    };
    View.StartUp(LoadPagePicture, Settings.HiScore);
    Race.LoadTiles(LoadPagePicture);
    View.ShowHiScore();
    Clock.Start(Ns(now));
  }

  TBitmap& PlayfieldShown() { return Race.Overlaid() ? Race.Picture() : View.Picture(TGameView::IM_PlayField); }

  // A call of the game clock at `now`, its ticks counted for the page's measurements.
  template <class TCall>
  void Counted(double now, TCall&& call) {
    const int64_t before = Clock.Schedule().TicksRun();
    call();
    Player.Update();
    Race.AfterClock(Ns(now));
    const int64_t after = Clock.Schedule().TicksRun();
    // A schedule started anew counts from 0.
    Ticks += after >= before ? after - before : after;
    const TGame& game = Clock.Game();
    if (after != before && game.GameState == gsPlaying && !game.Paused && game.StepTicks == 0) ++Steps;
  }

  static TRect Union(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b;
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
  }

  // Read, merged and written in one call: a better score another tab stored stays, and shows. A
  // refused write is told by the page (Module.onStorageRefused); the game plays on.
  void KeepSettings() {
    Settings.HiScore = Clock.Game().HiScore;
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
    if (believed && stored > Clock.Game().HiScore) {
      Clock.Game().SetHiScore(stored);
      View.ShowHiScore();
    }
    if (writeAgain && believed && stored < Clock.Game().HiScore) KeepSettings();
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

// The client area first (id 0), then every box of the view, its id one above its index.
std::string ControlsJson() {
  std::string out = "[{\"id\":0,\"kind\":0,\"parent\":-1,\"left\":0,\"top\":0,";
  out += "\"width\":" + std::to_string(TGameView::ClientWidth) + ",\"height\":" +
         std::to_string(TGameView::ClientHeight) + ",\"visible\":1,\"color\":" +
         std::to_string(TGameView::ClientColor) + ",\"fontSize\":13,\"fontStyle\":0,\"fontColor\":0,\"fontName\":\"Arial\"}";
  for (int id = 0; id < TGameView::BoxCount; ++id) {
    const TBox& b = page->View.Box(static_cast<TGameView::TBoxId>(id));
    out += ",{";
    AppendField(out, "id", id + 1);
    AppendField(out, "kind", static_cast<int>(b.Kind) + 1);
    AppendField(out, "parent", b.Parent + 1);
    AppendField(out, "left", b.Left);
    AppendField(out, "top", b.Top);
    AppendField(out, "width", b.Width);
    AppendField(out, "height", b.Height);
    AppendField(out, "visible", b.Visible);
    AppendField(out, "color", b.Color);
    AppendField(out, "fontSize", b.Font.Size);
    AppendField(out, "fontStyle", b.Font.Style);
    AppendField(out, "fontColor", b.Font.Color);
    AppendField(out, "bevel", b.Bevel);
    AppendField(out, "transparent", b.Transparent);
    AppendField(out, "alignment", b.Alignment);
    out += "\"caption\":";
    AppendString(out, b.Caption);
    out += ",\"fontName\":";
    AppendString(out, b.Font.Name);
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace

// The page script's calls. Key codes are the desktop's virtual key codes; times are the page's
// milliseconds, and every call first runs the ticks due by its time, as the window's handlers do.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_start_up(double now) {
  page = new TPage();
  page->StartUp(now);
}

EMSCRIPTEN_KEEPALIVE void web_start_game(double now) {
  page->Counted(now, [=] {
    page->Player.End();
    page->Clock.StartGame(Ns(now));
    page->Race.StartGame();
  });
}

EMSCRIPTEN_KEEPALIVE void web_pause(double now) {
  page->Counted(now, [=] {
    if (!page->Player.Pause(Ns(now))) page->Clock.Pause(Ns(now));
  });
}

EMSCRIPTEN_KEEPALIVE void web_key_down(int code, double now) {
  page->Counted(now, [=] {
    if (!page->Player.KeyDown(Ns(now), static_cast<uint16_t>(code))) page->Clock.KeyDown(Ns(now), static_cast<uint16_t>(code));
  });
}

EMSCRIPTEN_KEEPALIVE void web_key_up(int code, double now) {
  page->Counted(now, [=] { page->Clock.KeyUp(Ns(now), static_cast<uint16_t>(code)); });
}

EMSCRIPTEN_KEEPALIVE void web_release_keys(double now) {
  page->Counted(now, [=] { page->Clock.ReleaseKeys(Ns(now)); });
}

// The ticks and countdown seconds due by `now`; then when the page must wake next (its
// milliseconds), or -1 while nothing has work until a command or a key.
EMSCRIPTEN_KEEPALIVE double web_wake(double now) {
  page->Counted(now, [=] { page->Clock.Wake(Ns(now)); });
  const int64_t next = page->Race.NextWake(Ns(now));
  return next < 0 ? -1 : static_cast<double>(next) / 1e6;
}

EMSCRIPTEN_KEEPALIVE int web_running() { return page->Clock.Game().GameState != gsIdle; }

EMSCRIPTEN_KEEPALIVE int web_paused() { return page->Clock.Game().Paused; }

// The board's text as the game last showed it, for the page's live region.
EMSCRIPTEN_KEEPALIVE const char* web_last_message() { return page->View.LastMessage().c_str(); }

EMSCRIPTEN_KEEPALIVE void web_settings_changed(int writeAgain) { page->TakeStoredSettings(writeAgain != 0); }

EMSCRIPTEN_KEEPALIVE double web_ticks() { return static_cast<double>(page->Ticks); }

EMSCRIPTEN_KEEPALIVE double web_steps() { return static_cast<double>(page->Steps); }

// Changes whenever a box changed, so the page redraws its boxes only then.
EMSCRIPTEN_KEEPALIVE uint32_t web_controls_version() { return page->Version; }

EMSCRIPTEN_KEEPALIVE const char* web_controls_json() {
  static std::string json;
  json = ControlsJson();
  return json.c_str();
}

// The part of an image's picture drawn since the last call, as RGBA bytes for the page's canvas:
// left, top, width, height, the picture's width and height, and the address of the bytes.
EMSCRIPTEN_KEEPALIVE const int32_t* web_take_image(int id) {
  static int32_t answer[7];
  static std::vector<uint8_t> rgba;
  answer[2] = answer[3] = 0;
  const int box = id - 1;
  if (box != TGameView::IM_PlayField && box != TGameView::IM_Table) return answer;
  const int slot = box == TGameView::IM_PlayField ? 0 : 1;
  TBitmap& picture = slot == 0 ? page->PlayfieldShown() : page->View.Picture(TGameView::IM_Table);
  TRect r = page->Dirty[slot];
  page->Dirty[slot] = TRect{};
  r = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, picture.Width()),
           std::min(r.Bottom, picture.Height()));
  answer[4] = picture.Width();
  answer[5] = picture.Height();
  if (r.IsEmpty()) return answer;
  rgba.resize(static_cast<size_t>(r.Width()) * r.Height() * 4);
  size_t i = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = picture.Pixel(x, y);
      rgba[i++] = static_cast<uint8_t>(c >> 16);
      rgba[i++] = static_cast<uint8_t>(c >> 8);
      rgba[i++] = static_cast<uint8_t>(c);
      rgba[i++] = 255;
    }
  answer[0] = r.Left;
  answer[1] = r.Top;
  answer[2] = r.Width();
  answer[3] = r.Height();
  answer[6] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(rgba.data()));
  return answer;
}

// Replays (web/replays.js): the last game's file text, empty when none was played.
EMSCRIPTEN_KEEPALIVE const char* web_last_replay() {
  static std::string text;
  const TReplay last = page->Race.Marked(page->Clock.Recorder().Snapshot());
  text = last.Events.empty() ? std::string() : FormatReplay(last);
  return text.c_str();
}

// Watches a replay file's text: empty when it plays, else what is wrong with it. A replay that
// does not reach its own claim is refused, as on the desktop.
EMSCRIPTEN_KEEPALIVE const char* web_watch_replay(const char* text, double now) {
  static std::string error;
  const TReplayParse read = ParseReplay(text);
  error = read.Error;
  if (!read.Ok) return error.c_str();
  page->Counted(now, [&] {
    page->Player.End();
    page->Clock.At(Ns(now), [] { page->Clock.Recorder().Leave(); });
    error = CheckReplay(page->Clock.Game(), read.Replay);
    if (!error.empty()) return LeaveReplay(page->Clock.Game());
    page->Player.Watch(Ns(now), read.Replay, 1);
  });
  return error.c_str();
}

// How the replay being watched stands: -1 none; 0 playing; 1 ended as it claims; 2 ended otherwise.
EMSCRIPTEN_KEEPALIVE int web_replay_state() {
  const TReplayRun* run = page->Clock.Run();
  if (!run) return -1;
  if (!run->Done()) return 0;
  return run->Matches() ? 1 : 2;
}

EMSCRIPTEN_KEEPALIVE int web_score() { return page->Clock.Game().Score; }

// Race Ghost (web/race.js): a replay's text raced from the next Start Game on; `from` 0 the best,
// 1 a hall row (`row` from 1), 2 a file, 3 a link. Empty when taken, else why not.
EMSCRIPTEN_KEEPALIVE const char* web_race_ghost(const char* text, int from, int row, double now) {
  static std::string error;
  const TReplayParse read = ParseReplay(text);
  if (!read.Ok) {
    error = read.Error;
    return error.c_str();
  }
  page->Counted(now, [&] {
    page->Clock.Wake(Ns(now));
    error = page->Race.Choose(read.Replay, static_cast<TGhostFrom>(std::clamp(from, 0, 3)), row);
  });
  return error.c_str();
}

EMSCRIPTEN_KEEPALIVE void web_clear_ghost(double now) {
  page->Counted(now, [=] {
    page->Clock.Wake(Ns(now));
    page->Race.Clear();
  });
}

// The chosen ghost's replay text, for the race link; empty without one.
EMSCRIPTEN_KEEPALIVE const char* web_ghost_replay() {
  static std::string text;
  text = page->Race.Race().Chosen() ? FormatReplay(page->Race.Race().Ghost()) : std::string();
  return text.c_str();
}

// "<digest> <source>" of the chosen ghost; empty without one.
EMSCRIPTEN_KEEPALIVE const char* web_ghost_line() { return page->Race.Race().GhostLine().c_str(); }

// The replay of a game over since the last call, once; empty when there was none.
EMSCRIPTEN_KEEPALIVE const char* web_take_game_over() {
  static std::string text;
  text = std::move(page->GameOver);
  page->GameOver.clear();
  return text.c_str();
}

}  // extern "C"
