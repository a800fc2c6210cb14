// The message box: a modal question or notice with the buttons the caller lists, laid out the
// same on every desktop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "controls.h"

enum TMsgDlgType { mtError, mtConfirmation };

// Buttons appear from left to right in this order, whatever order the caller lists them in.
enum TMsgDlgBtn { mbNo, mbOK };

class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= static_cast<uint8_t>(1u << b);
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ >> b) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  uint8_t bits_ = 0;
};

// Shows a modal box (the event loop, and so the timers, keep running) and returns the result of
// the button chosen: mrOk or mrNo. The title and icon follow the type ("Confirm" with a question
// mark, "Error" with the error sign). "OK" is the default button for Enter; "&No" (else "OK")
// answers Escape; closing the box answers mrCancel. No buttons means just "OK". The game's boxes
// have no help topic (0) and so no Help button.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);

// The desktop's own file box, to open a file or to save one under a new name. `filter` is the
// box's file type list ("Replays (*.zumbrax-replay)"); `start` the folder or file it opens at. The
// chosen path, or empty when the box was cancelled. Saving asks before replacing a file.
std::string OpenFileDialog(const std::string& title, const std::string& filter, const std::string& start);
std::string SaveFileDialog(const std::string& title, const std::string& filter, const std::string& start);

// Asks for one line of text in a small box, `value` filled in and selected. False when cancelled.
bool InputQuery(const std::string& title, const std::string& prompt, std::string& value);
