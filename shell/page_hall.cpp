// The page's hall in the browser's storage.
#include "page_hall.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "game.h"
#include "replay_check.h"
#include "store_file.h"

namespace {

using TJson = nlohmann::ordered_json;

// The stored hall with its replays: ten of the largest replays and the names around them.
constexpr size_t kMaxHallText = 12 * (size_t{1} << 20);

THall HallFromJson(const std::string& text) {
  THall hall;
  // With exceptions turned off, broken or empty text gives a discarded value, which is no array,
  // so the hall comes out empty.
  const TJson list = TJson::parse(text, nullptr, false);
  if (!list.is_array()) return hall;
  for (const TJson& row : list) {
    if (!row.is_object()) continue;
    const auto score = row.find("score");
    const auto replay = row.find("replay");
    // 1e+300 is a number but no integer; 999999999 no score the panel can show.
    if (score == row.end() || !score->is_number_integer() || replay == row.end() || !replay->is_string()) continue;
    // Read as 64 bits before the range check: cut to 32 bits first, 4294967396 would pass as a
    // score of 100.
    const int64_t value = score->get<int64_t>();
    if (value < 0 || value > HallMaxScore) continue;
    THallEntry e;
    e.Score = static_cast<int32_t>(value);
    e.Replay = replay->get<std::string>();
    const auto text = [&](const char* key) {
      const auto it = row.find(key);
      return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    e.Name = HallName(text("name"));
    e.Date = text("date");
    const auto level = row.find("level");
    e.Level = level != row.end() && level->is_number_integer()
                  ? static_cast<int32_t>(std::clamp<int64_t>(level->get<int64_t>(), 1, INT32_MAX))
                  : 1;
    hall.Entries.push_back(std::move(e));
  }
  std::stable_sort(hall.Entries.begin(), hall.Entries.end(),
                   [](const THallEntry& a, const THallEntry& b) { return a.Score > b.Score; });
  // The stored list may have any number of rows, so the cut comes after the sort and keeps the
  // best ten.
  if (hall.Entries.size() > static_cast<size_t>(HallPlaces)) hall.Entries.resize(HallPlaces);
  return hall;
}

std::string HallToJson(const THall& hall) {
  TJson list = TJson::array();
  for (const THallEntry& e : hall.Entries)
    list.push_back({{"name", e.Name}, {"date", e.Date}, {"level", e.Level}, {"score", e.Score}, {"replay", e.Replay}});
  // Invalid UTF-8 in a string is replaced; the default handler would throw in the middle of an
  // update.
  return list.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

std::string ReadText(const std::string& key) {
  // Any state but Loaded gives empty text, which the callers turn into an empty hall or an empty
  // name.
  const TReadResult read = ReadKept(key, kMaxHallText);
  return read.State == TReadState::Loaded ? read.Text : std::string();
}

}  // namespace

THall ReadPageHall(const TPageHallKeys& keys) {
  THall hall = HallFromJson(ReadText(keys.Hall));
  hall.LastName = HallName(ReadText(keys.LastName));
  return hall;
}

THallEntered EnterPageHall(const TPageHallKeys& keys, const std::string& typedName, std::time_t when,
                           const std::string& replayText) {
  THallEntered result;
  // Score and level are taken from the replay itself, so the row agrees with what ReplayChecksTo
  // later compares it to.
  const TReplayParse claim = ParseReplay(replayText);
  if (!claim.Ok) {
    result.Error = "This game's replay cannot be read: " + claim.Error;
    return result;
  }
  THallEntry entry;
  entry.Name = HallName(typedName);
  entry.Date = HallDate(when);
  entry.Level = std::max(1, claim.Replay.Level);
  entry.Score = claim.Replay.Score;
  entry.Replay = replayText;
  try {
    // The hall is read inside the callback, not before it, so the entry is ranked against what is
    // stored at the time of the update.
    UpdateKept(keys.Hall, {kMaxHallText}, [&] {
      THall hall = HallFromJson(ReadText(keys.Hall));
      EnterHall(hall, entry);
      result.Place = -1;
      for (size_t i = 0; i < hall.Entries.size(); ++i)
        if (hall.Entries[i] == entry) result.Place = static_cast<int>(i);
      return HallToJson(hall);
    });
    // Unlike on the desktop, the name is remembered only when the game got a place. The limit
    // allows 22 characters of up to four UTF-8 bytes, 88 in all.
    if (result.Place >= 0 && !entry.Name.empty())
      UpdateKept(keys.LastName, {HallNameLength * 4}, [&] { return entry.Name; });
  } catch (const EStoreException& e) {
    result.Place = -1;
    result.Error = e.what();
  }
  return result;
}

bool ReplayChecksTo(const THallEntry& entry) {
  const TReplayParse parsed = ParseReplay(entry.Replay);
  // The cheap comparisons come before the full check. The level is raised to 1 as in
  // EnterPageHall, or a replay with level 0 would not match its own row.
  if (!parsed.Ok || parsed.Replay.Score != entry.Score || std::max(1, parsed.Replay.Level) != entry.Level) return false;
  // A game of its own: the check never touches the one being played.
  static TGame check;
  return CheckReplay(check, parsed.Replay).empty();
}

// A row that fails its check is left out, one that passes is marked true, and one not yet checked
// is marked false. `maxChecks` bounds the new checks in a call: with ten unseen rows and a limit
// of 1, each call settles one more, and the tenth settles the last.
std::vector<TPageHallRow> PageHallRows(const THall& hall, int maxChecks, const THallReplayCheck& check) {
  // Keyed by the whole row, so no forged row can pass for a genuine one.
  static std::map<std::string, bool> answers;
  std::vector<TPageHallRow> rows;
  for (const THallEntry& e : hall.Entries) {
    // The numbers contain neither space nor line break, so two different rows cannot join into the
    // same key.
    const std::string key = std::to_string(e.Score) + " " + std::to_string(e.Level) + "\n" + e.Replay;
    auto found = answers.find(key);
    if (found == answers.end() && maxChecks > 0) {
      --maxChecks;
      // Each key holds a whole replay text, so the memory is emptied at 64 answers; rows still in
      // the hall are then checked again. `found` is set anew by emplace, so no iterator outlives
      // the clearing.
      if (answers.size() >= 64) answers.clear();
      found = answers.emplace(key, check(e)).first;
    }
    if (found == answers.end())
      rows.push_back({e, false});
    else if (found->second)
      rows.push_back({e, true});
  }
  return rows;
}
