// Reading and writing the hall of fame.
#include "hall_of_fame.h"

#include <algorithm>

#include "ini_file.h"
#include "program_file.h"

namespace {

constexpr const char* kHall = "hall";

// A path without a slash gives ".", so names joined to it stay in the current directory. For a
// file in the root the result is empty, and the slash added by the caller makes the path absolute
// again.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A replay name is a plain file name in the replay folder, never a path out of it.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

THallFiles HallFilesFor(const TSettingsFile& settings, bool installed) {
  const std::string folder = FolderOf(settings.Path);
  THallFiles files{folder + "/" + HallFileName, folder + "/replays"};
  if (installed) {
    const std::string data = UserDataDir();
    // With no user data folder known, the replays stay beside the settings file.
    if (!data.empty()) files.ReplayDir = data + "/zumbrax/replays";
  }
  return files;
}

THall ReadHall(const std::string& path) {
  const TIniFile ini(path);
  THall hall;
  hall.LastName = HallName(ini.ReadString(kHall, "LastName", ""));
  for (int place = 1; place <= HallPlaces; ++place) {
    const std::string section = std::to_string(place);
    THallEntry e;
    // A missing score reads as -1, the same value WriteHall puts in unused places, so both are
    // skipped below.
    e.Score = ini.ReadInteger(section, "Score", -1);
    e.Replay = ini.ReadString(section, "Replay", "");
    if (e.Score < 0 || !PlainFileName(e.Replay)) continue;
    e.Name = HallName(ini.ReadString(section, "Name", ""));
    e.Date = ini.ReadString(section, "Date", "");
    e.Level = std::max(1, ini.ReadInteger(section, "Level", 1));
    hall.Entries.push_back(std::move(e));
  }
  // Stable, so equal scores keep their order in the file and the earlier game stays above, as
  // HallPlaceFor ranks ties.
  std::stable_sort(hall.Entries.begin(), hall.Entries.end(),
                   [](const THallEntry& a, const THallEntry& b) { return a.Score > b.Score; });
  return hall;
}

void WriteHall(const std::string& path, const THall& hall) {
  TIniFile ini(path);
  ini.WriteString(kHall, "LastName", hall.LastName);
  // Unused places are written too, or entries from an earlier, longer hall would remain: with
  // three entries, sections 4 to 10 get score -1 and an empty replay.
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
  ini.UpdateFile();
}

int HallPlaceFor(const THall& hall, int32_t score) {
  int place = 0;
  // With scores 900, 500 and 500, a new 500 passes all three and gets place 3, while 600 stops at
  // place 1.
  while (static_cast<size_t>(place) < hall.Entries.size() && hall.Entries[static_cast<size_t>(place)].Score >= score)
    ++place;
  return place < HallPlaces ? place : -1;
}

THallEntry EnterHall(THall& hall, THallEntry entry) {
  const int place = HallPlaceFor(hall, entry.Score);
  // An entry that misses the hall comes back itself, so the caller learns of its replay just as it
  // does of one pushed out.
  if (place < 0) return entry;
  hall.Entries.insert(hall.Entries.begin() + place, std::move(entry));
  THallEntry out;
  if (hall.Entries.size() > static_cast<size_t>(HallPlaces)) {
    out = hall.Entries.back();
    hall.Entries.pop_back();
  }
  return out;
}

std::string HallName(const std::string& typed) {
  std::string name;
  for (const char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name += c;
  const size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  name = name.substr(begin, name.find_last_not_of(' ') - begin + 1);
  // Characters, not bytes: a UTF-8 continuation byte does not count.
  size_t chars = 0, cut = 0;
  // Stops at the first byte of character 23, so the 22nd keeps all its continuation bytes; a
  // shorter name runs to its end.
  for (; cut < name.size(); ++cut) {
    if ((static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) continue;
    if (++chars > HallNameLength) break;
  }
  return name.substr(0, cut);
}
