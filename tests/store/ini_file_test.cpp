// The INI reader and writer on good, odd and hostile files.
#include "ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <functional>
#include <vector>

#include "file_fixture.h"

namespace {

using namespace std::string_literals;

// Exercises the INI number parser, reader and writer through their public calls. The parser gets a
// table of strings; the file tests lay out bytes, links, pipes and directories in the fixture's
// scratch directory. The writing tests share one path: construct a TIniFile on a name, call
// WriteInteger, then UpdateFile, and compare the bytes on disk or the text of the
// EIniFileException. Values are read back through a new TIniFile, so they come from the disk and
// not from the object that wrote them. Where a step needs lesser rights or a competing process, a
// child is forked and reports by exit status or through a pipe.
TEST(IniParseInteger, FollowsTheValueRules) {
  // One row: the text, whether it must be accepted, and the expected number. In refused rows value
  // is a filler that the loop does not look at.
  struct TCase {
    // A std::string and not a const char*, so that the "12\0"s row keeps its NUL as a third
    // character. Cut at the NUL it would be plain 12, which is a number.
    std::string text;
    bool isNumber;
    int32_t value;
  };
  // Decimal is held to the signed range, hex to 32 bits: 2147483648 is refused, but $80000000, the
  // same bits, is INT32_MIN. $100000000 needs 33 bits and is refused, while $000000000001 has more
  // digits and passes, so the limit is on the value and not on the length.
  const TCase cases[] = {
      {"0", true, 0},
      {"+5", true, 5},
      {"-5", true, -5},
      {" \t12 \t", true, 12},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"0000000000000000000000042", true, 42},  // leading zeros are no overflow
      {"$19", true, 25},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},  // hex up to 32 bits is the bit pattern
      {"$80000000", true, INT32_MIN},
      {"$100000000", false, 0},
      {"$000000000001", true, 1},
      {"0x19", true, 25},
      {"0X1f", true, 31},
      {"0x1", true, 1},
      {"0x", false, 0},  // the prefix counts only on values longer than two characters
      {"$", false, 0},
      {"-$10", false, 0},  // a sign belongs to decimal values only
      {"0x-1", false, 0},
      {"$1g", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"1e3", false, 0},
      {"5000 ; note", false, 0},
      {"12\0"s, false, 0},
      {"\xEF\xBC\x91", false, 0},  // a full-width digit is no digit
  };
  for (const TCase& c : cases) {
    // Differs from the numbers in the accepted rows, so a parser that returned true without
    // storing anything would fail the second check.
    int32_t value = 12345;
    EXPECT_EQ(IniParseInteger(c.text, value), c.isNumber) << '"' << c.text << '"';
    if (c.isNumber) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

// Each test gets a new scratch directory and loses it afterwards, so the tests can all use the
// name ZUMBRAX.INI without seeing each other's files.
class IniFile : public TFileFixture {};

// Hand-made files, as a user's editor or a broken disk might leave them, read for [main] Left.
TEST_F(IniFile, ReadsOddFilesOrFallsBackToTheDefault) {
  struct TCase {
    const char* name;
    std::string bytes;
    int32_t left;  // -1 is the default
  };
  std::string binary;
  // A fixed pattern, the same on each run. Since 131 is odd, 256 steps in a row give every byte
  // value once, so NULs, line ends, brackets and equals signs all occur: i = 0 gives 7, i = 1
  // gives 138, and i = 2 gives 269 & 0xFF = 13, a CR.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  // A section may appear twice and the search goes on into the later one, which is how Left=9 is
  // found. Within the search the first Left settles the matter, so Left=x gives the default even
  // with a good value below it. The last row is 15 bytes over IniMaxFileSize with its key at the
  // very front: a file over the limit counts as unreadable as a whole and is not read up to the
  // limit.
  const TCase cases[] = {
      {"plain", "[main]\nLeft=1\n", 1},
      {"no line end at the end", "[main]\nLeft=2", 2},
      {"CRLF", "[main]\r\nLeft=3\r\n", 3},
      {"lone CR", "[main]\rLeft=4\r", 4},
      {"byte-order mark", "\xEF\xBB\xBF[main]\nLeft=5\n", 5},
      {"blanks around names and values", "  [ MaIn ]  \n \t left \t=\t 6 \t\n", 6},
      {"duplicate keys: the first wins", "[main]\nLeft=7\nleft=8\n", 7},
      {"the first wins even when bad", "[main]\nLeft=x\nLeft=8\n", -1},
      {"duplicate sections: the first key wins", "[main]\nTop=1\n[other]\nLeft=0\n[main]\nLeft=9\nLeft=10\n", 9},
      {"other section only", "[other]\nLeft=11\n", -1},
      {"key before any section", "Left=12\n[main]\n", -1},
      {"unclosed section header", "[main\nLeft=13\n", -1},
      {"commented out", "[main]\n;Left=14\n#Left=14\n", -1},
      {"empty value", "[main]\nLeft=\n", -1},
      {"no equals sign", "[main]\nLeft 15\n", -1},
      {"past 32 bits", "[main]\nLeft=4294967296\n", -1},
      {"NUL in the value", "[main]\nLeft=1\0\n"s, -1},
      {"NUL lines around", "\0\0\n[main]\n\0\0\0\nLeft=16\n\0"s, 16},
      {"NUL in the key", "[main]\nLe\0ft=17\n"s, -1},
      {"binary junk", binary, -1},
      {"binary junk, then the key", binary + "\n[main]\nLeft=18\n", 18},
      {"very long line", std::string(900 * 1024, 'x') + "\n[main]\nLeft=19\n", 19},
      {"very long value", "[main]\nLeft=" + std::string(100 * 1024, '1') + "\n", -1},
      {"empty file", "", -1},
      {"too big to be ours", "[main]\nLeft=20\n" + std::string(IniMaxFileSize, ';'), -1},
  };
  for (const TCase& c : cases) {
    const std::string path = PathOf("ZUMBRAX.INI");
    WriteFile(path, c.bytes);
    // The default doubles as the sign for "not found", which works because no row stores a -1
    // itself.
    EXPECT_EQ(TIniFile(path).ReadInteger("main", "Left", -1), c.left) << c.name;
  }
}

// Each path must end in the default without an exception. A successful open proves little here:
// POSIX lets a directory be opened for reading, and /dev/zero opens like a file but has no end.
TEST_F(IniFile, SomethingElseInThePlaceOfTheFileReadsAsNoSettings) {
  const std::string dir = PathOf("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string fifo = PathOf("fifo");  // nobody writes to it: a blocking open would hang
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string zeros = PathOf("zeros");  // endless
  // The link leads to a device, so what counts is the kind of the thing at its far end, not that
  // of the link.
  ASSERT_EQ(symlink("/dev/zero", zeros.c_str()), 0);
  for (const std::string& path : {PathOf("missing"), dir, fifo, zeros, PathOf("missing/ZUMBRAX.INI")})
    EXPECT_EQ(TIniFile(path).ReadInteger("main", "Left", -1), -1) << path;
}

// With duplicate keys or sections the writer must change the very line the reader returns, or a
// saved value would seem lost at the next start. Comparing whole files also shows any other byte
// that changed.
TEST_F(IniFile, WriteUpdatesTheKeyTheReadFinds) {
  struct TCase {
    const char* name;
    std::string before;
    std::string after;  // once Left := 5
  };
  // In the "; about x" row the key goes directly under Top=1, so the blank line and the comment
  // stay with [x]. After an unterminated last line a line end must come first, or the text would
  // run together as Top=1Left=5. A new section is set off by a blank line, except where nothing
  // but a byte-order mark comes before it.
  const TCase cases[] = {
      {"no file yet", "", "[main]\nLeft=5\n"},
      {"value replaced, spelling and blanks kept", "[MAIN]\n  LEFT =  -3  \n", "[MAIN]\n  LEFT =  5  \n"},
      {"first of duplicate keys", "[main]\nLeft=1\nleft=2\n", "[main]\nLeft=5\nleft=2\n"},
      {"in the later duplicate section", "[main]\nTop=1\n[main]\nLeft=2\n", "[main]\nTop=1\n[main]\nLeft=5\n"},
      {"added after the section's last key", "[main]\nTop=1\n\n; about x\n[x]\n",
       "[main]\nTop=1\nLeft=5\n\n; about x\n[x]\n"},
      {"added to an empty section", "[main]\n[x]\n", "[main]\nLeft=5\n[x]\n"},
      {"added after an unterminated last line", "[main]\nTop=1", "[main]\nTop=1\nLeft=5\n"},
      {"section added at the end", "[x]\ny=1", "[x]\ny=1\n\n[main]\nLeft=5\n"},
      {"in the file's own line ends", "[x]\r\ny=1\r\n", "[x]\r\ny=1\r\n\r\n[main]\r\nLeft=5\r\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF", "\xEF\xBB\xBF[main]\nLeft=5\n"},
      {"a bad value is replaced", "[main]\nLeft=abc\n", "[main]\nLeft=5\n"},
  };
  for (const TCase& c : cases) {
    const std::string path = PathOf("ZUMBRAX.INI");
    // Removes the file of the row before, so that an empty `before` means no file at all and not
    // an empty one. In the first row there is nothing to remove, hence the unchecked result.
    unlink(path.c_str());
    if (!c.before.empty()) WriteFile(path, c.before);
    TIniFile ini(path);
    ini.WriteInteger("main", "Left", 5);
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
    // Asks for "left" where the writer was given "Left", so this also covers names matching
    // without regard to case.
    EXPECT_EQ(TIniFile(path).ReadInteger("main", "left", -1), 5) << c.name;
  }
  // Names lists dot files too, so a leftover .ZUMBRAX.INI.tmp would show. One check after the loop
  // is enough, as the rows share the directory.
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"ZUMBRAX.INI"}) << "a temporary file was left behind";
}

// Replacing a file by renaming a new one over it would by itself lose the mode and turn a link
// into a plain file; both must survive the update.
TEST_F(IniFile, UpdateKeepsTheFilesPermissionsAndFollowsALink) {
  const std::string real = PathOf("real.ini");
  const std::string link = PathOf("ZUMBRAX.INI");
  WriteFile(real, "[main]\nLeft=1\n");
  // Under the common umask of 022 a new file would get 0644, so 0640 shows whether the mode was
  // carried over.
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  // The target is relative and so counts from the link's own directory. A writer that took it from
  // the working directory would miss real.ini.
  ASSERT_EQ(symlink("real.ini", link.c_str()), 0);
  TIniFile ini(link);
  ini.WriteInteger("main", "Left", 2);
  ini.UpdateFile();
  struct stat st {};
  // lstat looks at the link itself; the stat below follows it to real.ini.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits together with setuid, setgid and
  // sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(real), "[main]\nLeft=2\n");
}

// A writer that treated an unreadable file as empty would replace it with one holding just the new
// key. Here it must throw, name the path and the reason, and leave everything in place.
TEST_F(IniFile, WriteRefusesWhatItCouldNotReadAndLeavesItAlone) {
  const std::string big = PathOf("big.ini");
  // Over the limit by the 14 bytes of the first two lines.
  const std::string bigText = "[main]\nLeft=1\n" + std::string(IniMaxFileSize, ';');
  WriteFile(big, bigText);
  const std::string dir = PathOf("dir.ini");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  WriteFile(dir + "/inside", "kept");
  const std::string fifo = PathOf("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The first entry spells out its type and the others convert to it, so each path is a
  // std::string and each reason a const char*.
  for (auto [path, reason] :
       {std::pair{big, "File too large"}, {dir, "Is a directory"}, {fifo, "Not a regular file"}}) {
    TIniFile ini(path);
    ini.WriteInteger("main", "Left", 2);
    try {
      ini.UpdateFile();
      // Reached only when UpdateFile returns normally. ADD_FAILURE does not leave the test, so the
      // remaining paths are still tried.
      ADD_FAILURE() << "no error for " << path;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.what(), "Unable to write to " + path + ": " + reason);
    }
  }
  EXPECT_EQ(ReadFile(big), bigText);
  EXPECT_EQ(ReadFile(dir + "/inside"), "kept");
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"big.ini", "dir.ini", "fifo.ini"}));
}

TEST_F(IniFile, ErrorNamesTheFullPathOfARelativeName) {
  // With a null buffer getcwd allocates one itself, which the caller must free; the text is copied
  // out first.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  const std::string old(cwd);
  free(cwd);
  // A directory under the settings file's name makes the write fail, which is what brings out the
  // message.
  ASSERT_EQ(mkdir(PathOf("ZUMBRAX.INI").c_str(), 0755), 0);
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  // Asked anew after chdir instead of using Dir: if the temporary directory is reached through a
  // symbolic link, getcwd gives the resolved path and the two spellings differ.
  cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  const std::string expected = std::string(cwd) + "/ZUMBRAX.INI";
  free(cwd);
  // Stays empty if nothing is thrown, and then fails the comparison at the end.
  std::string message;
  try {
    TIniFile ini("ZUMBRAX.INI");
    ini.WriteInteger("main", "Left", 1);
    ini.UpdateFile();
  } catch (const EIniFileException& e) {
    message = e.what();
  }
  // The working directory belongs to the whole process. It is put back before the message is
  // judged, so that a mismatch does not leave later tests in a directory that is about to be
  // removed.
  ASSERT_EQ(chdir(old.c_str()), 0);
  EXPECT_EQ(message, "Unable to write to " + expected + ": Is a directory");
}

// A crash may leave the one temporary file (or anyone may put something in its place): the next
// write takes it over or removes it, and writes through nothing it finds there.
TEST_F(IniFile, TheNextWriteClearsWhateverIsInTheTemporaryFilesPlace) {
  const std::string path = PathOf("ZUMBRAX.INI");
  // Has to be the name the writer itself uses. If the two drifted apart, the planted thing would
  // stay behind and the listing check would fail.
  const std::string tmp = PathOf(".ZUMBRAX.INI.tmp");
  const std::string victim = PathOf("victim");
  struct TCase {
    const char* name;
    // Run once per round, when the loop reaches the row, because the write before it has cleared
    // the name.
    std::function<void()> plant;
  };
  const TCase cases[] = {
      {"a half-written copy, longer than the new text", [&] { WriteFile(tmp, std::string(5000, 'x')); }},
      {"a link to another file", [&] { ASSERT_EQ(symlink("victim", tmp.c_str()), 0); }},
      {"a dangling link", [&] { ASSERT_EQ(symlink("nowhere", tmp.c_str()), 0); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(tmp.c_str(), 0644), 0); }},
      {"another user's copy it may not open",
       [&] {
         WriteFile(tmp, "[main]\nLeft=99\n");
         // Mode bits do not stop root, so under root the copy really changes owner. An ordinary
         // user cannot give files away, and there mode 0400 alone makes the copy unopenable for
         // writing.
         if (geteuid() == 0) {
           ASSERT_EQ(chown(tmp.c_str(), NobodyId, NobodyId), 0);
         }
         ASSERT_EQ(chmod(tmp.c_str(), 0400), 0);
       }},
  };
  for (const TCase& c : cases) {
    WriteFile(path, "[main]\nLeft=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteFile(victim, "untouched");
    // An ASSERT inside the lambda leaves only the lambda. Without this wrapper a failed plant
    // would let the round go on and pass with nothing planted.
    ASSERT_NO_FATAL_FAILURE(c.plant());
    TIniFile ini(path);
    ini.WriteInteger("main", "Left", 2);
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[main]\nLeft=2\n") << c.name;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    // The victim is written anew each round, so this speaks for the current case alone: a write
    // through the planted link would show here.
    EXPECT_EQ(ReadFile(victim), "untouched") << c.name;
    // Shows that the planted thing is gone and that no file "nowhere" was created through the
    // dangling link.
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"ZUMBRAX.INI", "victim"})) << c.name;
  }
}

// Copies of the game closing at the same moment each write whole files, one at a time, through
// the one temporary file.
TEST_F(IniFile, WritersAtTheSameMomentEachLeaveAWholeFile) {
  const std::string path = PathOf("ZUMBRAX.INI");
  WriteFile(path, "; kept\n[main]\nLeft=0\nTop=0\n");
  // kWrites must not exceed 1000, or the values of two writers would overlap. Writer 3 in round 59
  // writes 3059, and % 1000 gives the round back.
  constexpr int kWriters = 6, kWrites = 60;
  std::vector<pid_t> children;
  for (int w = 1; w <= kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child leaves through _exit alone: 2 for a refused write, 3 for keys that differ, 0 for
      // success. Returning would run the test's teardown in the child and delete the directory the
      // others are using.
      for (int i = 0; i < kWrites; ++i) {
        try {
          TIniFile ini(path);
          // Both keys the same, so a mix of two writers' texts would show.
          ini.WriteInteger("main", "Left", w * 1000 + i);
          ini.WriteInteger("main", "Top", w * 1000 + i);
          ini.UpdateFile();
        } catch (const EIniFileException& e) {
          fprintf(stderr, "%s\n", e.what());
          _exit(2);
        }
        TIniFile back(path);
        // The values may be another writer's by now; they just have to match. The two defaults
        // differ, so a file that is missing or cannot be read fails as well.
        if (back.ReadInteger("main", "Left", -1) != back.ReadInteger("main", "Top", -2)) _exit(3);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
  }
  const TIniFile ini(path);
  const int32_t left = ini.ReadInteger("main", "Left", -1);
  // Each writer does its rounds in order, so the last write overall is some writer's last round:
  // 1059, 2059 and so on up to 6059. Which writer it is remains open.
  EXPECT_EQ(left % 1000, kWrites - 1);
  EXPECT_EQ(ini.ReadInteger("main", "Top", -1), left);
  // The comment line, 7 bytes with its line end, must have come through all 360 rewrites.
  EXPECT_EQ(ReadFile(path).substr(0, 7), "; kept\n");
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"ZUMBRAX.INI"});
}

// Left := 2 written to `path`: "written", or the error's text.
std::string WriteLeftTwo(const std::string& path) {
  // Success and refusal are folded into one string because text is all that a step run by
  // RunInChild can hand back.
  try {
    TIniFile ini(path);
    ini.WriteInteger("main", "Left", 2);
    ini.UpdateFile();
    return "written";
  } catch (const EIniFileException& e) {
    return e.what();
  }
}

// Permissions only bite an unprivileged user, so each case runs in a child that drops root.
TEST_F(IniFile, ReadOnlyPlacesGiveTheErrorAndKeepTheOldFile) {
  const bool root = geteuid() == 0;
  struct TCase {
    const char* name;
    // Without write permission on the directory no file can be created in it or renamed over
    // another, so writing in place is the one way left.
    mode_t dirMode;
    int fileMode;         // -1: no file
    bool playersOwn;      // the file belongs to the player, not to root
    const char* refusal;  // nullptr: written
  };
  // In the first row the directory would allow a rename over the 0444 file, so the refusal has to
  // come from the writer heeding the file's own mode. The last row replaces root's file, which is
  // allowed there, and must keep its mode 0666.
  const TCase cases[] = {
      {"read-only file", 0777, 0444, false, "Permission denied"},
      {"read-only directory", 0555, 0444, false, "Permission denied"},
      {"read-only directory, no file", 0555, -1, false, "Permission denied"},
      {"read-only directory, writable file: rewritten in place", 0555, 0666, true, nullptr},
      {"read-only directory, another user's writable file: not written through", 0555, 0666, false,
       "Owned by another user"},
      {"writable directory, writable file", 0777, 0666, false, nullptr},
  };
  const std::string old = "; mine\n[main]\nLeft=1\n";
  int n = 0;
  for (const TCase& c : cases) {
    // Matches just the row with another user's 0666 file in a 0555 directory. Without root that
    // file would belong to the tester and be written, not refused.
    if (!root && !c.playersOwn && c.refusal && c.fileMode == 0666) continue;  // needs another user
    const std::string dir = PathOf("case" + std::to_string(n++));
    const std::string path = dir + "/ZUMBRAX.INI";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    if (c.fileMode >= 0) {
      WriteFile(path, old);
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.fileMode)), 0);
      if (root && c.playersOwn) {
        ASSERT_EQ(chown(path.c_str(), NobodyId, NobodyId), 0);
      }
    }
    // Done last, since an ordinary user could no longer create the file in a 0555 directory. chmod
    // also sets the exact mode, whereas mkdir's is cut by the umask.
    ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
    const TChildResult child = RunUnprivileged([&] { return WriteLeftTwo(path); });
    if (child.Outcome == TChildResult::CannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    ASSERT_EQ(child.Outcome, TChildResult::Ran) << c.name << ": " << child.Output;
    if (!c.refusal) {
      EXPECT_EQ(child.Output, "written") << c.name;
      EXPECT_EQ(ReadFile(path), "; mine\n[main]\nLeft=2\n") << c.name;
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.fileMode)) << c.name;
    } else {
      EXPECT_EQ(child.Output, "Unable to write to " + path + ": " + c.refusal) << c.name;
      if (c.fileMode >= 0) {
        EXPECT_EQ(ReadFile(path), old) << c.name;
      }
    }
    chmod(dir.c_str(), 0755);
    // The condition groups as (file existed or was written) ? 1 : 0. The row without a file in a
    // read-only directory must leave it empty.
    EXPECT_EQ(Names(dir).size(), c.fileMode >= 0 || !c.refusal ? 1u : 0u) << c.name << ": temporary file left";
  }
}

// Another user who may write in the folder (a shared, sticky one) plants a second name of a file
// they cannot touch themselves, at the temporary file's name or at the settings file's, and waits
// for root or another player to quit. The planted file must come out as it was: owner, mode and
// bytes; the write goes to a new file of the player's, or is refused where it could only go
// through the planted name.
TEST_F(IniFile, PlantedHardLinksAreNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' files needs root";
  enum TAt { AtTemporary, AtSettings };
  struct TCase {
    const char* name;
    bool asRoot;
    TAt at;
    uid_t victimOwner;
    mode_t victimMode;
    // The leading 1 in 01777 is the sticky bit: a name in the folder may then be removed or
    // replaced only by the file's owner, the folder's owner or root.
    mode_t dirMode;
    const char* refusal;  // nullptr: written
  };
  // In the sticky folder the player cannot remove root's link from the temporary name, yet the
  // write has to succeed, so the writer must not depend on that name becoming free. The 0555 rows
  // shut out new files and leave the planted name as the only way in. There even the player's own
  // file is refused once it has a second name.
  const TCase cases[] = {
      {"root quits, a link to root's secret at the temporary name", true, AtTemporary, 0, 0600, 01777, nullptr},
      {"root quits, the settings file is a link to root's secret", true, AtSettings, 0, 0600, 01777, nullptr},
      {"a player quits, a link to root's secret at the temporary name", false, AtTemporary, 0, 0600, 01777, nullptr},
      {"a player quits, a link to a file anyone may write at the temporary name", false, AtTemporary, 0, 0666, 01777,
       nullptr},
      // The sticky folder keeps root's file from being replaced by the player, and it is not theirs
      // to write through.
      {"a player quits, the settings file a link to a file anyone may write", false, AtSettings, 0, 0666, 01777,
       "Owned by another user"},
      {"a player quits where no new file may be made, the settings file a second name of their own file", false,
       AtSettings, NobodyId, 0644, 0555, "Hard link (the file has another name)"},
      {"a player quits where no new file may be made, the settings file a link to root's writable file", false,
       AtSettings, 0, 0666, 0555, "Owned by another user"},
  };
  const std::string secret = "SECRET of root: do not show\n";
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = PathOf("case" + std::to_string(n++));
    const std::string dir = base + "/shared", victim = base + "/victim", path = dir + "/ZUMBRAX.INI";
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    WriteFile(victim, secret);
    ASSERT_EQ(chown(victim.c_str(), c.victimOwner, c.victimOwner), 0);
    ASSERT_EQ(chmod(victim.c_str(), c.victimMode), 0);
    // The settings file is made the player's own, so that the planted temporary name is the only
    // obstacle in the case.
    if (c.at == AtTemporary) {
      WriteFile(path, "[main]\nLeft=1\n");
      if (!c.asRoot) {
        ASSERT_EQ(chown(path.c_str(), NobodyId, NobodyId), 0);
      }
      ASSERT_EQ(link(victim.c_str(), (dir + "/.ZUMBRAX.INI.tmp").c_str()), 0);
    } else {
      ASSERT_EQ(link(victim.c_str(), path.c_str()), 0);
    }
    ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
    const TChildResult child = RunInChild(!c.asRoot, [&] { return WriteLeftTwo(path); });
    if (child.Outcome == TChildResult::CannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    ASSERT_EQ(child.Outcome, TChildResult::Ran) << child.Output;
    EXPECT_EQ(child.Output, c.refusal ? "Unable to write to " + path + ": " + c.refusal : "written");
    struct stat st {};
    // Both names lead to one inode, so a chown, chmod or write made through the planted name would
    // show here on the victim.
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.victimOwner);
    EXPECT_EQ(st.st_mode & 07777, c.victimMode);
    EXPECT_EQ(ReadFile(victim), secret);
    if (!c.refusal) {
      EXPECT_EQ(TIniFile(path).ReadInteger("main", "Left", -1), 2);
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      // Still being a name of the victim would give a count of 2; a count of 1 shows a file of its
      // own.
      EXPECT_EQ(st.st_nlink, 1u) << "the settings file is still a name of the planted file";
    }
    chmod(dir.c_str(), 0755);
  }
}

// Whoever can read the folder can hold the writers' lock on it; a write then waits a bounded
// time and is refused with the reason. A lock on a file in the temporary file's place is no
// one's business of ours: the write goes past it.
TEST_F(IniFile, ALockHeldByAnotherProgramIsARefusalInBoundedTime) {
  const std::string path = PathOf("ZUMBRAX.INI");
  const std::string tmp = PathOf(".ZUMBRAX.INI.tmp");
  struct TCase {
    const char* name;
    std::string held;
    const char* refusal;
  };
  const TCase cases[] = {
      {"the folder", Dir, "Locked by another program"},
      {"a file in the temporary file's place", tmp, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, "[main]\nLeft=1\n");
    if (c.held == tmp) {
      WriteFile(tmp, "");
      ASSERT_EQ(chmod(tmp.c_str(), 0666), 0);
    }
    // Tells the parent that the lock is held. Without it the write could run before the child had
    // locked anything.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      // A flock lock belongs to the open file and not to the path, so the child's own open makes
      // it conflict with one the writer takes through another.
      const int fd = open(c.held.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    // With the parent's copy of the write end closed, a child that fails early brings end of file:
    // read returns 0 and the check fails instead of waiting for ever.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = WriteLeftTwo(path);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The holder sleeps in pause until killed, and its end releases the lock. It is reaped before
    // the checks, so nothing is held when the next case starts.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(outcome, c.refusal ? "Unable to write to " + path + ": " + c.refusal : "written");
    EXPECT_EQ(TIniFile(path).ReadInteger("main", "Left", -1), c.refusal ? 1 : 2);
    // Three seconds of slack for a busy machine. This is an upper bound only; a refusal that came
    // sooner would pass as well.
    EXPECT_LT(waited, std::chrono::milliseconds(IniLockWaitMs) + std::chrono::seconds(3));
    unlink(tmp.c_str());
  }
}

}  // namespace
