/*
 * Writes the gamepad table PadBindings as one JSON object, its rows in table order, with places
 * and actions as words. The strings are fixed words without quotes or backslashes, so nothing is
 * escaped.
 */
#include "pad_map.h"

namespace {

const char* PlaceName(TPadPlace place) {
  switch (place) {
    case TPadPlace::DPadLeft: return "left";
    case TPadPlace::DPadUp: return "up";
    case TPadPlace::DPadRight: return "right";
    case TPadPlace::DPadDown: return "down";
    case TPadPlace::StickLeft: return "stick-left";
    case TPadPlace::StickUp: return "stick-up";
    case TPadPlace::StickRight: return "stick-right";
    case TPadPlace::StickDown: return "stick-down";
    case TPadPlace::A: return "a";
    case TPadPlace::Start: return "start";
    case TPadPlace::Back: return "back";
  }
  // A new place without a case above would go out with an empty name.
  return "";
}

const char* ActionName(TPadAction action) {
  switch (action) {
    case TPadAction::Steer: return "steer";
    case TPadAction::StartOrPlayOn: return "startOrPlayOn";
    case TPadAction::Pause: return "pause";
  }
  return "";
}

}  // namespace

std::string PadJson() {
  std::string out = "{\"bindings\":[";
  bool first = true;
  for (const TPadBinding& b : PadBindings) {
    if (!first) out += ',';
    first = false;
    out += "{\"place\":\"";
    out += PlaceName(b.Place);
    out += "\",\"action\":\"";
    out += ActionName(b.Action);
    out += "\",\"key\":" + std::to_string(b.Key);
    // Stick rows leave the field out instead of sending -1; button 0 is a real button, hence >= 0.
    if (b.StandardButton >= 0) out += ",\"button\":" + std::to_string(b.StandardButton);
    out += '}';
  }
  out += "]}";
  return out;
}
