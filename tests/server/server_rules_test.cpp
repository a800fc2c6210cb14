// The hall's decisions that need no network and no database.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config.h"
#include "cycle.h"
#include "game_check.h"
#include "rules.h"
#include "tokens.h"

namespace {

// A path that cannot be opened gives an empty string and no error here, so the caller has to check
// what it parsed from it. Binary mode hands the bytes on as they stand in the file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parse is checked with EXPECT because ASSERT needs a function that returns nothing. A failed
// read is therefore reported here, while the calling test still runs on with whatever replay the
// parser left.
TReplay Maze1Clear() {
  const TReplayParse read = ParseReplay(ReadFile(ZUMBRAX_SOURCE_DIR "/tests/game/maze1_clear.zumbrax-replay"));
  EXPECT_TRUE(read.Ok) << read.Error;
  return read.Replay;
}

TEST(HallConfig, FileThenEnvironmentWhichWins) {
  const auto path = std::filesystem::temp_directory_path() / "zumbrax_hall_test.conf";
  // The stream is a temporary, gone at the end of this statement, so the file is flushed and
  // closed before LoadConfig opens it.
  std::ofstream(path)
      << "database = dbname=a\nport = 9000\ncheck_workers = 3\ncors_origins = https://a.org https://b.org\n";
  // Named strings, since the environment array only points into their buffers and they must live
  // through the call. Port and database stand in both places, so 9000 gives way to 0 and a to b,
  // while the 3 workers of the file stay. PATH lacks the hall's prefix and has to be passed over,
  // not refused as an unknown setting.
  std::string db = "ZUMBRAX_HALL_DATABASE=dbname=b", port = "ZUMBRAX_HALL_PORT=0", other = "PATH=/bin";
  char* env[] = {db.data(), port.data(), other.data(), nullptr};
  const THallConfig c = LoadConfig(path.string(), env);
  EXPECT_EQ(c.Database, "dbname=b");
  EXPECT_EQ(c.Port, 0);
  EXPECT_EQ(c.CheckWorkers, 3);
  // Neither the file nor the environment sets the queue, so 12 is what LoadConfig arrives at by
  // itself.
  EXPECT_EQ(c.CheckQueue, 12);
  EXPECT_EQ(c.CorsOrigins, (std::vector<std::string>{"https://a.org", "https://b.org"}));
  std::filesystem::remove(path);
}

TEST(HallConfig, RefusesWhatItCannotUseNamingTheSetting) {
  const struct {
    std::string Entry, Says;
  } cases[] = {
      {"ZUMBRAX_HALL_PORT=70000", "ZUMBRAX_HALL_PORT: port: \"70000\" is not a port"},
      {"ZUMBRAX_HALL_CHECK_WORKERS=many", "check_workers: \"many\" is not a number"},
      {"ZUMBRAX_HALL_TIMEOUT=5", "no setting \"timeout\""},
      {"ZUMBRAX_HALL_SECRET=short", "at least 32 characters"},
      {"ZUMBRAX_HALL_TEST_CLOCK=yes", "neither on nor off"},
  };
  for (const auto& c : cases) {
    // A usable database comes first in each environment, so the entry of the case is the one thing
    // left to refuse.
    std::string db = "ZUMBRAX_HALL_DATABASE=dbname=x", entry = c.Entry;
    char* env[] = {db.data(), entry.data(), nullptr};
    try {
      LoadConfig("", env);
      ADD_FAILURE() << c.Entry << " was taken";
    } catch (const EConfig& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  char* none[] = {nullptr};
  EXPECT_THROW(LoadConfig("", none), EConfig);  // no database
}

TEST(HallConfig, AFileThatIsNoPlainFileIsRefusedWithoutWaiting) {
  const auto folder = std::filesystem::temp_directory_path() / "zumbrax_hall_config_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "fifo.conf").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer ever comes: a blocking read would hang here
  // The first line is a good setting. The 71,680 bytes after it are what takes the file over the
  // size limit.
  std::ofstream(folder / "big.conf") << "database = dbname=a\n" << std::string(70 * 1024, '#') << "\n";
  const struct {
    std::string Path, Says;
  } cases[] = {
      {fifo, "fifo.conf: "},
      {(folder / "big.conf").string(), "too large"},
      {(folder / "missing.conf").string(), "missing.conf: no such file"},
      {folder.string(), "zumbrax_hall_config_test: "},
  };
  // This environment names no database either, so an exception alone would prove little. The
  // expected texts tie each refusal to the file.
  char* none[] = {nullptr};
  for (const auto& c : cases) {
    try {
      LoadConfig(c.Path, none);
      ADD_FAILURE() << c.Path << " was taken";
    } catch (const EConfig& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(HallTokens, OnlyTheirOwnSignatureAndGameAreTaken) {
  const TSigner signer(std::string(32, 's'));
  const TSigner other(std::string(32, 't'));
  const std::string ticket = signer.IssueTicket(1'000'000);
  const auto read = signer.ReadTicket(ticket);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->IssuedMs, 1'000'000);
  EXPECT_NE(signer.IssueTicket(1'000'000), ticket);  // each ticket its own id

  std::string moved = ticket;
  // Both pieces are nine characters long, so the ticket keeps its length and its old signature,
  // and nothing but the signed time differs.
  moved.replace(moved.find(".1000000."), 9, ".0900000.");  // issued earlier, for more time
  for (const std::string& bad : {moved, ticket.substr(1), ticket + "0", std::string("t1...")})
    EXPECT_FALSE(signer.ReadTicket(bad)) << bad;
  EXPECT_FALSE(other.ReadTicket(ticket));

  const std::string digest = Sha256Hex("a game"), otherDigest = Sha256Hex("another game");
  const std::string commitment = signer.Commit(ticket, digest, 1'060'000);
  EXPECT_EQ(signer.ReadCommitment(ticket, digest, commitment), 1'060'000);
  EXPECT_FALSE(signer.ReadCommitment(ticket, otherDigest, commitment));
  // Same secret and same issue time, but a ticket with an id of its own: a commitment is bound to
  // one ticket and not just to the moment it was issued.
  EXPECT_FALSE(signer.ReadCommitment(signer.IssueTicket(1'000'000), digest, commitment));
  // The genuine signature, cut out after the last dot, is put behind a time ten seconds later. It
  // must fail, which shows that the time is signed too.
  EXPECT_FALSE(signer.ReadCommitment(ticket, digest, "c1.1070000." + commitment.substr(commitment.rfind('.') + 1)));
}

TEST(HallTiming, AGameTakesAtLeastItsOwnTimeAndNotMuchMore) {
  THallConfig config;  // 2 s early, 10 s and 2 % late
  // For 180,000 ms of play the window runs from 180,000 - 2,000 = 178,000 to 180,000 + 10,000 +
  // 3,600 = 193,600 ms, both ends included; the rows one millisecond outside are refused. Unknown
  // pauses lift the upper end only, since a pause can lengthen a game but not shorten it.
  const struct {
    int64_t PlayMs, ElapsedMs;
    bool PausesKnown, Timed;
    const char* Refused;  // in the refusal, or nullptr
  } cases[] = {
      {180'000, 180'400, true, true, nullptr},
      {180'000, 178'000, true, true, nullptr},  // the ticket asked for a little after the start
      {180'000, 177'999, true, false, "runs that fast"},
      {180'000, 1'000, true, false, "runs that fast"},
      {180'000, 193'600, true, true, nullptr},  // 10 s + 3.6 s
      {180'000, 193'601, true, false, "slowed down"},
      {180'000, 360'000, true, false, "slowed down"},
      {180'000, 900'000, false, false, nullptr},  // unknown pauses: kept apart, not refused
      {180'000, 1'000, false, false, "runs that fast"},
  };
  for (const auto& c : cases) {
    const TTiming t = JudgeTiming({c.PlayMs, c.PausesKnown}, c.ElapsedMs, config);
    EXPECT_EQ(t.Timed, c.Timed) << c.PlayMs << " " << c.ElapsedMs;
    if (c.Refused)
      EXPECT_NE(t.Refusal.find(c.Refused), std::string::npos) << t.Refusal;
    else
      EXPECT_EQ(t.Refusal, "") << c.PlayMs << " " << c.ElapsedMs;
  }
  // Format 1 says a pause fell, not how long it lasted; format 2 says both, and each stall.
  TReplay paused = Maze1Clear();
  ASSERT_EQ(paused.Format, 1);
  // 617 ticks of 50 ms, or 30,850 ms.
  EXPECT_EQ(GameLength(paused).PlayMs, 617 * 50);
  EXPECT_TRUE(GameLength(paused).PausesKnown);
  paused.Events.insert(paused.Events.begin() + 2, {100, rcPause});
  EXPECT_FALSE(GameLength(paused).PausesKnown);
  paused.Format = 2;
  // Index 2 is the pause inserted above. With 400 ticks for it and 30 for the stall, the length is
  // 1,047 ticks, or 52,350 ms.
  paused.Events[2].Span = 400;
  paused.Events.insert(paused.Events.begin() + 3, {200, rcStall, 30});
  EXPECT_TRUE(GameLength(paused).PausesKnown);
  EXPECT_EQ(GameLength(paused).PlayMs, (617 + 400 + 30) * 50);
}

TEST(HallNames, TakesOnlyWhatTheLocalHallKeepsAsItIs) {
  EXPECT_EQ(NameRefusal("Ann"), "");
  EXPECT_EQ(NameRefusal("x'); DROP TABLE e;--"), "");
  EXPECT_EQ(NameRefusal("<b>Zoë</b> & \"co\""), "");
  // Empty, a space at either end, a tab, a delete character, and 34 characters where fewer fit.
  for (const std::string& bad :
       std::vector<std::string>{"", " Ann", "Ann ", "A\tnn", "A\x7fnn", "a name much longer than the column"})
    EXPECT_NE(NameRefusal(bad), "") << bad;
  // 43 equal letters pass, so length and alphabet are judged, not how varied the key is. 46
  // characters are taken, 31 and 129 are not, and a space spoils a key of 41.
  EXPECT_TRUE(KeyLooksRandom(std::string(43, 'a') + "-_9"));
  for (const std::string& bad : {std::string(31, 'a'), std::string(129, 'a'), std::string(40, 'a') + " "})
    EXPECT_FALSE(KeyLooksRandom(bad)) << bad;
}

TEST(HallCheck, TheSameGameHasOneDigestHoweverItsFileIsWritten) {
  const TReplay game = Maze1Clear();
  const TGameCheck check = CheckGame(game);
  ASSERT_EQ(check.Refusal, "");
  // A release with no key held changes nothing: another file, the same game.
  TReplay padded = game;
  padded.Events.insert(padded.Events.begin() + 1, {0, rcReleaseKeys});
  EXPECT_EQ(CheckGame(padded).GameDigest, check.GameDigest);
  // Cut short, it is another game.
  TReplay cut = game;
  // Score and level still claim what the whole game reached, so the shortened replay no longer
  // plays to its own claim. An event on tick 400 itself stays in.
  cut.Ticks = 400;
  std::erase_if(cut.Events, [](const TReplayEvent& e) { return e.Tick > 400; });
  const TGameCheck claimedWrong = CheckGame(cut);
  EXPECT_NE(claimedWrong.Refusal.find(ReplayMismatchText), std::string::npos);
  // A refused game gets no digest, so it cannot be taken for a game that was checked.
  EXPECT_EQ(claimedWrong.GameDigest, "");
}

}  // namespace
