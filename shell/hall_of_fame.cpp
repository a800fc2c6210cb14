// The hall of fame's rules and the desktop's hall file.
#include "hall_of_fame.h"

#include <algorithm>

#include "ini_file.h"
#include "replay_file.h"

namespace {

// The section for values of the hall as a whole; the places have sections of their own, "1" to
// "10".
constexpr const char* kHall = "hall";

// A replay name is a plain file name in the replay folder, never a path out of it.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// One UTF-8 character from `s` at `i`: its code point, or -1 for a byte that starts none (it is
// skipped alone). `i` moves past what was read.
int32_t NextCodePoint(const std::string& s, size_t& i) {
  // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the
  // comparisons below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte,
  // 0x80 to 0xBF, matches no pattern and gives 0.
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A character cut off by the end of the string counts as a bad byte too. `i` moves on by at
  // least one on each path, which is what ends the loop in HallName.
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return -1;
  }
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3
  // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  int32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    // Only the lead byte is given up, so the byte that broke the sequence is read afresh: E2 41
    // loses E2 and keeps the "A".
    if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
  }
  // Overlong forms, surrogates and beyond Unicode are no characters.
  static constexpr int32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it cannot pass as a second
  // spelling of "/".
  if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return -1;
  }
  i += static_cast<size_t>(len);
  return cp;
}

bool IsDropped(int32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||  // controls, line breaks
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||         // text direction
         cp == 0x200E || cp == 0x200F;
}

// Tabs and line breaks are not listed because HallName drops them first: a tab between two words
// vanishes and does not become a space.
bool IsWhite(int32_t cp) {
  return cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000 || cp == 0xFEFF;
}

// The section number only says where to look; the ranking is rebuilt from the scores, so sections
// out of order still give a sorted hall, which HallPlaceFor relies on.
THall HallFromIni(const TIniText& ini) {
  THall hall;
  hall.LastName = HallName(ini.ReadString(kHall, "LastName", ""));
  for (int place = 1; place <= HallPlaces; ++place) {
    const std::string section = std::to_string(place);
    THallEntry e;
    // -1 stands for no entry, both for a missing section and for the unused places HallIntoIni
    // writes. Zero could not serve, being a valid score.
    e.Score = ini.ReadInteger(section, "Score", -1);
    e.Replay = ini.ReadString(section, "Replay", "");
    if (e.Score < 0 || e.Score > HallMaxScore || !PlainFileName(e.Replay)) continue;
    e.Name = HallName(ini.ReadString(section, "Name", ""));
    e.Date = ini.ReadString(section, "Date", "");
    e.Level = std::max(1, ini.ReadInteger(section, "Level", 1));
    hall.Entries.push_back(std::move(e));
  }
  // The sort must be stable: equal scores keep the file's order, and with it the rule that the
  // earlier game stands higher.
  std::stable_sort(hall.Entries.begin(), hall.Entries.end(),
                   [](const THallEntry& a, const THallEntry& b) { return a.Score > b.Score; });
  if (hall.Entries.size() > static_cast<size_t>(HallPlaces)) hall.Entries.resize(HallPlaces);
  return hall;
}

// All ten sections are written, used or not, so that values an earlier, longer hall left in a
// section are overwritten.
void HallIntoIni(TIniText& ini, const THall& hall) {
  ini.WriteString(kHall, "LastName", hall.LastName);
  for (int place = 1; place <= HallPlaces; ++place) {
    const std::string section = std::to_string(place);
    const bool used = static_cast<size_t>(place) <= hall.Entries.size();
    const THallEntry e = used ? hall.Entries[static_cast<size_t>(place - 1)] : THallEntry{};
    ini.WriteInteger(section, "Score", used ? e.Score : -1);
    ini.WriteString(section, "Name", e.Name);
    ini.WriteString(section, "Date", e.Date);
    ini.WriteInteger(section, "Level", e.Level);
    ini.WriteString(section, "Replay", e.Replay);
  }
}

std::string LocalTime(std::time_t when, const char* format) {
  std::tm local{};
  // localtime_r fills our own struct, where localtime would hand out a shared static one.
  localtime_r(&when, &local);
  // The longest format used here, date and time with its dashes, makes 18 characters for a
  // four-digit year.
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

int HallPlaceFor(const THall& hall, int32_t score) {
  if (score < 0 || score > HallMaxScore) return -1;
  int place = 0;
  // Passing over equal scores is what puts a tie below. With 500, 300, 300 a new 300 gets place 3;
  // in a full hall ending in 300 it runs to 10 and is refused. The entries must be sorted best
  // first.
  while (static_cast<size_t>(place) < hall.Entries.size() && hall.Entries[static_cast<size_t>(place)].Score >= score)
    ++place;
  return place < HallPlaces ? place : -1;
}

// An entry that does not get in is itself returned, so the caller is handed the entry left without
// a place in either case.
THallEntry EnterHall(THall& hall, THallEntry entry) {
  const int place = HallPlaceFor(hall, entry.Score);
  if (place < 0) return entry;
  hall.Entries.insert(hall.Entries.begin() + place, std::move(entry));
  THallEntry out;
  // One insertion makes the hall at most one too long, so dropping the last entry once is enough.
  if (hall.Entries.size() > static_cast<size_t>(HallPlaces)) {
    out = hall.Entries.back();
    hall.Entries.pop_back();
  }
  return out;
}

std::string HallName(const std::string& typed) {
  // Keeping each character's bytes beside its code point lets the cut below count characters and
  // never split one.
  std::vector<std::pair<int32_t, std::string>> chars;  // each kept character with its bytes
  for (size_t i = 0; i < typed.size();) {
    const size_t from = i;
    const int32_t cp = NextCodePoint(typed, i);
    if (cp < 0 || IsDropped(cp)) continue;
    chars.emplace_back(cp, typed.substr(from, i - from));
  }
  size_t begin = 0, end = chars.size();
  while (begin < end && IsWhite(chars[begin].first)) ++begin;
  while (end > begin && IsWhite(chars[end - 1].first)) --end;
  // With 21 letters, a space and more text, the cut keeps 22 characters; the second trim then
  // takes the space and leaves 21.
  end = std::min(end, begin + HallNameLength);
  // A cut may leave white space at the end.
  while (end > begin && IsWhite(chars[end - 1].first)) --end;
  std::string name;
  for (size_t k = begin; k < end; ++k) name += chars[k].second;
  return name;
}

std::string HallSuggestedName(const THall& hall) { return hall.LastName.empty() ? UserFullName() : hall.LastName; }

std::string HallDate(std::time_t when) { return LocalTime(when, "%Y-%m-%d"); }

THall ReadHall(const std::string& path) { return HallFromIni(TIniFile(path)); }

void WriteHall(const std::string& path, const THall& hall) {
  TIniFile ini(path);
  HallIntoIni(ini, hall);
  ini.UpdateFile();
}

// A second game with score 1200 in the same second ends in "-1200-2" before the extension; the
// first has no copy number. IsHallReplayName must accept whatever is built here, or pushed-out
// replays would stay in the folder.
std::string HallReplayName(std::time_t when, int32_t score, int copy) {
  // Appended piece by piece: GCC 12 warns (-Wrestrict) about "-" + std::to_string(...) here.
  std::string name = LocalTime(when, "%Y-%m-%d-%H%M%S-") + std::to_string(score);
  if (copy > 1) {
    name += '-';
    name += std::to_string(copy);
  }
  return name + ReplayFileExtension;
}

bool IsHallReplayName(const std::string& name) {
  const std::string ext = ReplayFileExtension;
  // A name that is only the extension is refused here, which also keeps the subtractions from
  // going below zero.
  if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
  const std::string stem = name.substr(0, name.size() - ext.size());
  // YYYY-MM-DD-HHMMSS-<score>[-<copy>]
  const char* shape = "dddd-dd-dd-dddddd-";
  const size_t head = std::char_traits<char>::length(shape);
  if (stem.size() <= head) return false;
  // A 'd' in the shape stands for a digit, anything else for itself. Only the form is tested, so a
  // month of 99 passes.
  for (size_t i = 0; i < head; ++i)
    if (shape[i] == 'd' ? stem[i] < '0' || stem[i] > '9' : stem[i] != shape[i]) return false;
  const std::string rest = stem.substr(head);
  const size_t dash = rest.find('-');
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  // Only the first dash splits: "1200-2" gives two numbers, while "1200-2-3" leaves "2-3" as the
  // copy number and fails.
  return dash == std::string::npos ? digits(rest) : digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

THallEntered EnterHallOfFame(const THallFiles& files, const std::string& typedName, int32_t score, int32_t level,
                             std::time_t when, const std::string& replayText) {
  THallEntered result;
  // Refused before anything is written, so no replay file is left behind.
  if (score < 0 || score > HallMaxScore) {
    result.Error = "A score of " + std::to_string(score) + " is no game of this hall's";
    return result;
  }
  THallEntry entry;
  entry.Name = HallName(typedName);
  entry.Date = HallDate(when);
  entry.Level = std::max(1, level);
  entry.Score = score;
  try {
    // A name no other file has: two games of the same second and score each keep their own.
    for (int copy = 1;; ++copy) {
      entry.Replay = HallReplayName(when, score, copy);
      if (CreateKept(files.ReplayDir + "/" + entry.Replay, replayText)) break;
      // The loop has no bound of its own and relies on KeepFail to throw here, after the bare name
      // and "-2" to "-100" have all failed.
      if (copy == 100) KeepFail(files.ReplayDir + "/" + entry.Replay, "File exists");
    }
  } catch (const EStoreException& e) {
    result.Error = e.what();
    return result;
  }
  THallEntry out;
  std::vector<std::string> kept;
  std::string ignored;
  try {
    TIniFile ini(files.Path);
    // The hall is taken from `now`, not from an earlier read, so an entry another copy has just
    // made is kept. Each result is set afresh inside, `kept` included, so nothing from a previous
    // run could linger.
    ini.Update([&](TIniFile& now) {
      THall hall = HallFromIni(now);
      out = EnterHall(hall, entry);
      result.Place = -1;
      // The whole entry is compared, not just the score, so a tie is not mistaken for this game:
      // its replay name is its own.
      for (size_t i = 0; i < hall.Entries.size(); ++i)
        if (hall.Entries[i] == entry) result.Place = static_cast<int>(i);
      // The name is remembered even when the game found no place; an empty one leaves the former
      // name standing.
      if (!entry.Name.empty()) hall.LastName = entry.Name;
      kept.clear();
      for (const THallEntry& e : hall.Entries) kept.push_back(e.Replay);
      HallIntoIni(now, hall);
    });
  } catch (const EStoreException& e) {
    // The hall was not written, so nothing would name the new replay. A failure to remove it goes
    // to `ignored`, and the error reported is the one from the hall file.
    RemoveKept(files.ReplayDir, entry.Replay, ignored);
    result.Place = -1;
    result.Error = e.what();
    return result;
  }
  // Replays are removed only after the hall is written: had the write failed, the old hall would
  // still name the pushed-out file.
  if (result.Place < 0) out = entry;  // outdone meanwhile: its own replay goes
  // Only a file the hall wrote, and that no place still names.
  if (!out.Replay.empty() && IsHallReplayName(out.Replay) &&
      std::find(kept.begin(), kept.end(), out.Replay) == kept.end())
    RemoveKept(files.ReplayDir, out.Replay, ignored);
  return result;
}
