// The hall of fame's one set of rules (names, ranking, forged rows) and its file against two copies
// entering at once and against a hall file or replays folder planted by someone else.
#include "hall_of_fame.h"
#include "page_hall.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "file_fixture.h"
#include "ini_file.h"
#include "replay_format.h"
#include "settings.h"
#include "storage_keys.h"

namespace {

// A text as a JSON string, as the page's script writes it.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

TEST(HallRules, ANameIsOneLineOfAtMost22CharactersTrimmedOfAnyWhiteSpace) {
  const auto emoji = [](int n) {  // U+1F600, two UTF-16 units each
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xF0\x9F\x98\x80";
    return s;
  };
  const std::string emoji12 = emoji(12), emoji22 = emoji(22), emoji23 = emoji(23);
  struct TCase {
    std::string Typed;
    std::string Kept;
  } cases[] = {
      {"  Ann  ", "Ann"},
      {"A\nB\tC\x7F", "ABC"},
      {"\xC2\xA0\xE3\x80\x80 Ann\xE2\x80\x83", "Ann"},  // no-break, ideographic and em spaces
      {"\xE2\x80\xAE"
       "nnA",
       "nnA"},  // a right-to-left override
      {"A\xC2\x85"
       "B\xE2\x80\xA8"
       "C",
       "ABC"},  // C1 control, line separator
      {"A\xFF\xC3"
       "B\xED\xA0\x80"
       "C",
       "ABC"},             // broken UTF-8, a surrogate
      {emoji12, emoji12},  // 12 kept, as the page once cut to 11
      {emoji23, emoji22},
      {"abcdefghijklmnopqrstu  vwxyz", "abcdefghijklmnopqrstu"},  // no blank left by the cut
      {"   ", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(HallName(c.Typed), c.Kept) << c.Typed;
}

TEST(HallRules, NoNegativeOrImpossibleScoreEntersAndTiesGoBelow) {
  THall hall;
  for (int32_t s : {500, 400, 400}) EnterHall(hall, {"x", "2027-01-01", 1, s, std::to_string(s)});
  struct TCase {
    int32_t Score;
    int Place;
  } cases[] = {{-1, -1}, {HallMaxScore + 1, -1}, {INT32_MAX, -1}, {HallMaxScore, 0}, {400, 3}, {401, 1}, {0, 3}};
  for (const TCase& c : cases) EXPECT_EQ(HallPlaceFor(hall, c.Score), c.Place) << c.Score;
}

TEST(HallRules, ReplayNamesAreTheHallsOwnPattern) {
  const std::time_t when = 1'800'000'000;
  EXPECT_TRUE(IsHallReplayName(HallReplayName(when, 229)));
  EXPECT_TRUE(IsHallReplayName(HallReplayName(when, 229, 3)));
  EXPECT_NE(HallReplayName(when, 229), HallReplayName(when, 229, 2));
  for (const char* name : {"precious.txt", "2027-01-04-050412-229.txt", "2027-01-04-050412-.zumbrax-replay",
                           "../2027-01-04-050412-229.zumbrax-replay", "2027-01-04-050412-229-x.zumbrax-replay",
                           "2027-01-04-0504-229.zumbrax-replay"})
    EXPECT_FALSE(IsHallReplayName(name)) << name;
}

class HallFiles : public TFileFixture {
 protected:
  void SetUp() override {
    TFileFixture::SetUp();
    Files = {PathOf("HALLOFFAME.INI"), PathOf("replays")};
  }
  THallFiles Files;
};

TEST_F(HallFiles, ForgedRowsAreNoEntriesAndTheRestRanked) {
  WriteFile(Files.Path,
            "[1]\nScore=300\nReplay=a.zumbrax-replay\n"
            "[2]\nScore=999999999\nReplay=b.zumbrax-replay\n"  // more than the panel can show
            "[3]\nScore=1e+300\nReplay=c.zumbrax-replay\n"
            "[4]\nScore=-5\nReplay=d.zumbrax-replay\n"
            "[5]\nScore=700\nReplay=../../etc/passwd\n"
            "[6]\nScore=500\nReplay=e.zumbrax-replay\nName=\xE2\x80\xAE"
            "Eve\n");
  const THall hall = ReadHall(Files.Path);
  ASSERT_EQ(hall.Entries.size(), 2u);
  EXPECT_EQ(hall.Entries[0].Replay, "e.zumbrax-replay");
  EXPECT_EQ(hall.Entries[0].Name, "Eve");
  EXPECT_EQ(hall.Entries[1].Score, 300);
}

TEST_F(HallFiles, AnEntryKeepsItsReplayAndPushesOutOnlyAReplayTheHallWrote) {
  ASSERT_EQ(mkdir(Files.ReplayDir.c_str(), 0755), 0);
  // A hall whose last place names a file of the player's that the hall never wrote.
  std::string text;
  for (int place = 1; place <= HallPlaces; ++place) {
    const std::string replay = place == HallPlaces ? "precious.txt" : HallReplayName(1'700'000'000 + place, 100);
    text += "[" + std::to_string(place) + "]\nScore=" + std::to_string(1000 - 10 * place) + "\nReplay=" + replay + "\n";
    WriteFile(Files.ReplayDir + "/" + replay, "kept " + replay);
  }
  WriteFile(Files.Path, text);
  const std::time_t when = 1'800'000'000;
  THallEntered entered = EnterHallOfFame(Files, " Zed ", 995, 3, when, "replay text");
  EXPECT_EQ(entered.Error, "");
  EXPECT_EQ(entered.Place, 0);
  EXPECT_EQ(ReadFile(Files.ReplayDir + "/precious.txt"), "kept precious.txt");
  const THall hall = ReadHall(Files.Path);
  EXPECT_EQ(hall.Entries[0].Name, "Zed");
  EXPECT_EQ(hall.Entries[0].Date, HallDate(when));
  EXPECT_EQ(hall.LastName, "Zed");
  EXPECT_EQ(ReadFile(Files.ReplayDir + "/" + hall.Entries[0].Replay), "replay text");
  // Next, one that the hall wrote goes with its place.
  const std::string ninth = hall.Entries[9].Replay;
  ASSERT_TRUE(IsHallReplayName(ninth));
  entered = EnterHallOfFame(Files, "Zed", 996, 3, when, "again");
  EXPECT_EQ(entered.Place, 0);
  EXPECT_FALSE(std::filesystem::exists(Files.ReplayDir + "/" + ninth));
  // A game that no longer enters keeps nothing.
  const auto before = Names(Files.ReplayDir);
  entered = EnterHallOfFame(Files, "Zed", 1, 1, when, "low");
  EXPECT_EQ(entered.Place, -1);
  EXPECT_EQ(Names(Files.ReplayDir), before);
}

// The replay's name can be foreseen (the date, the time, the score): what is planted there, or at
// its temporary name, is never opened, and the game keeps a replay of its own all the same.
TEST_F(HallFiles, WhatIsPlantedAtTheReplaysForeseenNamesIsPassedOverWithoutWaiting) {
  ASSERT_EQ(mkdir(Files.ReplayDir.c_str(), 0777), 0);
  const std::time_t when = 1'800'000'000;
  const std::string name = HallReplayName(when, 229);
  ASSERT_EQ(mkfifo((Files.ReplayDir + "/" + name).c_str(), 0666), 0);
  ASSERT_EQ(mkfifo((Files.ReplayDir + "/." + HallReplayName(when, 229, 2) + ".tmp").c_str(), 0666), 0);
  const auto start = std::chrono::steady_clock::now();
  const THallEntered entered = EnterHallOfFame(Files, "Zed", 229, 2, when, "replay");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(entered.Error, "");
  const THall hall = ReadHall(Files.Path);
  ASSERT_EQ(hall.Entries.size(), 1u);
  EXPECT_NE(hall.Entries[0].Replay, name);
  EXPECT_EQ(ReadFile(Files.ReplayDir + "/" + hall.Entries[0].Replay), "replay");
  struct stat st {};
  ASSERT_EQ(stat((Files.ReplayDir + "/" + hall.Entries[0].Replay).c_str(), &st), 0);
  EXPECT_EQ(
      st.st_mode & 0777, 0666u & ~[] {
        const mode_t m = umask(0);
        umask(m);
        return m;
      }());
}

TEST_F(HallFiles, AReplaysFolderPlantedAsAnotherUsersLinkIsRefusedAndNothingIsWrittenOrRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' links needs root";
  const std::string victim = PathOf("root-only");
  ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
  const std::string precious = HallReplayName(1'700'000'000, 50);
  WriteFile(victim + "/" + precious, "precious");
  ASSERT_EQ(symlink(victim.c_str(), Files.ReplayDir.c_str()), 0);
  ASSERT_EQ(lchown(Files.ReplayDir.c_str(), NobodyId, NobodyId), 0);
  std::string text;
  for (int place = 1; place <= HallPlaces; ++place)
    text += "[" + std::to_string(place) + "]\nScore=" + std::to_string(100 - place) + "\nReplay=" + precious + "\n";
  WriteFile(Files.Path, text);
  const THallEntered entered = EnterHallOfFame(Files, "Zed", 500, 2, 1'800'000'000, "replay");
  EXPECT_EQ(entered.Place, -1);
  EXPECT_EQ(entered.Error, "Unable to write to " + Files.ReplayDir + "/" + HallReplayName(1'800'000'000, 500) +
                               ": Symbolic link owned by another user");
  EXPECT_EQ(Names(victim), std::vector<std::string>{precious});
  EXPECT_EQ(ReadFile(victim + "/" + precious), "precious");
  EXPECT_EQ(ReadFile(Files.Path), text);
}

// Runs `copies` children that each wait for the pipe to close, then run `step`; each must exit 0.
void RunAtOnce(int copies, const std::function<int(int)>& step, bool unprivileged = false) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int i = 0; i < copies; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      if (unprivileged && (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0)) _exit(77);
      char start = 0;
      if (read(go[0], &start, 1) != 0) _exit(2);
      _exit(step(i));
    }
    pids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (const pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// Two copies whose name boxes are answered at the same moment, with the same score in the same
// second: both games are in the hall, each with a replay of its own.
TEST_F(HallFiles, TwoCopiesEnteringAtOnceBothKeepTheirGames) {
  constexpr int kRounds = 30;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::filesystem::remove_all(Files.ReplayDir);
    std::filesystem::remove(Files.Path);
    RunAtOnce(2, [&](int i) {
      const THallEntered e =
          EnterHallOfFame(Files, "copy" + std::to_string(i), 300, 2, 1'800'000'000, "game of copy" + std::to_string(i));
      return e.Error.empty() && e.Place >= 0 ? 0 : 3;
    });
    if (HasFatalFailure() || IsSkipped()) return;
    const THall hall = ReadHall(Files.Path);
    if (hall.Entries.size() != 2 || hall.Entries[0].Replay == hall.Entries[1].Replay) {
      ++lost;
      continue;
    }
    for (const THallEntry& e : hall.Entries) lost += ReadFile(Files.ReplayDir + "/" + e.Replay) != "game of " + e.Name;
  }
  EXPECT_EQ(lost, 0) << "an entry was lost in " << lost << " of " << kRounds << " rounds";
}

// A folder of mode 0311 can be entered and written but not read, so it cannot carry the writers'
// lock; two copies quitting at once must still keep the better score.
TEST_F(HallFiles, InAFolderThatCannotBeLockedTwoCopiesQuittingAtOnceKeepTheBetterScore) {
  if (geteuid() != 0) GTEST_SKIP() << "a 0311 folder keeps nothing from root: needs root to play as another user";
  const std::string folder = PathOf("wx-only");
  ASSERT_EQ(mkdir(folder.c_str(), 0311), 0);
  ASSERT_EQ(chown(folder.c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0311), 0);
  const TSettingsFile file{folder + "/ZUMBRAX.INI", {}};
  constexpr int kRounds = 25;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Each round from a file there, and from none, as a first quit of both copies finds it.
    if (round % 2 == 0) {
      WriteFile(file.Path, "[main]\nHiScore=2000\nHi2=4\n");
      ASSERT_EQ(chown(file.Path.c_str(), NobodyId, NobodyId), 0);
    } else {
      std::filesystem::remove(file.Path);
    }
    RunAtOnce(
        2,
        [&](int i) {
          TSettings settings;
          settings.HiScore = (i + round) % 2 == 0 ? 7000 : 5000;
          try {
            WriteSettings(file, settings);
          } catch (const EIniFileException&) {
            return 3;
          }
          return 0;
        },
        true);
    if (HasFatalFailure() || IsSkipped()) return;
    lost += ReadSettings(file).HiScore != 7000;
  }
  EXPECT_EQ(lost, 0) << "the better score was lost in " << lost << " of " << kRounds << " rounds";
}

TEST(SettingsPlace, AProgramFolderTooLongToNameUsesTheUsersFileAndSaysSoOnce) {
  TScopedEnv config("XDG_CONFIG_HOME", "/home/p/.config");
  const std::string longDir = "/" + std::string(4180, 'd') + "/";
  const TSettingsFile file = SettingsFileFor(longDir);
  EXPECT_EQ(file.Path, "/home/p/.config/zumbrax/ZUMBRAX.INI");
  EXPECT_EQ(file.ReadFrom, "");
  EXPECT_EQ(SettingsFileNote(longDir),
            "The game's folder has too long a path to keep the settings beside it: they are kept in "
            "/home/p/.config/zumbrax/ZUMBRAX.INI.");
  EXPECT_EQ(SettingsFileNote("/" + std::string(3900, 'd') + "/"), "");
  EXPECT_EQ(SettingsFileNote(longDir, true), "");  // installed: the user's file is no news
}

// The page's hall, its storage keys as files here: what an older page stored reads, forged rows
// are no entries, and a row shows only once its replay checks to its claim.
class PageHall : public TFileFixture {
 protected:
  void SetUp() override {
    TFileFixture::SetUp();
    Keys = {PathOf("zumbrax.hall"), PathOf("zumbrax.hallName")};
  }
  TPageHallKeys Keys;
};

std::string ReplayClaiming(int32_t score, int32_t level) {
  TReplay replay;
  replay.MazeDigest = MazeTableDigest();
  replay.Events.push_back({0, rcStartGame});
  replay.Score = score;
  replay.Level = level;
  replay.Ticks = 1;
  replay.Over = true;
  return FormatReplay(replay);
}

TEST_F(PageHall, ForgedRowsAreRefusedAndAStoredRowReadsAsAnOlderPageWroteIt) {
  const std::string genuine = ReplayClaiming(229, 2);
  WriteFile(Keys.Hall, R"([{"name":"Ann","date":"2026-12-25","level":2,"score":229,"replay":)" + JsonString(genuine) +
                           R"(},)"
                           R"({"name":"Eve","date":"2026-12-25","level":9,"score":1e+300,"replay":"x"},)"
                           R"({"name":"Eve","date":"2026-12-25","level":9,"score":999999999,"replay":"x"},)"
                           R"({"name":"Eve","date":"2026-12-25","level":9,"score":-5,"replay":"x"},)"
                           R"({"name":"Eve","score":300},"junk",)"
                           R"({"name":"Bob","date":"2026-12-26","level":3,"score":999999,"replay":"forged"}])");
  WriteFile(Keys.LastName, "Ann");
  const THall hall = ReadPageHall(Keys);
  ASSERT_EQ(hall.Entries.size(), 2u);
  EXPECT_EQ(hall.Entries[0].Name, "Bob");  // ranked, not in the stored order
  EXPECT_EQ(hall.Entries[1].Replay, genuine);
  EXPECT_EQ(hall.LastName, "Ann");
  // The check is the game's; here a stand-in that believes only the genuine text.
  int checks = 0;
  const auto check = [&](const THallEntry& e) {
    ++checks;
    return e.Replay == genuine;
  };
  std::vector<TPageHallRow> rows = PageHallRows(hall, 1, check);
  ASSERT_EQ(rows.size(), 1u);  // the forged 999,999 is gone; Ann's waits for her check
  EXPECT_FALSE(rows[0].Checked);
  rows = PageHallRows(hall, 1, check);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].Checked);
  EXPECT_EQ(rows[0].Entry.Name, "Ann");
  EXPECT_EQ(checks, 2);
  PageHallRows(hall, 10, check);
  EXPECT_EQ(checks, 2);  // each row checked once
}

TEST_F(PageHall, AGameEntersUnderItsReplaysOwnClaimAndIsWrittenInTheStoredForm) {
  const THallEntered e = EnterPageHall(Keys, "  Zed\n", 1'800'000'000, ReplayClaiming(300, 3));
  EXPECT_EQ(e.Error, "");
  EXPECT_EQ(e.Place, 0);
  EXPECT_EQ(ReadFile(Keys.Hall), R"([{"name":"Zed","date":")" + HallDate(1'800'000'000) +
                                     R"(","level":3,"score":300,"replay":)" + JsonString(ReplayClaiming(300, 3)) +
                                     "}]");
  EXPECT_EQ(ReadFile(Keys.LastName), "Zed");
  EXPECT_EQ(EnterPageHall(Keys, "Zed", 1'800'000'000, "not a replay").Place, -1);
}

TEST(PageHallCheck, AGenuineReplayChecksToItsOwnClaimOnlyToIt) {
  std::ifstream in(ZUMBRAX_SOURCE_DIR "/tests/game/maze1_clear.zumbrax-replay", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TReplayParse parsed = ParseReplay(text);
  ASSERT_TRUE(parsed.Ok) << parsed.Error;
  THallEntry row{"Ann", "2026-12-25", std::max(1, parsed.Replay.Level), parsed.Replay.Score, text};
  EXPECT_TRUE(ReplayChecksTo(row));
  row.Score = 999'999;  // the forged row of a genuine game
  EXPECT_FALSE(ReplayChecksTo(row));
  row.Score = parsed.Replay.Score;
  row.Level += 1;
  EXPECT_FALSE(ReplayChecksTo(row));
}

TEST(PageSettings, TheStoredKeysAreTheSettingsFilesLinesAndBack) {
  std::map<std::string, std::string> stored{{"zumbrax.HiScore", "5000"},
                                            {"Hi2", "25"},                           // Hi2 under its old name
                                            {"zumbrax.Left", std::string(40, '9')},  // junk: too long
                                            {"zumbrax.Top", "1\n2"},
                                            {"zumbrax.Sound", "0"}};
  const auto get = [&](const std::string& key) -> std::optional<std::string> {
    const auto it = stored.find(key);
    return it == stored.end() ? std::nullopt : std::optional(it->second);
  };
  EXPECT_EQ(SettingsTextFromStorage(get), "[main]\nHiScore=5000\nHi2=25\nSound=0\n");
  std::map<std::string, std::string> written;
  EXPECT_TRUE(StoreSettingsText("[main]\nLeft=3\nHiScore=7000\nHi2=9\nZoom=2\nSound=1\n[other]\nTop=1\n",
                                [&](const std::string& k, const std::string& v) { return written[k] = v, true; }));
  EXPECT_EQ(written,
            (std::map<std::string, std::string>{
                {"zumbrax.Left", "3"}, {"zumbrax.HiScore", "7000"}, {"zumbrax.Hi2", "9"}, {"zumbrax.Sound", "1"}}));
}

}  // namespace
