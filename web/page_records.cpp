// What the page keeps, through the same C++ as the desktop's: the hall of fame (shell/page_hall)
// and the sound switch (the settings' Sound key), all in the browser's storage (store/). The page
// script only shows what these answer.
#include <emscripten/emscripten.h>

#include <ctime>
#include <string>

#include "cycle.h"
#include "ini_file.h"
#include "page_hall.h"
#include "replay_format.h"
#include "storage_keys.h"

namespace {

const TPageHallKeys kHall;

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

THall shownHall;  // the hall as the rows last given showed it, for their Watch buttons

}  // namespace

extern "C" {

// The place (0 the best) the game of this replay text would take, -1 when it does not enter.
EMSCRIPTEN_KEEPALIVE int web_hall_place(const char* replayText) {
  const TReplayParse claim = ParseReplay(replayText);
  return claim.Ok ? HallPlaceFor(ReadPageHall(kHall), claim.Replay.Score) : -1;
}

// The name the name box offers.
EMSCRIPTEN_KEEPALIVE const char* web_hall_offered_name() {
  static std::string name;
  name = HallSuggestedName(ReadPageHall(kHall));
  return name.c_str();
}

// Enters the game under the name typed: empty when entered (or outdone meanwhile), else why not.
EMSCRIPTEN_KEEPALIVE const char* web_hall_enter(const char* typedName, const char* replayText) {
  static std::string error;
  error = EnterPageHall(kHall, typedName, std::time(nullptr), replayText).Error;
  return error.c_str();
}

// The rows to show, best first, as JSON: [{"name", "score", "level", "date", "checked"}]. Up to
// `maxChecks` rows are checked now; the page asks again while a row says it is not checked. A
// check plays the replay on a game of its own, so a game in play goes on untouched.
EMSCRIPTEN_KEEPALIVE const char* web_hall_rows(int maxChecks) {
  static std::string json;
  shownHall = ReadPageHall(kHall);
  const std::vector<TPageHallRow> rows = PageHallRows(shownHall, maxChecks);
  THall shown;
  json = "[";
  for (const TPageHallRow& row : rows) {
    if (json.size() > 1) json += ',';
    json += "{\"name\":";
    AppendJsonString(json, row.Entry.Name);
    json += ",\"score\":" + std::to_string(row.Entry.Score) + ",\"level\":" + std::to_string(row.Entry.Level) +
            ",\"date\":";
    AppendJsonString(json, row.Entry.Date);
    json += std::string(",\"checked\":") + (row.Checked ? "true" : "false") + "}";
    shown.Entries.push_back(row.Entry);
  }
  json += "]";
  shownHall = std::move(shown);
  return json.c_str();
}

// The replay text of the row last given at `index`; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* web_hall_replay(int index) {
  return index >= 0 && static_cast<size_t>(index) < shownHall.Entries.size()
             ? shownHall.Entries[static_cast<size_t>(index)].Replay.c_str()
             : "";
}

// The sound switch as stored (on unless stored off), and the switch kept.
EMSCRIPTEN_KEEPALIVE int web_stored_sound() {
  return TIniFile(StorageSettingsPrefix).ReadInteger("main", "Sound", 1) != 0;
}

// A refused write is told by the page (Module.onStorageRefused); the switch then lasts the visit.
EMSCRIPTEN_KEEPALIVE void web_keep_sound(int on) {
  TIniFile(StorageSettingsPrefix).Update([on](TIniFile& now) { now.WriteInteger("main", "Sound", on ? 1 : 0); });
}

}  // extern "C"
