// What the game's window shows inside its frame, written once for both front ends: the layout of
// the playfield, the status column and the message board, their pictures and texts, the start-up
// steps and the game cycle's screen. It is plain state; the desktop shows it in widgets, the page
// in canvases and page elements, and neither adds a rule of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game.h"
#include "game_screen.h"
#include "graphics.h"
#include "led_display.h"
#include "message_board.h"

// A box of the layout: a bevelled panel, a one-line label or a true-pixel image.
enum class TBoxKind : uint8_t { Panel, Label, Image };

// A box colour that follows the parent's (labels until they are given their own).
inline constexpr TColor clParentColor = 0xFFFFFFFFu;

struct TViewFont {
  std::string Name = "Arial";
  int Size = 13;  // pixels
  TFontStyles Style = 0;
  TColor Color = clBlack;
  friend bool operator==(const TViewFont&, const TViewFont&) = default;
};

struct TBox {
  TBoxKind Kind = TBoxKind::Panel;
  int Parent = -1;  // the index of the box it lies in; -1 for the client area
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TColor Color = clParentColor;
  TBevelCut Bevel = bvNone;
  TViewFont Font;
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  bool Visible = true;
};

class TGameView final : public TGameScreen {
 public:
  // Every box, parents before their children and in the order they are stacked: Label2 after
  // Label1, so the navy title lies over the yellow one.
  enum TBoxId : int {
    PAN_Playfield,
    IM_PlayField,
    Panel2,
    Label1,
    Label2,
    Panel3,
    Label11,
    LAB_Time,
    Label7,
    LAB_Score,
    Label9,
    LAB_Level,
    Label10,
    LAB_Lives,
    LAB_nix,
    LAB_HiScore,
    Panel1,
    IM_Table,
    BoxCount
  };

  // The contents reach to 329 x 278; the same 8 pixels of margin on every side.
  static constexpr int ClientWidth = 329 + 8;
  static constexpr int ClientHeight = 278 + 8;
  static constexpr TColor ClientColor = clTeal;

  // `buttonFace` is the desktop's colour of 3D surfaces, which the panels take. `game` is the one
  // it shows; the view draws it and reads its variables, and changes it only at start-up.
  TGameView(TColor buttonFace, TGame& game);
  ~TGameView() override;
  TGameView(const TGameView&) = delete;
  TGameView& operator=(const TGameView&) = delete;

  // The window's creation: the pictures, the intro on the playfield, no key held, the board with
  // its welcome text, the cycle drawing here, and the stored high score handed to the game. A
  // missing picture throws the loader's error before the cycle is attached.
  void StartUp(TPictureLoader load, int32_t storedHiScore);
  // The window's show event: the high score label shows the stored score.
  void ShowHiScore();
  // A race: the high score's place shows the ghost's score beside the player's; off, the high
  // score again.
  void ShowRaceScore(bool racing, int32_t ghostScore);

  const TGame& Game() const { return game_; }
  const TBox& Box(TBoxId id) const { return boxes_[id]; }
  // The pictures of the two images (IM_PlayField, IM_Table); their canvases report every change.
  TBitmap& Picture(TBoxId image);
  const std::string& LastMessage() const { return board_.LastMessage; }
  TColor ButtonFace() const { return buttonFace_; }

  // Told after a box's caption, font colour, size or visibility changed, so the front end shows it.
  std::function<void(TBoxId)> OnBoxChanged;
  // Told after a game's end made a new high score (the label shows it already).
  std::function<void()> OnNewHiScore;
  // Told of each sound cue, for the front end to play its effect.
  std::function<void(TCue)> OnCue;

  // The game cycle's screen.
  void DrawPlayfield() override;
  void ShowMessage(std::string_view text) override;
  void ShowScore() override;
  void ShowTime() override;
  void ShowLevelAndLives() override;
  void SetTimeColorBlack() override;
  void SetTimeColorRed() override;
  void SetPlayfieldSize(int32_t width, int32_t height) override;
  int32_t PlayfieldWidth() const override;
  int32_t PlayfieldHeight() const override;
  void SetPlayfieldVisible(bool visible) override;
  void SetPenToButtonFace() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void ShowIntroPicture() override;
  void CopyScoreToHiScore() override;
  void PlayCue(TCue cue) override;

 private:
  void SetCaption(TBoxId id, const std::string& caption);
  void SetFontColor(TBoxId id, TColor color);
  void Changed(TBoxId id);

  TGame& game_;
  TColor buttonFace_;
  std::array<TBox, BoxCount> boxes_;
  TBitmap playfield_;
  TBitmap table_;
  TBitmap tileSheet_;
  TBitmap introPicture_;
  TLedDisplay led_;
  // Holds LastMessage; draws on the board's picture through led_.
  TMessageBoard board_{led_, table_.Canvas()};
};
