// The settings file as the game uses it: window place and the guarded high score, where the file
// lives for a portable copy and for a system install, and what a refused write says.
#include "settings.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>

#include "file_fixture.h"
#include "ini_file.h"

namespace {

// Runs the settings reader and writer against real files in a test folder and compares exact
// bytes, values read back or error texts. The first test fixes the rule that ties a score to its
// check value, and the Hi2 numbers in the later tests follow from it. Plain reading and writing
// happens in the test's own process. The tests about simultaneous quits, crashes and other users
// put the write in a child process, wait for it, and then judge the file from the parent. Several
// expected texts spell out the full list of written keys in order, so adding, renaming or
// reordering a key means changing them together.
TEST(HiScoreCheck, SquaresTheXorOfTheDigitCodes) {
  struct TCase {
    int32_t score;
    int32_t check;
  };
  // 5000 gives '5' ^ '0' ^ '0' ^ '0' = 5, squared 25. With an even number of digits the common 48
  // cancels out, so 2345 gives 2 ^ 3 ^ 4 ^ 5 = 0, while the single digit of score 0 keeps it: 48
  // squared is 2304. INT32_MIN has ten digits that come to 5 and a minus sign: 45 ^ 5 = 40,
  // squared 1600.
  const TCase cases[] = {
      {2000, 4},         {5000, 25}, {0, 2304}, {2345, 0}, {6000, 36}, {-1, 784},  // "-" is 45, "1" is 49: 45 ^ 49 = 28
      {INT32_MIN, 1600},
  };
  for (const TCase& c : cases) EXPECT_EQ(HiScoreCheck(c.score), c.check) << c.score;
}

// Gives each test one settings path of its own. SetUp only names the file and doesn't create it,
// so a test that writes nothing first starts without one.
class Settings : public TFileFixture {
 protected:
  void SetUp() override {
    TFileFixture::SetUp();
    Path = PathOf("ZUMBRAX.INI");
    File = {Path, {}};
  }
  std::string Path;
  TSettingsFile File;
};

// Window state and sound stay at the defaults of TSettings, which is why the texts expected from
// these values end in WindowState=0 and Sound=1.
TSettings Made(int32_t left, int32_t top, int32_t hiScore, int32_t zoom = 1) {
  TSettings s;
  s.Window.Left = left;
  s.Window.Top = top;
  s.Window.Zoom = zoom;
  s.HiScore = hiScore;
  return s;
}

// A table of file texts with the values each must give. A bad value costs only its own key: the
// rest of the file still counts.
TEST_F(Settings, ReadGivesThePlaceAndBelievesOnlyAGuardedHighScore) {
  struct TCase {
    const char* name;
    const char* file;  // nullptr: no file
    int32_t left, top, hiScore, zoom = 1;
    bool zoomStored = false;  // a first start picks its own; a stored zoom, even out of range, was chosen
    int32_t state = WindowStateNormal;
    bool sound = true;
  };
  // A score is believed only when Hi2 matches it: 9000 needs 81, so with 25 it falls back to 2000.
  // A stored check of 0 is a real match for 2345, not a sign that the check is absent. Zoom keeps
  // two facts apart: 0, 5 and -2 are read as 1 but still count as stored, while "2x" is no number
  // and counts as not stored.
  const TCase cases[] = {
      {"no file", nullptr, 20, 20, 2000},
      {"score without its check", "[main]\nhiscore=5000\n", 20, 20, 2000},
      {"score with its check", "[main]\nHiScore=5000\nHi2=25\n", 20, 20, 5000},
      {"check in 0x hexadecimal", "[main]\nHiScore=5000\nHi2=0x19\n", 20, 20, 5000},
      {"check in $ hexadecimal", "[main]\nHiScore=5000\nHi2=$19\n", 20, 20, 5000},
      {"score not a number, check of the default", "[main]\nhiscore=abc\nhi2=4\n", 20, 20, 2000},
      {"score not a number, other check", "[main]\nhiscore=abc\nhi2=25\n", 20, 20, 2000},
      {"edited score", "[main]\nHiScore=9000\nHi2=25\n", 20, 20, 2000},
      {"check value 0", "[main]\nHiScore=2345\nHi2=0\n", 20, 20, 2345},
      {"window wholly off the screen is read as it is", "[main]\nLeft=-5000\nTop=-20\n", -5000, -20, 2000},
      {"keys in capitals", "[MAIN]\nLEFT=100\nTOP=200\nHISCORE=5000\nHI2=25\nZOOM=3\n", 100, 200, 5000, 3, true},
      {"place not a number", "[main]\nLeft=12px\nTop=\n", 20, 20, 2000},
      {"another section", "[other]\nLeft=1\nHiScore=5000\nHi2=25\nZoom=2\n", 20, 20, 2000},
      {"zoom 4", "[main]\nZoom=4\n", 20, 20, 2000, 4, true},
      {"zoom in hexadecimal", "[main]\nZoom=$2\n", 20, 20, 2000, 2, true},
      {"zoom 0", "[main]\nZoom=0\n", 20, 20, 2000, 1, true},
      {"zoom 5", "[main]\nZoom=5\n", 20, 20, 2000, 1, true},
      {"zoom negative", "[main]\nZoom=-2\n", 20, 20, 2000, 1, true},
      {"zoom not a number", "[main]\nZoom=2x\n", 20, 20, 2000, 1},
      {"maximised", "[main]\nWindowState=1\n", 20, 20, 2000, 1, false, WindowStateMaximized},
      {"full screen, in capitals", "[MAIN]\nWINDOWSTATE=2\n", 20, 20, 2000, 1, false, WindowStateFullScreen},
      {"state out of range", "[main]\nWindowState=3\n", 20, 20, 2000},
      {"state not a number", "[main]\nWindowState=max\n", 20, 20, 2000},
      {"sound off", "[main]\nSound=0\n", 20, 20, 2000, 1, false, WindowStateNormal, false},
      {"sound on", "[main]\nsound=1\n", 20, 20, 2000, 1, false, WindowStateNormal, true},
      {"sound any other number is on", "[main]\nSound=2\n", 20, 20, 2000, 1, false, WindowStateNormal, true},
      {"sound not a number is the default", "[main]\nSound=off\n", 20, 20, 2000, 1, false, WindowStateNormal, true},
  };
  for (const TCase& c : cases) {
    // Takes away the file of the row before, so that a row with nullptr really reads without one.
    // On the first row there is nothing to remove, and the result is not looked at.
    unlink(Path.c_str());
    if (c.file) WriteFile(Path, c.file);
    const TSettings s = ReadSettings(File);
    EXPECT_EQ(s.Window.Left, c.left) << c.name;
    EXPECT_EQ(s.Window.Top, c.top) << c.name;
    EXPECT_EQ(s.HiScore, c.hiScore) << c.name;
    EXPECT_EQ(s.Window.Zoom, c.zoom) << c.name;
    EXPECT_EQ(s.Window.ZoomStored, c.zoomStored) << c.name;
    EXPECT_EQ(s.Window.State, c.state) << c.name;
    EXPECT_EQ(s.Sound, c.sound) << c.name;
  }
}

// The comparison is byte for byte, so it fixes the order of the keys and their spelling as well as
// their values.
TEST_F(Settings, WriteWithoutAFileCreatesTheMainSectionWithItsSevenKeys) {
  WriteSettings(File, Made(20, 20, 2000));
  EXPECT_EQ(ReadFile(Path), "[main]\nLeft=20\nTop=20\nHiScore=2000\nHi2=4\nZoom=1\nWindowState=0\nSound=1\n");
}

// Keys already there are found whatever their case and changed where they stand. The two that the
// file lacks, WindowState and Sound, are added at the end of the section in the writer's own
// spelling.
TEST_F(Settings, WriteReachesTheKeysInTheirOwnLetterCase) {
  WriteFile(Path, "[MAIN]\nLEFT=1\nTOP=2\nHISCORE=5000\nHI2=25\nZOOM=1\n");
  WriteSettings(File, Made(3, 4, 6000, 2));
  EXPECT_EQ(ReadFile(Path), "[MAIN]\nLEFT=3\nTOP=4\nHISCORE=6000\nHI2=36\nZOOM=2\nWindowState=0\nSound=1\n");
}

// Byte order mark, CRLF line ends, blanks around a value and the unended last line must all come
// through. Left=99 belongs to [other] and stays. The new keys follow foo=bar, the last line of
// [Main] with text, so the blank line still parts the sections.
TEST_F(Settings, WriteKeepsEveryOtherLineAsItWas) {
  WriteFile(Path,
            "\xEF\xBB\xBF; my notes\r\n"
            "[other]\r\nLeft=99\r\n\r\n"
            "[Main]\r\nSound = on\r\nleft = 5 \r\nfoo=bar\r\n\r\n"
            "; about the last one\r\n[last]\r\nz=1");
  WriteSettings(File, Made(7, 8, 5000));
  EXPECT_EQ(ReadFile(Path),
            "\xEF\xBB\xBF; my notes\r\n"
            "[other]\r\nLeft=99\r\n\r\n"
            "[Main]\r\nSound = 1\r\nleft = 7 "
            "\r\nfoo=bar\r\nTop=8\r\nHiScore=5000\r\nHi2=25\r\nZoom=1\r\nWindowState=0\r\n\r\n"
            "; about the last one\r\n[last]\r\nz=1");
}

// The score of 1 in the seed file is not believed, since '1' is 49 and its check would be 2401,
// not 1. State and sound are set away from their defaults, so a key lost in writing would show
// when read back.
TEST_F(Settings, WrittenSettingsReadBackTheSame) {
  WriteFile(Path, "[main]\nHiScore=1\nHi2=1\n");
  TSettings written = Made(-5000, 77, 123456, 3);
  written.Window.State = WindowStateFullScreen;
  written.Sound = false;
  WriteSettings(File, written);
  const TSettings s = ReadSettings(File);
  EXPECT_EQ(s.Window.State, WindowStateFullScreen);
  EXPECT_FALSE(s.Sound);
  EXPECT_EQ(s.Window.Left, -5000);
  EXPECT_EQ(s.Window.Top, 77);
  EXPECT_EQ(s.Window.Zoom, 3);
  EXPECT_EQ(s.HiScore, 123456);
}

// Two copies of the game from one folder: the one that closes last must not write its lower
// score over the better one the other kept; the place is still the last closer's.
TEST_F(Settings, WriteKeepsABetterBelievedScoreThatTheFileHoldsNow) {
  // `ours` is the score this copy of the game closes with, and `written` is the whole file
  // expected afterwards.
  struct TCase {
    const char* name;
    const char* file;
    int32_t ours;
    const char* written;
  };
  // The writer merges with what the file holds at that moment. 7000 with 49 is believed and beats
  // 5000, so it stays while Left and Top become 3 and 4; its $31 is written back as decimal 49.
  // 9000 would need 81, so its 49 doesn't save it. In the last row the file has no score: the 2000
  // that reading would give must not count as a stored one, so 0 is written with 2304.
  const TCase cases[] = {
      {"better score there", "[main]\nLeft=1\nTop=1\nHiScore=7000\nHi2=49\n", 5000,
       "[main]\nLeft=3\nTop=4\nHiScore=7000\nHi2=49\nZoom=1\nWindowState=0\nSound=1\n"},
      {"better score there, check in hexadecimal", "[main]\nHiScore=7000\nHi2=$31\n", 5000,
       "[main]\nHiScore=7000\nHi2=49\nLeft=3\nTop=4\nZoom=1\nWindowState=0\nSound=1\n"},
      {"edited score there is not believed", "[main]\nHiScore=9000\nHi2=49\n", 5000,
       "[main]\nHiScore=5000\nHi2=25\nLeft=3\nTop=4\nZoom=1\nWindowState=0\nSound=1\n"},
      {"lower score there", "[main]\nHiScore=2000\nHi2=4\n", 5000,
       "[main]\nHiScore=5000\nHi2=25\nLeft=3\nTop=4\nZoom=1\nWindowState=0\nSound=1\n"},
      {"no score there is no 2000", "[main]\nLeft=1\n", 0,
       "[main]\nLeft=3\nTop=4\nHiScore=0\nHi2=2304\nZoom=1\nWindowState=0\nSound=1\n"},
  };
  for (const TCase& c : cases) {
    WriteFile(Path, c.file);
    WriteSettings(File, Made(3, 4, c.ours));
    EXPECT_EQ(ReadFile(Path), c.written) << c.name;
  }
}

// Two copies of the game whose "Really quit?" boxes are answered at the same moment: each reads,
// merges and writes; the better score must survive every time, whichever writes last.
TEST_F(Settings, TwoCopiesQuittingAtTheSameMomentKeepTheBetterScore) {
  // Where the two processes overlap is left to the scheduler, so one round proves little and the
  // race is repeated.
  constexpr int kRounds = 40;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    WriteFile(Path, "[main]\nLeft=0\nTop=0\nHiScore=2000\nHi2=4\n");
    // A starting gate: nothing is ever written to this pipe, its closing is the signal.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t copies[2];
    // If 5000 were worse than the file's score, its writer would never want to replace it and the
    // race could not lose anything. A copy that merged with the old 2000 and wrote last would put
    // 5000 over 7000.
    const int32_t scores[2] = {7000, 5000};  // 5000 is still better than the file's 2000
    for (int i = 0; i < 2; ++i) {
      copies[i] = fork();
      ASSERT_GE(copies[i], 0);
      if (copies[i] == 0) {
        // The child must drop its own copy of the write end. A pipe reports its end only when all
        // write ends are closed, so with this one open the read below would wait for ever.
        close(go[1]);
        char start = 0;
        // Zero means the end of the pipe, the expected start signal. Anything else ends the child
        // with status 2, which the parent reports as a failed round.
        if (read(go[0], &start, 1) != 0) _exit(2);  // both wait for the pipe to close
        try {
          // Even rounds give 7000 to the first child, odd rounds to the second, so the better
          // score is not tied to the order of forking.
          WriteSettings(File, Made(i, i, scores[round % 2 == 0 ? i : 1 - i]));
        } catch (const EIniFileException&) {
          _exit(3);
        }
        // Ends the child here without running exit handlers or destructors; it must not go on into
        // the parent's loop and fork children of its own.
        _exit(0);
      }
    }
    close(go[0]);
    // With the parent's write end gone too, both reads return and the children start together.
    close(go[1]);
    // Both children must be finished before the file is read, or the check could see a state
    // between the two writes.
    for (const pid_t pid : copies) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": status " << status;
    }
    // Counts losses instead of stopping at the first, so the message at the end shows how often it
    // happened.
    lost += ReadSettings(File).HiScore != 7000;
  }
  EXPECT_EQ(lost, 0) << "the better score was lost in " << lost << " of " << kRounds << " rounds";
}

// A crash (here a kill the writer makes at one of its own steps) at every step of the write, on
// both of its roads: the file holds the old or the new text, whole, with its score believed.
int gKillAtStep = -1;
// Counts the hook's calls within one write. The hook is installed and run only in the child, so
// the parent's count stays 0 and each new child starts from there.
int gStepsSeen = 0;
// SIGKILL can't be caught, so no destructor or handler tidies up, as in a real crash. The count is
// compared before it goes up: with gKillAtStep 0 the first call dies, and with -1 none does.
void KillAtStep(const char*) {
  if (gStepsSeen++ == gKillAtStep) raise(SIGKILL);
}

// The step to die at goes up by one per child until a child gets through the whole write. The
// number of steps is thus found by running, not written down here, and a step added to the writer
// is covered too.
TEST_F(Settings, ACrashAtEachStepOfTheWriteLeavesTheOldOrTheNewScoreBelieved) {
  struct TCase {
    const char* name;
    bool inPlace;  // the folder takes no new files: needs a player who is not root
  };
  const TCase cases[] = {{"a new file renamed into place", false}, {"the file rewritten in place", true}};
  // The last value without a line end, as an editor may leave it; the new text is longer.
  const std::string old = "; kept\n[main]\nLeft=0\nTop=0\nHiScore=5000\nHi2=25";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = PathOf(c.inPlace ? "in-place" : "renamed");
    const TSettingsFile file{dir + "/ZUMBRAX.INI", {}};
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    bool finished = false;
    int step = 0;
    // The limit of 20 only keeps a write that never finishes from looping on; the check of
    // `finished` after the loop then fails.
    for (; !finished && step < 20; ++step) {
      // Puts the old text back, so that each child starts from the same file whatever the one
      // before left.
      WriteFile(file.Path, old);
      // As root, the child that gives up its rights needs a file and folder of its own; otherwise
      // it would be refused for ownership and not for the folder's mode.
      if (geteuid() == 0) {
        ASSERT_EQ(chown(file.Path.c_str(), NobodyId, NobodyId), 0);
        ASSERT_EQ(chown(dir.c_str(), NobodyId, NobodyId), 0);
      }
      // Without write permission on the folder no second file can be made in it, which forces the
      // writer onto its in-place road.
      ASSERT_EQ(chmod(dir.c_str(), c.inPlace ? 0555 : 0755), 0);
      // The in-place case must drop root, because root ignores the 0555 mode and could still make
      // a new file.
      const TChildResult child = RunInChild(c.inPlace, [&] {
        gKillAtStep = step;
        SetIniStepHook(KillAtStep);
        WriteSettings(file, Made(1, 1, 123456));
        return std::string("finished");
      });
      if (child.Outcome == TChildResult::CannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
      finished = child.Outcome == TChildResult::Ran;
      // A killed child has no chance to report anything, so output from an unfinished one means it
      // failed in some other way.
      ASSERT_TRUE(finished || child.Output.empty()) << "step " << step << ": " << child.Output;
      // Makes the folder writable again for the clean-up below and for the next round.
      ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
      const std::string text = ReadFile(file.Path);
      // A file made longer before its new bytes arrive would show zero bytes in the gap.
      EXPECT_EQ(text.find('\0'), std::string::npos) << "step " << step;
      EXPECT_EQ(text.substr(0, 7), "; kept\n") << "step " << step;
      // Reading through ReadSettings tests score and check as a pair: a new score beside an old
      // check would come back as 2000, which the next line does not accept.
      const int32_t score = ReadSettings(file).HiScore;
      EXPECT_TRUE(score == 5000 || score == 123456) << "step " << step << ": " << score << "\n" << text;
      if (finished) {
        EXPECT_EQ(score, 123456);
      }
      // Clears what a killed child left, so the next step meets the same folder and not the
      // remains of this one.
      for (const std::string& name : Names(dir)) {
        if (name != "ZUMBRAX.INI") {
          ASSERT_EQ(unlink((dir + "/" + name).c_str()), 0);  // a crash's leftover
        }
      }
    }
    EXPECT_TRUE(finished);
    // A write that calls the hook n times dies in rounds 0 to n - 1 and finishes in round n, and
    // the loop then adds one more. At least 4 therefore means 3 steps in place, and at least 7
    // means 6 steps for the renamed file.
    EXPECT_GE(step, c.inPlace ? 4 : 7) << "fewer steps than the write has";
  }
}

TEST_F(Settings, FailedWriteReportsThePathWithTheReasonAndKeepsTheOldFile) {
  // A directory where the file should be fails for root as well.
  ASSERT_EQ(mkdir(Path.c_str(), 0755), 0);
  try {
    WriteSettings(File, Made(1, 2, 5000));
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_STREQ(e.what(), ("Unable to write to " + Path + ": Is a directory").c_str());
  }
  // Only the directory itself is left: the failed write took its temporary file away again.
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"ZUMBRAX.INI"});
}

// Another INI reader sees what we wrote, and we read what it writes.
TEST_F(Settings, AgreesWithPythonsConfigParser) {
  if (system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not on this machine";
  WriteFile(Path, "; notes\n[sound]\nvolume = 3\n");
  WriteSettings(File, Made(-12, 34, 5000));
  // ConfigParser lower-cases keys when reading but takes section names literally, so m['left']
  // works only if we wrote exactly [main]. For the file it writes, optionxform = str keeps the
  // mixed case, which together with the section Main and the value 0x10 tests our reader's
  // tolerance.
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.read(sys.argv[1])\n"
      "m = c['main']\n"
      "print(m['left'], m['top'], m['hiscore'], m['hi2'], c['sound']['volume'])\n"
      "o = configparser.ConfigParser(interpolation=None)\n"
      "o.optionxform = str\n"
      "o['Main'] = {'Left': '-3', 'TOP': '0x10', 'HiScore': '2345', 'HI2': '0'}\n"
      "o['x'] = {'y': 'z'}\n"
      "with open(sys.argv[2], 'w') as f: o.write(f)\n";
  const std::string scriptPath = PathOf("check.py");
  const std::string pyPath = PathOf("python.ini");
  WriteFile(scriptPath, script);
  const std::string command = "python3 " + scriptPath + " " + Path + " " + pyPath;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const bool got = fgets(line, sizeof line, pipe) != nullptr;
  // The exit status is checked before the line, so an exception in the script is reported as a
  // failed command and not as a wrong text.
  ASSERT_EQ(pclose(pipe), 0) << command;
  ASSERT_TRUE(got);
  // The 25 is the check for 5000, and the 3 shows that the foreign [sound] section survived our
  // write.
  EXPECT_STREQ(line, "-12 34 5000 25 3\n");

  const TSettings s = ReadSettings({pyPath, {}});
  EXPECT_EQ(s.Window.Left, -3);
  // 0x10 is read as hexadecimal, 16. The score below is believed because the check for 2345 is 0.
  EXPECT_EQ(s.Window.Top, 16);
  EXPECT_EQ(s.HiScore, 2345);
}

// ---- where the settings live ----
//
// Each row lays out a program folder P, a settings home C ($XDG_CONFIG_HOME) and a home H, then a
// player (root or uid 65534) starts, reads and closes as the game does: the settings must land
// in the expected file, or the write must fail with the expected box text, and nothing else may
// change. Root ignores file modes, so the same states mean other things for the two users.

enum class TWho { Root, Nobody };
constexpr uid_t kNobody = NobodyId;
constexpr uid_t kOther = 4321;  // a third user, neither root nor the player
// Nowhere means that the write must fail with the row's text.
enum class TWhere { Beside, User, Nowhere };

// The three folders of one row, with the two places where its settings file may end up.
struct TPlaceDirs {
  std::string P, C, H;
  std::string Beside() const { return P + "/ZUMBRAX.INI"; }
  std::string User() const { return C + "/zumbrax/ZUMBRAX.INI"; }
};

// The umask takes bits away from the mode given to mkdir but not from chmod, so chmod comes last
// and sets the exact mode, the sticky bit included. `owner` serves as both user and group.
void MakeDir(const std::string& path, mode_t mode, uid_t owner = 0) {
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void PutFile(const std::string& path, const std::string& text, mode_t mode, uid_t owner = 0) {
  {
    // The inner block closes the stream, so the text has reached the file before its owner and
    // mode change.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
  }
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// lchown changes the link itself, where chown would change its target. The rows turn on who owns
// the link, and some of the links have no target at all.
void PutLink(const std::string& path, const std::string& target, uid_t owner) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
}

// lstat reports a link as a link, which the rows about links rely on. A path that isn't there
// gives 0, so the S_IS... tests on it are false. Callers mask with 07777 when they want the
// permissions alone.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

uid_t OwnerOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// The score is believed (5 squared is 25), and the note and Zoom=2 are there to show whether the
// whole file was carried over or only the known values.
constexpr const char* kPortable = "; the player's own notes\n[main]\nLeft=100\nTop=80\nHiScore=5000\nHi2=25\nZoom=2\n";

class SettingsPlace : public TFileFixture {};

TEST_F(SettingsPlace, EachFolderAndFileStateKeepsTheSettingsWhereThePlayerExpects) {
  // Giving files to other users takes root, so an ordinary user's run skips the whole table.
  if (geteuid() != 0) GTEST_SKIP() << "the rows need root to lay out other users' files";
  // `layOut` and `check` run in the parent as root, while the reading and writing between them is
  // done by `who` in a child. `hiScoreRead` is what the child reads at the start and also what the
  // written file must hold at the end.
  struct TRow {
    const char* name;
    TWho who;
    std::function<void(const TPlaceDirs&)> layOut;
    TWhere where;
    int32_t hiScoreRead;
    std::string box;  // the error's text, {P} {C} {H} standing for the folders; empty: none
    std::function<void(const TPlaceDirs&)> check;  // more to see afterwards, or nothing
  };
  // Unless a row changes it, the program folder belongs to root with mode 0755, as in a system
  // install, and the other two belong to the player. A row for a portable copy therefore has to
  // hand the program folder to the player first.
  const TRow rows[] = {
      {"portable copy, no file yet", TWho::Root, [](const TPlaceDirs&) {}, TWhere::Beside, 2000, "", nullptr},
      {"portable copy of an ordinary user", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         PutFile(d.Beside(), kPortable, 0644, kNobody);
       },
       TWhere::Beside, 5000, "", nullptr},
      {"system install, first start", TWho::Nobody, [](const TPlaceDirs&) {}, TWhere::User, 2000, "",
       [](const TPlaceDirs& d) {
         // The folder made on a first start is private to the player.
         EXPECT_EQ(ModeOf(d.C + "/zumbrax") & 07777, 0700u);
         EXPECT_EQ(OwnerOf(d.C + "/zumbrax"), kNobody);
         EXPECT_EQ(OwnerOf(d.User()), kNobody);
       }},
      {"system install with a readable file: carried over whole", TWho::Nobody,
       [](const TPlaceDirs& d) { PutFile(d.Beside(), kPortable, 0644); }, TWhere::User, 5000, "",
       [](const TPlaceDirs& d) {
         // The note and Zoom=2 came from the file beside the program; only the place is new, and
         // the keys it lacked are added.
         EXPECT_EQ(
             ReadFile(d.User()),
             "; the player's own notes\n[main]\nLeft=7\nTop=8\nHiScore=5000\nHi2=25\nZoom=2\nWindowState=0\nSound=1\n");
       }},
      {"system install with an unreadable file", TWho::Nobody,
       [](const TPlaceDirs& d) { PutFile(d.Beside(), kPortable, 0600); }, TWhere::User, 2000, "", nullptr},
      {"read-only file in a writable folder: carried over", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         // The player owns the folder and could replace this file by renaming, but its read-only
         // mode is respected and the settings go to the user's own place.
         PutFile(d.Beside(), kPortable, 0444, kNobody);
       },
       TWhere::User, 5000, "", nullptr},
      {"read-only file for root is no obstacle", TWho::Root,
       [](const TPlaceDirs& d) { PutFile(d.Beside(), kPortable, 0444); }, TWhere::Beside, 5000, "",
       [](const TPlaceDirs& d) { EXPECT_EQ(ModeOf(d.Beside()) & 07777, 0444u); }},
      {"unreadable but writable file: read as none, written", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         PutFile(d.Beside(), kPortable, 0200, kNobody);
       },
       TWhere::Beside, 2000, "",
       [](const TPlaceDirs& d) {
         EXPECT_EQ(ModeOf(d.Beside()) & 07777, 0200u);
         // Nothing of the old text is left, since the player could not read it to carry it over:
         // the score is the default 2000 and the note is gone.
         EXPECT_EQ(ReadFile(d.Beside()),
                   "[main]\nLeft=7\nTop=8\nHiScore=2000\nHi2=4\nZoom=1\nWindowState=0\nSound=1\n");
       }},
      {"writable file in a read-only folder: rewritten in place", TWho::Nobody,
       [](const TPlaceDirs& d) { PutFile(d.Beside(), kPortable, 0644, kNobody); }, TWhere::Beside, 5000, "",
       [](const TPlaceDirs& d) {
         EXPECT_EQ(OwnerOf(d.Beside()), kNobody);
         // Never shorter than it was, so that a crash half way leaves no tail of the old text.
         EXPECT_EQ(
             ReadFile(d.Beside()),
             "; the player's own notes\n[main]\nLeft=7\nTop=8\nHiScore=5000\nHi2=25\nZoom=2\nWindowState=0\nSound=1\n");
       }},
      {"a file too big to be ours stays, and the settings go home", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         // The padding alone is as long as the limit, so the lines before it push the file over.
         // Its score is properly guarded, yet 2000 is expected: a file of this size is not read at
         // all.
         PutFile(d.Beside(), "[main]\nHiScore=5000\nHi2=25\n" + std::string(IniMaxFileSize, ';'), 0644, kNobody);
       },
       TWhere::User, 2000, "", nullptr},
      {"a directory in the file's place", TWho::Root, [](const TPlaceDirs& d) { MakeDir(d.Beside(), 0755); },
       TWhere::User, 2000, "", nullptr},
      {"a pipe in the file's place", TWho::Root,
       [](const TPlaceDirs& d) { ASSERT_EQ(mkfifo(d.Beside().c_str(), 0666), 0); }, TWhere::User, 2000, "", nullptr},
      {"settings home not absolute: ~/.config", TWho::Nobody, [](const TPlaceDirs&) {}, TWhere::User, 2000, "",
       nullptr},
      {"settings home cannot be made", TWho::Nobody,
       [](const TPlaceDirs& d) {
         // Root takes the settings home back, so the player may look into it but not make the
         // zumbrax folder there.
         ASSERT_EQ(chown(d.C.c_str(), 0, 0), 0);
         ASSERT_EQ(chmod(d.C.c_str(), 0755), 0);
       },
       TWhere::Nowhere, 2000, "Unable to write to {C}/zumbrax/ZUMBRAX.INI: Permission denied", nullptr},
      {"settings home is a file", TWho::Root,
       [](const TPlaceDirs& d) {
         // A directory in the file's place sends the settings to the user's place, which the next
         // two lines then block with a plain file.
         MakeDir(d.Beside(), 0755);
         ASSERT_EQ(rmdir(d.C.c_str()), 0);
         PutFile(d.C, "not a folder", 0644);
       },
       TWhere::Nowhere, 2000, "Unable to write to {C}/zumbrax/ZUMBRAX.INI: Not a directory", nullptr},
      {"the player's own link: followed, the target keeps its mode", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         PutFile(d.H + "/dotfiles.ini", kPortable, 0640, kNobody);
         PutLink(d.Beside(), d.H + "/dotfiles.ini", kNobody);
       },
       TWhere::Beside, 5000, "",
       [](const TPlaceDirs& d) {
         // Renaming a new file onto the link's own name would have replaced the link, so the
         // writer has to work on its target.
         EXPECT_TRUE(S_ISLNK(ModeOf(d.Beside())));
         EXPECT_EQ(ModeOf(d.H + "/dotfiles.ini") & 07777, 0640u);
         EXPECT_EQ(OwnerOf(d.H + "/dotfiles.ini"), kNobody);
         EXPECT_NE(ReadFile(d.H + "/dotfiles.ini").find("Left=7\nTop=8\n"), std::string::npos);
       }},
      {"the player's own dangling link: its target is made", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         // A relative target counts from the folder that holds the link: prog/../home/made.ini is
         // made.ini in H.
         PutLink(d.Beside(), "../home/made.ini", kNobody);
       },
       TWhere::Beside, 2000, "",
       [](const TPlaceDirs& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.Beside())));
         EXPECT_EQ(ReadFile(d.H + "/made.ini"),
                   "[main]\nLeft=7\nTop=8\nHiScore=2000\nHi2=4\nZoom=1\nWindowState=0\nSound=1\n");
       }},
      {"someone else's link in a shared sticky folder: not followed, not replaced", TWho::Root,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chmod(d.P.c_str(), 01777), 0);
         PutFile(d.H + "/secret", "root's own\n", 0600);
         // Root could read and write the target whatever its mode, so only the check of the link's
         // owner keeps root's file as it was.
         PutLink(d.Beside(), d.H + "/secret", kNobody);
       },
       TWhere::Nowhere, 2000, "Unable to write to {P}/ZUMBRAX.INI: Symbolic link owned by another user",
       [](const TPlaceDirs& d) {
         EXPECT_EQ(ReadFile(d.H + "/secret"), "root's own\n");
         EXPECT_TRUE(S_ISLNK(ModeOf(d.Beside())));
       }},
      {"root's link, followed by nobody else either", TWho::Nobody,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chmod(d.P.c_str(), 01777), 0);
         PutFile(d.H + "/mine.ini", "[main]\nHiScore=5000\nHi2=25\n", 0644, kNobody);
         // Here the target is the player's own file with a believed score, and still 2000 is read:
         // the owner of the link decides, not that of the target.
         PutLink(d.Beside(), d.H + "/mine.ini", 0);
       },
       TWhere::Nowhere, 2000, "Unable to write to {P}/ZUMBRAX.INI: Symbolic link owned by another user",
       [](const TPlaceDirs& d) { EXPECT_EQ(ReadFile(d.H + "/mine.ini"), "[main]\nHiScore=5000\nHi2=25\n"); }},
      {"someone else's dangling link: nothing made", TWho::Root,
       [](const TPlaceDirs& d) {
         ASSERT_EQ(chown(d.P.c_str(), kNobody, kNobody), 0);
         PutLink(d.Beside(), d.H + "/planted", kNobody);
       },
       TWhere::Nowhere, 2000, "Unable to write to {P}/ZUMBRAX.INI: Symbolic link owned by another user",
       [](const TPlaceDirs& d) { EXPECT_NE(access((d.H + "/planted").c_str(), F_OK), 0); }},
      {"the settings folder is someone else's link to their open folder: nothing written there", TWho::Nobody,
       [](const TPlaceDirs& d) {
         // Mode 01777 lets the player write in this folder, so file permissions would not stop the
         // write; the refusal must come from the link's owner.
         MakeDir(d.H + "/../theirs", 01777, kOther);
         PutLink(d.C + "/zumbrax", "../theirs", kOther);
       },
       TWhere::Nowhere, 2000, "Unable to write to {C}/zumbrax/ZUMBRAX.INI: Symbolic link owned by another user",
       [](const TPlaceDirs& d) { EXPECT_EQ(Names(d.H + "/../theirs"), std::vector<std::string>{}); }},
      {"the settings home is someone else's link: no folder made in theirs", TWho::Nobody,
       [](const TPlaceDirs& d) {
         MakeDir(d.H + "/../theirs", 01777, kOther);
         // The empty folder has to go first, because symlink does not replace an existing name.
         ASSERT_EQ(rmdir(d.C.c_str()), 0);
         PutLink(d.C, "theirs", kOther);
       },
       TWhere::Nowhere, 2000, "Unable to write to {C}/zumbrax/ZUMBRAX.INI: Symbolic link owned by another user",
       [](const TPlaceDirs& d) { EXPECT_EQ(Names(d.H + "/../theirs"), std::vector<std::string>{}); }},
      {"the settings home is root's link to the player's folder: followed", TWho::Nobody,
       [](const TPlaceDirs& d) {
         MakeDir(d.H + "/../elsewhere", 0755, kNobody);
         ASSERT_EQ(rmdir(d.C.c_str()), 0);
         // A folder link owned by root is accepted on the way to the settings, unlike root's link
         // in the place of the file itself in the row further up.
         PutLink(d.C, "elsewhere", 0);
       },
       TWhere::User, 2000, "",
       [](const TPlaceDirs& d) { EXPECT_TRUE(S_ISREG(ModeOf(d.H + "/../elsewhere/zumbrax/ZUMBRAX.INI"))); }},
      {"the player's own link as the settings folder: followed", TWho::Nobody,
       [](const TPlaceDirs& d) {
         MakeDir(d.H + "/kept", 0700, kNobody);
         PutLink(d.C + "/zumbrax", "../home/kept", kNobody);
       },
       TWhere::User, 2000, "", [](const TPlaceDirs& d) { EXPECT_TRUE(S_ISREG(ModeOf(d.H + "/kept/ZUMBRAX.INI"))); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's index names its folder, which gives each row a tree of its own without turning its
    // description into a path.
    const std::string root = PathOf(std::to_string(&row - rows));
    MakeDir(root, 0755);
    const TPlaceDirs d{root + "/prog", root + "/config", root + "/home"};
    MakeDir(d.P, 0755);
    MakeDir(d.C, 0755, row.who == TWho::Nobody ? kNobody : 0);
    MakeDir(d.H, 0755, row.who == TWho::Nobody ? kNobody : 0);
    // A failed ASSERT inside a helper or lambda leaves only that function; this stops the test
    // instead of going on with a half-made layout.
    ASSERT_NO_FATAL_FAILURE(row.layOut(d));
    // ModeOf does not follow links, so links, directories and the pipe are left out here. Opening
    // the pipe to read it would block.
    const bool besideIsFile = S_ISREG(ModeOf(d.Beside()));
    const std::string besideBefore = besideIsFile ? ReadFile(d.Beside()) : "";
    // The row is picked out by words in its name, so renaming it would silently turn it into an
    // ordinary row.
    const bool relativeHome = std::string(row.name).find("not absolute") != std::string::npos;
    // The environment is changed inside the child, so one row's settings home does not reach the
    // next.
    const TChildResult child = RunInChild(row.who == TWho::Nobody, [&] {
      // The XDG rules say a relative path here is to be ignored, so this row must end up under
      // ~/.config.
      setenv("XDG_CONFIG_HOME", relativeHome ? "config" : d.C.c_str(), 1);
      setenv("HOME", d.H.c_str(), 1);
      const TSettingsFile file = SettingsFileFor(d.P + "/");
      TSettings s = ReadSettings(file);
      // The child answers in text: the path on the first line, the score read on the second, and
      // after that the error, or nothing if the write succeeded.
      std::string out = file.Path + "\n" + std::to_string(s.HiScore) + "\n";
      s.Window.Left = 7;
      s.Window.Top = 8;
      try {
        WriteSettings(file, s);
      } catch (const EIniFileException& e) {
        out += e.what();
      }
      return out;
    });
    if (child.Outcome == TChildResult::CannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    ASSERT_EQ(child.Outcome, TChildResult::Ran) << child.Output;
    // Finds the two line ends that part the answer. The error text is whatever follows the second,
    // so it may be empty.
    const size_t a = child.Output.find('\n'), b = child.Output.find('\n', a + 1);
    ASSERT_NE(b, std::string::npos) << child.Output;
    const std::string path = child.Output.substr(0, a);
    const std::string box = child.Output.substr(b + 1);
    EXPECT_EQ(child.Output.substr(a + 1, b - a - 1), std::to_string(row.hiScoreRead));
    std::string expectedBox = row.box;
    // The folders differ from run to run, so the rows carry marks and the real paths are put in
    // here; 3 is the length of each mark.
    for (auto [mark, value] : {std::pair{"{P}", d.P}, {"{C}", d.C}, {"{H}", d.H}})
      for (size_t at; (at = expectedBox.find(mark)) != std::string::npos;) expectedBox.replace(at, 3, value);
    EXPECT_EQ(box, expectedBox);

    const std::string home = relativeHome ? d.H + "/.config/zumbrax/ZUMBRAX.INI" : d.User();
    const std::string written = row.where == TWhere::Beside ? d.Beside() : row.where == TWhere::User ? home : "";
    if (!written.empty()) {
      EXPECT_EQ(path, written);
      // Read by the real file's name: root would not follow the other user's link.
      const TSettings back = ReadSettings({std::filesystem::canonical(written).string(), {}});
      EXPECT_EQ(back.Window.Left, 7);
      EXPECT_EQ(back.Window.Top, 8);
      EXPECT_EQ(back.HiScore, row.hiScoreRead);
    }
    // A write that belongs beside the program, or that was refused, must not leave a file or
    // folder in the user's home as a by-product.
    if (row.where != TWhere::User) {
      EXPECT_NE(access(d.User().c_str(), F_OK), 0) << "a per-user file was made";
      EXPECT_NE(access((d.H + "/.config").c_str(), F_OK), 0) << "a per-user file was made";
    }
    // When the settings go elsewhere, the file beside the program is only a source to read from
    // and must keep its bytes.
    if (row.where != TWhere::Beside && besideIsFile) {
      EXPECT_EQ(ReadFile(d.Beside()), besideBefore) << "the file beside the program changed";
    }
    for (const std::string& dir : {d.P, d.C + "/zumbrax", d.H}) {
      // The zumbrax folder exists only in some rows, and a link in its place is passed over too,
      // since ModeOf reports the link.
      if (!S_ISDIR(ModeOf(dir))) continue;
      for (const std::string& name : Names(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << dir << "/" << name;
    }
    if (row.check) row.check(d);
  }
}

}  // namespace
