// The page's window: the desktop window's layout and command handlers over the page's controls,
// the game cycle's screen, and the calls the page script makes for its events and its timers.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls.h"
#include "cycle.h"
#include "direction_input.h"
#include "game_screen.h"
#include "graphics.h"
#include "led_display.h"
#include "message_board.h"
#include "playfield.h"
#include "resource_bitmap.h"
#include "settings.h"
#include "status_panel.h"
#include "tile_renderer.h"

namespace {

// The page's settings file lives in the browser's memory; the page script fills it from the
// browser's storage before start-up and stores it again whenever the game writes it.
constexpr const char* kSettingsPath = "/ZUMBRAX.INI";
TSettingsFile SettingsFile() { return {kSettingsPath, {}}; }

// The layout of the desktop window's client area.
constexpr int kClientWidth = 329 + 8;
constexpr int kClientHeight = 278 + 8;

class TPageMain final : public TPageForm, public TGameScreen {
 public:
  TPanel PAN_Playfield{this};
  TImage IM_PlayField{&PAN_Playfield};
  TStatusPanel StatusPanel{this, [this](std::string_view text) { ShowMessage(text); }};
  TPanel Panel1{this};
  TImage IM_Table{&Panel1};

  std::unique_ptr<TLedDisplay> LedBoard;
  std::unique_ptr<TMessageBoard> MessageBoard;
  TBitmap TileSheet;
  TBitmap IntroPicture;
  // A page has no window place of its own: Left and Top stay as the storage had them.
  TSettings Settings;

  TPageMain() {
    SetBounds(0, 0, kClientWidth, kClientHeight);
    SetColor(clTeal);
    PAN_Playfield.SetBounds(120, 8, 209, 225);
    PAN_Playfield.SetBevelOuter(bvRaised);
    IM_PlayField.SetBounds(10, 7, 190, 210);
    StatusPanel.Panel2.SetBevelOuter(bvRaised);
    Panel1.SetBounds(8, 240, 321, 38);
    Panel1.SetBevelOuter(bvRaised);
    IM_Table.SetBounds(6, 4, LedBoardWidth, LedBoardHeight);
  }

  ~TPageMain() override {
    if (&GameScreen() == this) SetGameScreen(nullptr);
  }

  void FormCreate() {
    Settings = ReadSettings(SettingsFile());
    SetHiScore(Settings.HiScore);
    LoadFromResourceName(TileSheet, "tiles");
    LoadFromResourceName(IntroPicture, "intro");
    DrawIntroPicture(IM_PlayField.Canvas(), IntroPicture);
    ResetKeyStack();
    LedBoard = std::make_unique<TLedDisplay>();
    SetUpLedBoard(*LedBoard);
    MessageBoard = std::make_unique<TMessageBoard>(*LedBoard, IM_Table.Canvas());
    MessageBoard->ShowWelcome();
    SetGameScreen(this);
    StatusPanel.ShowHiScore();
  }

  // The game cycle's screen.
  void DrawPlayfield() override { ::DrawPlayfield(IM_PlayField.Canvas(), TileSheet.Canvas()); }
  void ShowMessage(std::string_view text) override { MessageBoard->ShowMessage(text); }
  void ShowScore() override { StatusPanel.ShowScore(); }
  void ShowTime() override { StatusPanel.ShowTime(); }
  void ShowLevelAndLives() override { StatusPanel.ShowLevelAndLives(); }
  void SetTimeColorBlack() override { StatusPanel.SetTimeColorBlack(); }
  void SetPlayfieldSize(int32_t width, int32_t height) override {
    IM_PlayField.SetWidth(width);
    IM_PlayField.SetHeight(height);
  }
  int32_t PlayfieldWidth() const override { return IM_PlayField.Width(); }
  int32_t PlayfieldHeight() const override { return IM_PlayField.Height(); }
  void SetPenToButtonFace() override { IM_PlayField.Canvas().Pen.Color = clBtnFace(); }
  void MoveTo(int32_t x, int32_t y) override { IM_PlayField.Canvas().MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { IM_PlayField.Canvas().LineTo(x, y); }
  void ShowIntroPicture() override { DrawIntroPicture(IM_PlayField.Canvas(), IntroPicture); }
  // A page has no quit to write the settings at, so a new high score is written at once.
  void CopyScoreToHiScore() override {
    StatusPanel.CopyScoreToHiScore();
    Settings.HiScore = HiScore;
    WriteSettings(SettingsFile(), Settings);
    EM_ASM(if (Module.onSettingsWritten) Module.onSettingsWritten(););
  }
  void SetPlayfieldVisible(bool visible) override { IM_PlayField.SetVisible(visible); }

  void TakeStoredSettings(bool writeAgain) {
    if (int32_t stored = 0; ReadStoredHiScore(SettingsFile(), stored) && stored > HiScore) {
      SetHiScore(stored);
      StatusPanel.ShowHiScore();
    }
    if (!writeAgain) return;
    Settings.HiScore = HiScore;
    WriteSettings(SettingsFile(), Settings);
    EM_ASM(if (Module.onSettingsWritten) Module.onSettingsWritten(););
  }
};

TPageMain* page = nullptr;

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

std::string ControlsJson() {
  std::string out = "[";
  for (const TControl* c : TControl::All()) {
    out += '{';
    AppendField(out, "id", c->Id());
    AppendField(out, "kind", static_cast<int>(c->Kind()));
    AppendField(out, "parent", c->Parent() ? c->Parent()->Id() : -1);
    AppendField(out, "left", c->Left());
    AppendField(out, "top", c->Top());
    AppendField(out, "width", c->Width());
    AppendField(out, "height", c->Height());
    AppendField(out, "visible", c->Visible());
    AppendField(out, "color", c->Color());
    AppendField(out, "fontSize", c->Font().Size());
    AppendField(out, "fontStyle", c->Font().Style());
    AppendField(out, "fontColor", c->Font().Color());
    if (const auto* panel = dynamic_cast<const TPanel*>(c)) AppendField(out, "bevel", panel->BevelOuter());
    if (const auto* label = dynamic_cast<const TLabel*>(c)) {
      AppendField(out, "transparent", label->Transparent());
      AppendField(out, "alignment", label->Alignment());
      out += "\"caption\":";
      AppendString(out, label->Caption());
      out += ',';
    }
    out += "\"fontName\":";
    AppendString(out, c->Font().Name());
    out += "},";
  }
  if (out.back() == ',') out.pop_back();
  out += ']';
  return out;
}

}  // namespace

// The page script's calls. Key codes are the desktop's virtual key codes.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_start_up() {
  page = new TPageMain();
  page->FormCreate();
}

EMSCRIPTEN_KEEPALIVE void web_start_game() { Start1Click(); }

EMSCRIPTEN_KEEPALIVE void web_pause() { Pause(); }

EMSCRIPTEN_KEEPALIVE void web_key_down(int code) { DirectionKeyDown(static_cast<uint16_t>(code)); }

EMSCRIPTEN_KEEPALIVE void web_key_up(int code) { DirectionKeyUp(static_cast<uint16_t>(code)); }

// The 50 ms tick. Bit 0: a game still runs, so the page's clock may not rest; bit 1: the snake
// took a step, which the page counts for its measurements.
EMSCRIPTEN_KEEPALIVE int web_tick() {
  const bool playing = GameState == gsPlaying && !Paused;
  TM_MainTimerTimer();
  const bool stepped = playing && StepTicks == 0;
  return (GameState != gsIdle ? 1 : 0) | (stepped ? 2 : 0);
}

EMSCRIPTEN_KEEPALIVE void web_second() { TM_TimeTimer(); }

EMSCRIPTEN_KEEPALIVE int web_running() { return GameState != gsIdle; }

EMSCRIPTEN_KEEPALIVE int web_paused() { return Paused; }

// The stored settings changed under the page (another tab): a better believed high score there
// is taken and shown; with `writeAgain`, the page's own settings are written anew over that text,
// which keeps the better of the two scores.
EMSCRIPTEN_KEEPALIVE void web_settings_changed(int writeAgain) {
  page->TakeStoredSettings(writeAgain != 0);
}

EMSCRIPTEN_KEEPALIVE uint32_t web_controls_version() { return TControl::Version(); }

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
  TImage* image = nullptr;
  for (TControl* c : TControl::All())
    if (c->Id() == id) image = dynamic_cast<TImage*>(c);
  answer[2] = answer[3] = 0;
  if (!image) return answer;
  TBitmap& picture = image->Picture();
  TRect r = image->TakeDirty();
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

}  // extern "C"
