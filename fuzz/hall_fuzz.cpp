// The hall of fame's rules on arbitrary stored halls, both as the desktop keeps them (INI) and as
// the page does (JSON), and on arbitrary typed names. Whatever the input: at most ten entries,
// best first, every score one that can enter, every desktop replay a plain name of the folder;
// a kept name is valid UTF-8 of at most 22 characters with no control character, and cleaning
// it again changes nothing; a game entered lands in its place and the hall stays ranked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hall_of_fame.h"
#include "page_hall.h"
#include "scratch_dir.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "hall_fuzz: %s\n", what);
  abort();
}

void WriteAll(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  Check(f != nullptr, "scratch file");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void CheckName(const std::string& name) {
  Check(CodePoints(name) <= HallNameLength, "name too long");
  for (const char c : name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "control character kept");
  Check(HallName(name) == name, "a kept name changes when cleaned again");
  Check(name.empty() || (name.front() != ' ' && name.back() != ' '), "blank kept at an end");
}

void CheckRanked(const THall& hall, bool desktop) {
  Check(hall.Entries.size() <= static_cast<size_t>(HallPlaces), "more than ten places");
  for (size_t i = 0; i < hall.Entries.size(); ++i) {
    const THallEntry& e = hall.Entries[i];
    Check(e.Score >= 0 && e.Score <= HallMaxScore, "a score that cannot enter");
    Check(i == 0 || hall.Entries[i - 1].Score >= e.Score, "not best first");
    Check(e.Level >= 1, "level below 1");
    if (desktop)
      Check(!e.Replay.empty() && e.Replay.find('/') == std::string::npos && e.Replay != ".." && e.Replay != ".",
            "a replay name out of the folder");
    CheckName(e.Name);
  }
  CheckName(hall.LastName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The input is a typed name, then the stored hall.
  const size_t cut = input.find('\0');
  const std::string typed = input.substr(0, cut);
  const std::string stored = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  CheckName(HallName(typed));

  const std::string ini = ScratchDir() + "/HALLOFFAME.INI";
  WriteAll(ini, stored);
  THall hall = ReadHall(ini);
  CheckRanked(hall, true);
  const int32_t score = static_cast<int32_t>(typed.size() * 37 % 2000);
  const int place = HallPlaceFor(hall, score);
  THallEntry entry{HallName(typed), "2027-01-04", 1, score, "new.zumbrax-replay"};
  EnterHall(hall, entry);
  CheckRanked(hall, true);
  if (place >= 0) Check(hall.Entries[static_cast<size_t>(place)] == entry, "not entered in its place");

  const TPageHallKeys keys{ScratchDir() + "/zumbrax.hall", ScratchDir() + "/zumbrax.hallName"};
  WriteAll(keys.Hall, stored);
  WriteAll(keys.LastName, typed);
  CheckRanked(ReadPageHall(keys), false);
  return 0;
}
