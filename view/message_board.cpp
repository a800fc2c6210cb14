// A repeat costs one string comparison and leaves the board's pixels, and its change reports,
// alone.
#include "message_board.h"

void SetUpLedBoard(TLedDisplay& board, TPictureLoader load) {
  board.LoadLetters("LETTERS", load);
  board.LoadBrush("BRUSH", load);
  board.SetGeometry(0, 0, LedBoardWidth, LedBoardHeight, LedCharStep, LedLineStep, LedGlyphWidth, LedGlyphHeight);
}

void TMessageBoard::ShowWelcome() {
  display_.ClearBoard(surface_);
  display_.PutText(surface_, WelcomeText, 0, 0, 1, LedTextOffsetX, LedTextOffsetY);
}

void TMessageBoard::ShowMessage(std::string_view text) {
  if (text == LastMessage) return;
  LastMessage = text;
  display_.ClearBoard(surface_);
  if (!text.empty()) display_.PutText(surface_, text, 0, 0, 1, LedTextOffsetX, LedTextOffsetY);
}
