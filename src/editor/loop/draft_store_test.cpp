#include "editor/loop/draft_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

struct NameCase {
  const char* name;
  std::string caller;
  std::string prefix;  // the readable part; the hash follows
};

class DraftNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DraftNames, AreSafeFileNamesForAnyCallerName) {
  std::string file = draftFileName(GetParam().caller);
  EXPECT_EQ(file.substr(0, GetParam().prefix.size() + 1), GetParam().prefix + "-") << file;
  // The 1 is the dash before the hash, 32 the hash digits and 4 ".TXT": for "Jane Doe" 17 + 37 =
  // 54 characters.
  EXPECT_EQ(file.size(), GetParam().prefix.size() + 1 + 32 + 4) << file;
  for (char c : file)
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.') << file;
}

// A byte outside the letters and digits becomes one "_", so "../../" gives six. The control bytes
// need the explicit length 4, since a plain C string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Callers, DraftNames,
    ::testing::Values(NameCase{"two words", "Jane Doe", "PLKDRAFT-JANE_DOE"},
                      NameCase{"path characters", "../../etc/passwd", "PLKDRAFT-______ETC_PASSWD"},
                      NameCase{"dots and slashes only", "./\\", "PLKDRAFT-___"},
                      NameCase{"code page letters", "Ren\x82 M\x81ller", "PLKDRAFT-REN__M_LLER"},
                      NameCase{"control bytes", std::string("a\0b\x1b", 4), "PLKDRAFT-A_B_"},
                      NameCase{"long name cut", std::string(60, 'x'), "PLKDRAFT-XXXXXXXXXXXXXXXXXXXX"},
                      NameCase{"empty", "", "PLKDRAFT-"}),
    CaseName{});

TEST(DraftNames, OneDraftPerCallerWhateverTheCaseAndNoTwoCallersShare) {
  EXPECT_EQ(draftFileName("Jane Doe"), draftFileName("JANE DOE "));
  std::set<std::string> names;
  // The last two shared a 32-bit hash and the readable part: one draft for both.
  const std::string callers[] = {"Jane Doe", "Jane_Doe", "Jane-Doe", "Jane Dow", std::string(25, 'x'),
                                 std::string(20, 'x') + "yz", "Alexander Montgomery JD1HAW9",
                                 "Alexander Montgomery-Smith"};
  for (const std::string& caller : callers) names.insert(draftFileName(caller));
  // A set keeps equal names once, so a single shared name would leave 7. Jane Doe, Jane_Doe and
  // Jane-Doe all read JANE_DOE and differ in the hash alone.
  EXPECT_EQ(names.size(), 8u);
}

struct OwnerCase {
  std::string owner;   // the caller who wrote the draft
  std::string caller;  // the caller who asks for it
  bool theirs;
};

TEST(DraftOwner, NamesTheCallerTheWayTheFileNameDoes) {
  // "Jane\rDoe" is written as "Jane%0DDoe", but a caller whose name is literally that gets
  // "Jane%250DDoe", because "%" is escaped too; so the two do not match.
  const OwnerCase cases[] = {
      {"Jane Doe", "JANE DOE", true},
      {"Jane Doe", " jane doe ", true},
      {"Jane\rDoe", "JANE\rDOE", true},
      {"100% Jane", "100% jane", true},
      {"Jane Doe", "Jane Dow", false},
      {"Jane\rDoe", "Jane", false},
      {"Jane\rDoe", "Jane%0DDoe", false},
      {"Alexander Montgomery JD1HAW9", "Alexander Montgomery-Smith", false},
      {"", "", false},
  };
  for (const OwnerCase& c : cases) {
    const std::string line = draftOwnerLine(c.owner);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_EQ(draftBelongsTo(line, c.caller), c.theirs) << c.owner << " / " << c.caller;
    // The empty pair is the exception: both sides get the same file name, but draftBelongsTo
    // refuses an empty caller, so `theirs` is false while the names agree.
    EXPECT_EQ(draftFileName(c.owner) == draftFileName(c.caller), c.theirs || c.owner == c.caller)
        << c.owner << " / " << c.caller;
  }
}

// The door's user's own directories inside the test's: a draft that its own directory
// does not take must never land in the real home of whoever runs the tests.
class OwnPlaces {
 public:
  explicit OwnPlaces(const TempDir& dir) : state_(dir.path() + "/state"), tmp_(dir.path() + "/tmp") {
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    setenv("TMPDIR", tmp_.c_str(), 1);
    mkdir(tmp_.c_str(), 0777);
  }
  ~OwnPlaces() {
    unsetenv("XDG_STATE_HOME");
    unsetenv("TMPDIR");
    unsetenv("PLKDRAFTS");
  }
  OwnPlaces(const OwnPlaces&) = delete;
  OwnPlaces& operator=(const OwnPlaces&) = delete;
  std::string stateDrafts() const { return state_ + "/penlark/drafts"; }
  std::string tmpDrafts() const { return tmp_ + "/penlark-" + std::to_string(geteuid()); }

 private:
  std::string state_, tmp_;
};

// A directory no user, root neither, can create a file in.
constexpr char UNWRITABLE[] = "/proc/self/no-such-directory";

std::string draftOf(const std::string& caller, const std::string& text) {
  return draftOwnerLine(caller) + "\r\n" + text;
}

// "(none)" sets a refused draft apart from an opened one without text, and the "|" shows where
// each line ended.
std::string restAfterOwnerLine(const std::string& caller) {
  DosTextReader reader;
  if (!openDraft(caller, reader)) return "(none)";
  std::string line, all;
  while (reader.readLine(line, 255)) all += line + "|";
  reader.close();
  return all;
}

TEST(DraftStore, OnlyTheCallerNamedInsideGetsADraft) {
  TempDir dir;
  ASSERT_EQ(saveDraft("Jane\rDoe", draftOf("Jane\rDoe", "words\r\n")), DOS_OK);
  EXPECT_EQ(restAfterOwnerLine("JANE\rDOE"), "words|");
  // A file under a caller's name that names someone else is neither offered nor deleted.
  TempDir::write(draftFileName("Bob"), draftOf("Mallory", "planted\r\n"));
  // openDraft tries two file names here: the current one holds Mallory's line and is closed again,
  // the earlier one does not exist.
  EXPECT_FALSE(draftWaiting("Bob"));
  deleteDraft("Bob");
  EXPECT_TRUE(std::filesystem::exists(draftFileName("Bob")));
}

TEST(DraftStore, ADraftUnderTheEarlierFileNameIsStillFound) {
  TempDir dir;
  // The hash is the 32-bit one of the comparable name "JANE DOE", so "jane doe" reaches the same
  // file. With nothing under the SHA-256 name, openDraft falls through to this one; deleteDraft
  // goes through both names.
  TempDir::write("PLKDRAFT-JANE_DOE-5927F8E1.TXT", "Jane Doe\r\nold words\r\n");
  EXPECT_EQ(restAfterOwnerLine("jane doe"), "old words|");
  deleteDraft("Jane Doe");
  EXPECT_FALSE(std::filesystem::exists("PLKDRAFT-JANE_DOE-5927F8E1.TXT"));
}

// In a PLKDRAFTS that every local user may write to, another user's link under the
// caller's draft name never carries the caller's words elsewhere.
TEST(DraftStore, ADraftIsTheDoorsUsersAloneAndNeverWrittenThroughALink) {
  TempDir dir;
  OwnPlaces own(dir);
  umask(022);
  ASSERT_EQ(saveDraft("Jane Doe", draftOf("Jane Doe", "words\r\n")), DOS_OK);
  struct stat st {};
  ASSERT_EQ(0, stat(draftFileName("Jane Doe").c_str(), &st));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  TempDir::write("victim", "theirs");
  ASSERT_EQ(0, symlink("victim", draftFileName("Bob").c_str()));
  std::string where;
  ASSERT_EQ(saveDraft("Bob", draftOf("Bob", "words\r\n"), &where), DOS_OK);
  EXPECT_EQ(TempDir::read("victim"), "theirs");
  EXPECT_EQ(where, own.stateDrafts() + "/" + draftFileName("Bob")) << "kept in the user's own directory instead";
}

TEST(DraftStore, KeepsOneDraftWholeInTheNodeOrInPlkDrafts) {
  TempDir dir;
  OwnPlaces own(dir);
  EXPECT_FALSE(draftWaiting("Jane Doe"));
  ASSERT_EQ(saveDraft("Jane Doe", draftOf("Jane Doe", "first\r\n")), DOS_OK);
  ASSERT_EQ(saveDraft("Jane Doe", draftOf("Jane Doe", "second\r\n")), DOS_OK);
  EXPECT_TRUE(draftWaiting("jane doe"));
  EXPECT_EQ(TempDir::read(draftFileName("Jane Doe")), "Jane Doe\r\nsecond\r\n");
  deleteDraft("Jane Doe");
  EXPECT_FALSE(draftWaiting("Jane Doe"));

  mkdir("drafts", 0700);
  setenv("PLKDRAFTS", (dir.path() + "/drafts").c_str(), 1);
  ASSERT_EQ(saveDraft("Bob", "text"), DOS_OK);
  EXPECT_EQ(TempDir::read("drafts/" + draftFileName("Bob")), "text");
  // PLKDRAFTS is not made: a missing one is as good as one that takes no file.
  setenv("PLKDRAFTS", (dir.path() + "/missing").c_str(), 1);
  EXPECT_EQ(saveDraft("Bob", "text"), DOS_OK);
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST(DraftStore, AFailedWriteLeavesNothingBehind) {
  TempDir dir;
  OwnPlaces own(dir);
  setenv("XDG_STATE_HOME", UNWRITABLE, 1);
  setenv("TMPDIR", UNWRITABLE, 1);
  mkdir(draftFileName("Jane Doe").c_str(), 0700);  // in the way: the rename must fail
  TempDir::write(draftFileName("Jane Doe") + "/keep", "x");
  EXPECT_NE(saveDraft("Jane Doe", "new"), DOS_OK);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) entries += e.is_directory() || e.is_regular_file();
  EXPECT_EQ(entries, 2) << "the new file is gone again";  // the draft's name and tmp
}

// A node directory the door may not write, a full disk: the draft goes to the first of
// the door's user's own directories that takes it, made for that user alone, and is
// found and deleted there.
TEST(DraftStore, ADraftItsDirectoryWillNotTakeGoesToTheUsersOwn) {
  struct Case {
    const char* name;
    bool stateWritable;
    bool tmpWritable;
    int place;  // 1 the state directory, 2 the temporary one, 0 none
  } cases[] = {
      {"the state directory", true, true, 1},
      {"the temporary directory", false, true, 2},
      {"nowhere", false, false, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OwnPlaces own(dir);
    umask(0);
    setenv("PLKDRAFTS", UNWRITABLE, 1);
    if (!c.stateWritable) setenv("XDG_STATE_HOME", UNWRITABLE, 1);
    if (!c.tmpWritable) setenv("TMPDIR", UNWRITABLE, 1);
    std::string where;
    const DosError error = saveDraft("Jane Doe", draftOf("Jane Doe", "words\r\n"), &where);
    if (c.place == 0) {
      EXPECT_NE(error, DOS_OK) << c.name;
      EXPECT_FALSE(draftWaiting("Jane Doe")) << c.name;
      continue;
    }
    ASSERT_EQ(error, DOS_OK) << c.name;
    const std::string home = c.place == 1 ? own.stateDrafts() : own.tmpDrafts();
    EXPECT_EQ(where, home + "/" + draftFileName("Jane Doe")) << c.name;
    struct stat st {};
    ASSERT_EQ(0, stat(home.c_str(), &st)) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
    ASSERT_EQ(0, stat(where.c_str(), &st)) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
    EXPECT_EQ(restAfterOwnerLine("jane doe"), "words|") << c.name << ": the lookup looks where it writes";
    deleteDraft("Jane Doe");
    EXPECT_FALSE(std::filesystem::exists(where)) << c.name;
  }
  umask(022);
}

TEST(DraftStore, TheUsersOwnDirectoryIsNeverSharedWithAnotherUser) {
  TempDir dir;
  OwnPlaces own(dir);
  setenv("PLKDRAFTS", UNWRITABLE, 1);
  // Narrowed when it is the user's own and open to others.
  std::filesystem::create_directories(own.stateDrafts());
  chmod(own.stateDrafts().c_str(), 0755);
  ASSERT_EQ(saveDraft("Jane Doe", "text"), DOS_OK);
  struct stat st {};
  ASSERT_EQ(0, stat(own.stateDrafts().c_str(), &st));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  deleteDraft("Jane Doe");

  // Made beforehand by another user in the shared temporary directory: not used.
  if (geteuid() != 0) GTEST_SKIP() << "giving a directory to another user needs root";
  setenv("XDG_STATE_HOME", UNWRITABLE, 1);
  ASSERT_EQ(0, mkdir(own.tmpDrafts().c_str(), 0700));
  ASSERT_EQ(0, chown(own.tmpDrafts().c_str(), 65534, 65534));
  EXPECT_NE(saveDraft("Jane Doe", "text"), DOS_OK);
  EXPECT_TRUE(std::filesystem::is_empty(own.tmpDrafts()));
}

TEST(DraftStore, ANewDraftInItsOwnDirectoryReplacesOneKeptElsewhere) {
  TempDir dir;
  OwnPlaces own(dir);
  setenv("PLKDRAFTS", UNWRITABLE, 1);
  std::string first;
  ASSERT_EQ(saveDraft("Jane Doe", draftOf("Jane Doe", "old\r\n"), &first), DOS_OK);
  unsetenv("PLKDRAFTS");
  ASSERT_EQ(saveDraft("Jane Doe", draftOf("Jane Doe", "new\r\n")), DOS_OK);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_EQ(restAfterOwnerLine("Jane Doe"), "new|");
}

}  // namespace
