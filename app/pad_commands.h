// The desktop's pads by the shell's places: what each control does stands in the shell's pad map.
#pragma once

#include "gamepad.h"
#include "pad_map.h"

inline TPadPlace PadPlaceOf(TPadControl control) {
  switch (control) {
    case TPadControl::DPadLeft: return TPadPlace::DPadLeft;
    case TPadControl::DPadUp: return TPadPlace::DPadUp;
    case TPadControl::DPadRight: return TPadPlace::DPadRight;
    case TPadControl::DPadDown: return TPadPlace::DPadDown;
    case TPadControl::StickLeft: return TPadPlace::StickLeft;
    case TPadControl::StickUp: return TPadPlace::StickUp;
    case TPadControl::StickRight: return TPadPlace::StickRight;
    case TPadControl::StickDown: return TPadPlace::StickDown;
    case TPadControl::A: return TPadPlace::A;
    case TPadControl::Start: return TPadPlace::Start;
    case TPadControl::Back: return TPadPlace::Back;
  }
  return TPadPlace::Back;
}
