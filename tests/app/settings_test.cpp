// The settings file as the game uses it: window place and the guarded high score.
#include "settings.h"

#include <cstdio>

#include "file_fixture.h"
#include "ini_file.h"
#include "playfield.h"

namespace {

TEST(HiScoreCheck, SquaresTheXorOfTheDigitCodes) {
  struct TCase {
    int32_t score;
    int32_t check;
  };
  const TCase cases[] = {
      {2000, 4}, {5000, 25}, {0, 2304}, {2345, 0}, {6000, 36},
      {-1, 784},  // "-" is 45, "1" is 49: 45 ^ 49 = 28
      {INT32_MIN, 1600},
  };
  for (const TCase& c : cases) EXPECT_EQ(HiScoreCheck(c.score), c.check) << c.score;
}

class Settings : public TFileFixture {
 protected:
  void SetUp() override {
    TFileFixture::SetUp();
    Path = PathOf("ZUMBRAX.INI");
    HiScore = -7;
  }
  void TearDown() override {
    HiScore = 0;
    TFileFixture::TearDown();
  }
  std::string Path;
};

TEST_F(Settings, ReadGivesThePlaceAndBelievesOnlyAGuardedHighScore) {
  struct TCase {
    const char* name;
    const char* file;  // nullptr: no file
    int32_t left, top, hiScore;
  };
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
      {"window wholly off the screen", "[main]\nLeft=-5000\nTop=-20\n", -5000, -20, 2000},
      {"keys in capitals", "[MAIN]\nLEFT=100\nTOP=200\nHISCORE=5000\nHI2=25\n", 100, 200, 5000},
      {"place not a number", "[main]\nLeft=12px\nTop=\n", 20, 20, 2000},
      {"another section", "[other]\nLeft=1\nHiScore=5000\nHi2=25\n", 20, 20, 2000},
  };
  for (const TCase& c : cases) {
    unlink(Path.c_str());
    if (c.file) WriteFile(Path, c.file);
    TWindowPlace place{-1, -1};
    HiScore = -7;
    ReadSettings(Path, place);
    EXPECT_EQ(place.Left, c.left) << c.name;
    EXPECT_EQ(place.Top, c.top) << c.name;
    EXPECT_EQ(HiScore, c.hiScore) << c.name;
  }
}

TEST_F(Settings, WriteWithoutAFileCreatesTheFourKeys) {
  HiScore = 2000;
  WriteSettings(Path, {20, 20});
  EXPECT_EQ(ReadFile(Path), "[main]\nLeft=20\nTop=20\nHiScore=2000\nHi2=4\n");
}

TEST_F(Settings, WriteReachesTheKeysInTheirOwnLetterCase) {
  WriteFile(Path, "[MAIN]\nLEFT=1\nTOP=2\nHISCORE=5000\nHI2=25\n");
  HiScore = 6000;
  WriteSettings(Path, {3, 4});
  EXPECT_EQ(ReadFile(Path), "[MAIN]\nLEFT=3\nTOP=4\nHISCORE=6000\nHI2=36\n");
}

TEST_F(Settings, WriteKeepsEveryOtherLineAsItWas) {
  WriteFile(Path,
            "\xEF\xBB\xBF; my notes\r\n"
            "[other]\r\nLeft=99\r\n\r\n"
            "[Main]\r\nSound = on\r\nleft = 5 \r\nfoo=bar\r\n\r\n"
            "; about the last one\r\n[last]\r\nz=1");
  HiScore = 5000;
  WriteSettings(Path, {7, 8});
  EXPECT_EQ(ReadFile(Path),
            "\xEF\xBB\xBF; my notes\r\n"
            "[other]\r\nLeft=99\r\n\r\n"
            "[Main]\r\nSound = on\r\nleft = 7 \r\nfoo=bar\r\nTop=8\r\nHiScore=5000\r\nHi2=25\r\n\r\n"
            "; about the last one\r\n[last]\r\nz=1");
}

TEST_F(Settings, WrittenSettingsReadBackTheSame) {
  WriteFile(Path, "[main]\nHiScore=1\nHi2=1\n");
  HiScore = 123456;
  WriteSettings(Path, {-5000, 77});
  HiScore = 0;
  TWindowPlace place{};
  ReadSettings(Path, place);
  EXPECT_EQ(place.Left, -5000);
  EXPECT_EQ(place.Top, 77);
  EXPECT_EQ(HiScore, 123456);
}

TEST_F(Settings, FailedWriteReportsThePathAndKeepsTheOldFile) {
  // A directory where the file should be fails for root as well.
  ASSERT_EQ(mkdir(Path.c_str(), 0755), 0);
  HiScore = 5000;
  try {
    WriteSettings(Path, {1, 2});
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_STREQ(e.what(), ("Unable to write to " + Path).c_str());
  }
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"ZUMBRAX.INI"});
}

// Another INI reader sees what we wrote, and we read what it writes.
TEST_F(Settings, AgreesWithPythonsConfigParser) {
  if (system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not on this machine";
  WriteFile(Path, "; notes\n[sound]\nvolume = 3\n");
  HiScore = 5000;
  WriteSettings(Path, {-12, 34});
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
  ASSERT_EQ(pclose(pipe), 0) << command;
  ASSERT_TRUE(got);
  EXPECT_STREQ(line, "-12 34 5000 25 3\n");

  TWindowPlace place{};
  ReadSettings(pyPath, place);
  EXPECT_EQ(place.Left, -3);
  EXPECT_EQ(place.Top, 16);
  EXPECT_EQ(HiScore, 2345);
}

}  // namespace
