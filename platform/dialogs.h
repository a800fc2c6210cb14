// The message box: a modal question or notice with the buttons the caller lists, laid out the
// same on every desktop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "controls.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons appear from left to right in this order, whatever order the caller lists them in.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= static_cast<uint16_t>(1u << b);
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ >> b) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  uint16_t bits_ = 0;
};

// Shows a modal box (the event loop, and so the timers, keep running) and returns the result of
// the button chosen: mrYes, mrNo, mrOk, mrCancel, ... The title and icon follow the type
// ("Confirm" with a question mark, "Error" with the error sign, "Warning", "Information").
// "OK" (else "&Yes") is the default button for Enter; "Cancel" (else "&No", else "OK") answers
// Escape; closing the box answers mrCancel. No buttons means just "OK". With mbHelp listed, its
// button opens the application's help at `helpContext` and leaves the box open.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
