// A screen for headless games: it logs every call of the game cycle in order and keeps what a
// player would see of the board and the status labels. It needs nothing but the game: the cells a
// pass paints are the game's own list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"
#include "game_screen.h"

// Zeros in front, a longer number in full, as the panel writes its numbers.
inline std::string PaddedNumber(int32_t value, size_t digits) {
  std::string s = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  if (s.size() < digits) s.insert(0, digits - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

enum class TCall {
  DrawPlayfield,
  ShowMessage,
  ShowScore,
  ShowTime,
  ShowLevelAndLives,
  SetTimeColorBlack,
  SetTimeColorRed,
  SetPlayfieldSize,
  SetPlayfieldVisible,
  SetPenToButtonFace,
  MoveTo,
  LineTo,
  ShowIntroPicture,
  CopyScoreToHiScore,
  PlayCue,
};

struct TScreenCall {
  TCall Kind;
  std::string Text;  // ShowMessage
  int32_t X = 0;  // SetPlayfieldSize: width; SetPlayfieldVisible: 1 shown; MoveTo, LineTo: the point; PlayCue: the cue
  int32_t Y = 0;
  friend bool operator==(const TScreenCall&, const TScreenCall&) = default;
};

class TScreenRecorder : public TGameScreen {
 public:
  // The game whose variables the status refreshes read.
  explicit TScreenRecorder(const TGame& game) : game_(game) {}
  TScreenRecorder(const TScreenRecorder&) = delete;
  TScreenRecorder& operator=(const TScreenRecorder&) = delete;

  std::vector<TScreenCall> Calls;
  bool KeepCalls = true;

  // What the player sees.
  std::string LastMessage;  // the board's text; empty: only the dot pattern
  std::string TimeCaption = "00";
  std::string ScoreCaption = "00000000";
  std::string LevelCaption = "00";
  std::string LivesCaption = "00";
  std::string HiScoreCaption = "00000000";
  bool TimeRed = false;
  int32_t Width = 190;
  int32_t Height = 210;
  bool PlayfieldVisible = true;
  bool PenIsButtonFace = false;
  bool IntroShown = true;
  int32_t Passes = 0;         // DrawPlayfield passes so far
  int32_t CellsPainted = 0;   // by the last pass
  int32_t MessagesDrawn = 0;  // ShowMessage calls that changed the board

  void DrawPlayfield() override {
    Log({TCall::DrawPlayfield, {}});
    ++Passes;
    IntroShown = false;
    CellsPainted = game_.PlayfieldPass.Count;
  }

  void ShowMessage(std::string_view text) override {
    Log({TCall::ShowMessage, std::string(text)});
    if (text == LastMessage) return;
    LastMessage = text;
    ++MessagesDrawn;
  }

  void ShowScore() override {
    Log({TCall::ShowScore, {}});
    ScoreCaption = PaddedNumber(game_.Score, 8);
  }

  void ShowTime() override {
    Log({TCall::ShowTime, {}});
    TimeCaption = PaddedNumber(game_.TimeLeft, 2);
  }

  void ShowLevelAndLives() override {
    Log({TCall::ShowLevelAndLives, {}});
    LevelCaption = PaddedNumber(game_.Level, 2);
    LivesCaption = PaddedNumber(game_.Lives, 2);
  }

  void SetTimeColorBlack() override {
    Log({TCall::SetTimeColorBlack, {}});
    TimeRed = false;
  }
  void SetTimeColorRed() override {
    Log({TCall::SetTimeColorRed, {}});
    TimeRed = true;
  }

  void SetPlayfieldSize(int32_t width, int32_t height) override {
    Log({TCall::SetPlayfieldSize, {}, width, height});
    Width = width;
    Height = height;
  }
  void SetPlayfieldVisible(bool visible) override {
    Log({TCall::SetPlayfieldVisible, {}, visible});
    PlayfieldVisible = visible;
  }
  int32_t PlayfieldWidth() const override { return Width; }
  int32_t PlayfieldHeight() const override { return Height; }

  void SetPenToButtonFace() override {
    Log({TCall::SetPenToButtonFace, {}});
    PenIsButtonFace = true;
  }
  void MoveTo(int32_t x, int32_t y) override { Log({TCall::MoveTo, {}, x, y}); }
  void LineTo(int32_t x, int32_t y) override { Log({TCall::LineTo, {}, x, y}); }

  void ShowIntroPicture() override {
    Log({TCall::ShowIntroPicture, {}});
    IntroShown = true;
  }
  void CopyScoreToHiScore() override {
    Log({TCall::CopyScoreToHiScore, {}});
    HiScoreCaption = ScoreCaption;
  }
  void PlayCue(TCue cue) override { Log({TCall::PlayCue, {}, cue}); }

  // The texts passed to ShowMessage since call index `from`, repeats included.
  std::vector<std::string> Messages(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < Calls.size(); ++i)
      if (Calls[i].Kind == TCall::ShowMessage) out.push_back(Calls[i].Text);
    return out;
  }
  int32_t Count(TCall kind, size_t from = 0) const {
    int32_t n = 0;
    for (size_t i = from; i < Calls.size(); ++i) n += Calls[i].Kind == kind;
    return n;
  }

 private:
  void Log(TScreenCall call) {
    if (KeepCalls) Calls.push_back(std::move(call));
  }

  const TGame& game_;
};
