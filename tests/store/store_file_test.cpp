// The kept files against hostile places: every reader on special, huge and planted files, every
// writer on links and hard links planted at each name it writes, the removal of what is not ours.
#include "store_file.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>

#include "file_fixture.h"

namespace {

// Runs the calls that read, write, create and remove kept files against special files, oversized
// files and links planted in their way. A file under victim/ stands for one that must not change:
// tests lead links to it, make the calls and compare its contents and its folder's listing.
// Refusals arrive in three forms, each checked by exact text: State and Error of a read result, an
// EStoreException from a writer, and a reason string from a removal. Planting for another uid
// needs root, so without root such tests are skipped. The cap is small so that files at and just
// over it cost little.
constexpr size_t kCap = 4096;

// Adds the victim file and a way to plant links with a chosen owner to the scratch directory.
class StoreFile : public TFileFixture {
 protected:
  // Someone else's file that nothing of ours may read, write or remove.
  std::string Victim() {
    const std::string victim = PathOf("victim/precious.txt");
    // Does nothing if the folder is already there, so Victim can be called again.
    std::filesystem::create_directories(PathOf("victim"));
    WriteFile(victim, "precious");
    return victim;
  }
  void ExpectVictimUntouched() {
    EXPECT_EQ(ReadFile(PathOf("victim/precious.txt")), "precious");
    // The listing matters as well as the bytes: a file created through a link to the folder would
    // show up only here.
    EXPECT_EQ(Names(PathOf("victim")), std::vector<std::string>{"precious.txt"});
  }
  // A symbolic link made as `owner`.
  void PlantLink(const std::string& target, const std::string& at, uid_t owner) {
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
    // lchown changes the link itself, where chown would follow it and give the victim away.
    // Handing it to another uid needs root.
    ASSERT_EQ(lchown(at.c_str(), owner, owner), 0) << at;
  }
};

TEST_F(StoreFile, ReadersRefuseWhatIsNoRegularFileOrTooBigWithoutWaiting) {
  const std::string fifo = PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string sparse = PathOf("sparse");
  WriteFile(sparse, "");
  ASSERT_EQ(truncate(sparse.c_str(), off_t{8} << 30), 0);  // 8 GiB claimed, nothing on disk
  const std::string atCap = PathOf("at-cap"), overCap = PathOf("over-cap");
  WriteFile(atCap, std::string(kCap, 'x'));
  // With the file before, this pins the cap as inclusive: 4096 bytes load, 4097 are refused.
  WriteFile(overCap, std::string(kCap + 1, 'x'));
  const std::string big = "File too large (more than " + std::to_string(kCap) + " bytes)";
  // /dev/null would read as an empty file, well under the cap, so a limit on size alone would let
  // it through; the kind of file has to be checked.
  struct TCase {
    std::string Path;
    TReadState State;
    std::string Error;  // ReadFileCapped's; ReadKept words the cap without the figure
  } cases[] = {
      {fifo, TReadState::Refused, "Not a regular file"},
      {"/dev/zero", TReadState::Refused, "Not a regular file"},
      {"/dev/null", TReadState::Refused, "Not a regular file"},
      {Dir, TReadState::Refused, "Is a directory"},
      {sparse, TReadState::Refused, big},
      {overCap, TReadState::Refused, big},
      {atCap, TReadState::Loaded, ""},
      {PathOf("none"), TReadState::Missing, "No such file or directory"},
  };
  for (const TCase& c : cases) {
    // The second covers both reads. The sparse file must be turned down without reading its 8 GiB,
    // and a blocking open of the fifo, which has no writer, would not return at all.
    const auto start = std::chrono::steady_clock::now();
    const TReadResult chosen = ReadFileCapped(c.Path, kCap);
    EXPECT_EQ(chosen.State, c.State) << c.Path;
    EXPECT_EQ(chosen.Error, c.Error) << c.Path;
    const TReadResult kept = ReadKept(c.Path, kCap);
    EXPECT_EQ(kept.State, c.State) << c.Path;
    EXPECT_EQ(kept.Error, c.Error == big ? "File too large" : c.Error) << c.Path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.Path;
    if (c.State == TReadState::Loaded) {
      EXPECT_EQ(kept.Text, std::string(kCap, 'x'));
    }
  }
}

TEST_F(StoreFile, AKeptFileIsNeverReadThroughAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' links needs root";
  const std::string victim = Victim();
  // Both links lead to the same file, which root owns; only the links' owners differ, so the two
  // results below turn on that alone.
  PlantLink(victim, PathOf("theirs"), NobodyId);
  PlantLink(victim, PathOf("mine"), 0);
  EXPECT_EQ(ReadKept(PathOf("theirs"), kCap).Error, "Symbolic link owned by another user");
  EXPECT_EQ(ReadKept(PathOf("mine"), kCap).Text, "precious");
  // A file the player chose is theirs to choose: the link is followed.
  EXPECT_EQ(ReadFileCapped(PathOf("theirs"), kCap).Text, "precious");
}

// Each way a writer could be turned onto someone else's file, planted at each name it writes.
TEST_F(StoreFile, WritersRefusePlantedLinksAtEveryNameAndTouchNothingElse) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' files needs root";
  struct TCase {
    const char* What;
    // Gets the round's new, empty folder and puts the obstacle in or in place of it.
    std::function<void(const std::string& folder)> Plant;
    std::string Error;  // empty: written, with the victim untouched
  } cases[] = {
      {"their link as the file",
       [this](const std::string& f) { PlantLink(PathOf("victim/precious.txt"), f + "/kept", NobodyId); },
       "Symbolic link owned by another user"},
      {"their link as the folder",
       [this](const std::string& f) {
         // The folder is still empty, so a plain remove frees its name for the link.
         std::filesystem::remove(f);
         PlantLink(PathOf("victim"), f, NobodyId);
       },
       "Symbolic link owned by another user"},
      {"a hard link to the victim as the file",
       [this](const std::string& f) {
         // A write is allowed here because a new file takes over the name "kept"; the victim's
         // inode keeps its bytes under its other name.
         ASSERT_EQ(link(PathOf("victim/precious.txt").c_str(), (f + "/kept").c_str()), 0);
       },
       ""},
      {"their link as the temporary file",
       [this](const std::string& f) { PlantLink(PathOf("victim/precious.txt"), f + "/.kept.tmp", NobodyId); }, ""},
      {"a FIFO as the temporary file",
       [](const std::string& f) { ASSERT_EQ(mkfifo((f + "/.kept.tmp").c_str(), 0666), 0); }, ""},
      {"a FIFO as the file", [](const std::string& f) { ASSERT_EQ(mkfifo((f + "/kept").c_str(), 0666), 0); },
       "Not a regular file"},
  };
  int round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new victim each round, so damage done in one case cannot show up in the next.
    std::filesystem::remove_all(PathOf("victim"));
    Victim();
    const std::string folder = PathOf("f" + std::to_string(round++));
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    c.Plant(folder);
    const std::string path = folder + "/kept";
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    try {
      UpdateKept(path, {kCap}, [] { return std::string("new"); });
    } catch (const EStoreException& e) {
      error = e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    if (c.Error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadFile(path), "new");
    } else {
      EXPECT_EQ(error, "Unable to write to " + path + ": " + c.Error);
    }
    ExpectVictimUntouched();
    // A new file never takes a name already there, whatever it is.
    const bool created = [&] {
      try {
        return CreateKept(path, "new");
      } catch (const EStoreException&) {
        return false;
      }
    }();
    EXPECT_FALSE(created);
    ExpectVictimUntouched();
  }
}

// The same as a player who is not root, with root's links: another user's link is another user's
// link, whoever that is, and a file open to all that it leads to stays as it was.
TEST_F(StoreFile, APlayerWhoIsNotRootIsNotTurnedOntoAFileThroughRootsLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' files needs root";
  const std::string victim = Victim();
  // Open to all, so permissions would not stop the child. Only a refusal of the link itself keeps
  // the file as it was.
  ASSERT_EQ(chmod(victim.c_str(), 0666), 0);
  const std::string folder = PathOf("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir. Without this the child could be refused for lack of
  // permission, and the link would go untested.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  PlantLink(victim, folder + "/kept", 0);
  PlantLink(PathOf("victim"), folder + "/replays", 0);
  // The findings are joined into one string because that is all that comes back through the pipe;
  // a failed check inside the child would not reach this process.
  const TChildResult child = RunUnprivileged([&] {
    std::string said;
    // The first path is itself a link, the second goes through a link as its folder.
    for (const std::string& path : {folder + "/kept", folder + "/replays/new"}) {
      try {
        UpdateKept(path, {kCap}, [] { return std::string("new"); });
        said += "written;";
      } catch (const EStoreException& e) {
        said += std::string(e.what()) + ";";
      }
    }
    std::string reason;
    RemoveKept(folder + "/replays", "precious.txt", reason);
    return said + reason + ";" + ReadKept(folder + "/kept", kCap).Error;
  });
  if (child.Outcome == TChildResult::CannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
  ASSERT_EQ(child.Outcome, TChildResult::Ran);
  const std::string foreign = "Symbolic link owned by another user";
  // Four refusals in the order of the calls: the two writes, the removal and the read.
  EXPECT_EQ(child.Output, "Unable to write to " + folder + "/kept: " + foreign + ";Unable to write to " + folder +
                              "/replays/new: " + foreign + ";" + foreign + ";" + foreign);
  ExpectVictimUntouched();
}

TEST_F(StoreFile, RemovalTakesOnlyTheUsersOwnLoneFileByItsPlainName) {
  if (geteuid() != 0) GTEST_SKIP() << "planting other users' files needs root";
  const std::string victim = Victim();
  const std::string folder = PathOf("replays");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  WriteFile(folder + "/ours", "x");
  ASSERT_EQ(link(victim.c_str(), (folder + "/hard").c_str()), 0);
  PlantLink(victim, folder + "/link", 0);
  WriteFile(folder + "/theirs", "x");
  ASSERT_EQ(chown((folder + "/theirs").c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0666), 0);
  // "hard" and "link" belong to root, who runs this test, so ownership alone would not refuse
  // them. "../victim/precious.txt" really leads from the folder to the victim, so it must be
  // turned down by its form.
  struct TCase {
    std::string Name;
    bool Removed;
    std::string Reason;
  } cases[] = {
      {"hard", false, "Hard link (the file has another name)"},
      {"link", false, "Symbolic link"},
      {"theirs", false, "Owned by another user"},
      {"fifo", false, "Not a regular file"},
      {"../victim/precious.txt", false, "Not a file name of the folder's own"},
      {"..", false, "Not a file name of the folder's own"},
      {"none", false, "No such file or directory"},
      {"ours", true, ""},
  };
  for (const TCase& c : cases) {
    std::string reason;
    EXPECT_EQ(RemoveKept(folder, c.Name, reason), c.Removed) << c.Name;
    EXPECT_EQ(reason, c.Reason) << c.Name;
  }
  // Only "ours" is gone; the refused entries are all still there.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"fifo", "hard", "link", "theirs"}));
  ExpectVictimUntouched();
  // Nor through a folder that is another user's link.
  PlantLink(PathOf("victim"), PathOf("their-replays"), NobodyId);
  std::string reason;
  EXPECT_FALSE(RemoveKept(PathOf("their-replays"), "precious.txt", reason));
  EXPECT_EQ(reason, "Symbolic link owned by another user");
  ExpectVictimUntouched();
}

TEST_F(StoreFile, ANewFileIsWholeBeforeItsNameAppearsAndNeverReplacesOne) {
  // Neither folder exists yet, so CreateKept has to make both on the way.
  const std::string path = PathOf("made/deeper/new");
  EXPECT_TRUE(CreateKept(path, "first"));
  EXPECT_FALSE(CreateKept(path, "second"));
  EXPECT_EQ(ReadFile(path), "first");
  // Shows too that neither the successful nor the refused call left a temporary file.
  EXPECT_EQ(Names(PathOf("made/deeper")), std::vector<std::string>{"new"});
  struct stat st {};
  ASSERT_EQ(stat(PathOf("made").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // folders we make are the user's alone
}

TEST_F(StoreFile, LeftoversOfAKilledWriteGoAtStartButNoOneElsesFile) {
  const std::string path = PathOf("ZUMBRAX.INI");
  WriteFile(path, "[main]\n");
  WriteFile(PathOf(".ZUMBRAX.INI.tmp"), "half");
  WriteFile(PathOf(".ZUMBRAX.INI.999999999.tmp"), "half");  // no such process
  // The number in the name tells whose write it is. This process is alive, so its file must stay;
  // removing it would pull a temporary file from under a copy that is still writing.
  WriteFile(PathOf(".ZUMBRAX.INI." + std::to_string(getpid()) + ".tmp"), "running");
  WriteFile(PathOf(".OTHER.INI.tmp"), "not of this file");
  RemoveLeftovers(path);
  // In byte order, as Names sorts: the dot comes before the letters.
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{".OTHER.INI.tmp", ".ZUMBRAX.INI." + std::to_string(getpid()) + ".tmp",
                                                  "ZUMBRAX.INI"}));
  // Returns instead of skipping, so the checks above still count as a pass for an ordinary user.
  if (geteuid() != 0) return;
  // Planted under the name: a link or another user's file stays where it is.
  const std::string victim = Victim();
  // The name is free again because the first RemoveLeftovers cleared it; symlink would fail on an
  // existing one.
  PlantLink(victim, PathOf(".ZUMBRAX.INI.tmp"), NobodyId);
  RemoveLeftovers(path);
  // is_symlink looks at the link and does not follow it, so this shows that the link itself was
  // left in place.
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf(".ZUMBRAX.INI.tmp")));
  ExpectVictimUntouched();
}

}  // namespace
