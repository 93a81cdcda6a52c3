/*
 * Runs the caller word list against real files: what a write leaves on disk, who gets it back,
 * where it is put and which sessions have one. Each test makes its TempDir first, because the
 * list's path is relative to the current directory while PLKDRAFTS is not set. The last test goes
 * through the session's hooks instead of the plain functions and puts the global session back at
 * its end.
 */
#include "editor/loop/caller_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/loop/draft_store.h"
#include "editor/terminal/session_state.h"
#include "platform/temp_dir.h"

namespace {

using Words = std::vector<std::string>;

TEST(CallerWords, AddedWordsAreWrittenWholeAndReadBackForTheirCallerAlone) {
  TempDir dir;
  EXPECT_TRUE(readCallerWords("Jane Doe").empty());
  ASSERT_TRUE(addCallerWord("Jane Doe", "Fidonet"));
  // Neither the case nor the trailing blank makes another caller, so this adds to the list begun
  // above.
  ASSERT_TRUE(addCallerWord("JANE DOE ", "netmail"));
  EXPECT_EQ(readCallerWords("jane doe"), (Words{"Fidonet", "netmail"}));
  // The first line names the caller as the last writing of the list did.
  EXPECT_EQ(TempDir::read(callerWordsPath("Jane Doe")), "JANE DOE\r\nFidonet\r\nnetmail\r\n");
  EXPECT_EQ(callerWordsPath("Jane Doe").substr(0, 18), "PLKWORDS-JANE_DOE-");
  struct stat st {};
  ASSERT_EQ(stat(callerWordsPath("Jane Doe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(TempDir::holdsTempFile());

  // A file under the name that names someone else is not this caller's list.
  TempDir::write(callerWordsPath("Bob"), "Alice\r\nsecret\r\n");
  // Same mode as a list the door wrote, which leaves the foreign first line as the reason for the
  // refusal.
  chmod(callerWordsPath("Bob").c_str(), 0600);
  EXPECT_TRUE(readCallerWords("Bob").empty());
  EXPECT_FALSE(addCallerWord("", "word"));
}

TEST(CallerWords, KeptInTheDraftsDirectory) {
  TempDir dir;
  mkdir("drafts", 0700);
  setenv("PLKDRAFTS", (dir.path() + "/drafts").c_str(), 1);
  EXPECT_TRUE(addCallerWord("Bob", "sysop"));
  const std::string path = callerWordsPath("Bob");
  // 17 is the length of "/drafts/PLKWORDS-".
  EXPECT_EQ(path.substr(0, dir.path().size() + 17), dir.path() + "/drafts/PLKWORDS-");
  EXPECT_EQ(TempDir::read(path), "Bob\r\nsysop\r\n");
  setenv("PLKDRAFTS", (dir.path() + "/missing").c_str(), 1);
  EXPECT_FALSE(addCallerWord("Bob", "netmail"));  // said, never taken for written
  unsetenv("PLKDRAFTS");
}

TEST(CallerWords, OnlyANamedCallersSessionKeepsAList) {
  TempDir dir;
  session = SessionState();
  session.callerName = "Jane Doe";
  CallerWordList list = sessionCallerWords();
  ASSERT_TRUE(list.add && list.read);
  EXPECT_TRUE(list.add("echomail"));
  EXPECT_EQ(list.read(), Words{"echomail"});
  // The unary plus turns each lambda into a plain function pointer; without it the braced list
  // would mix four types and not compile.
  for (auto change : {+[] { session.callerName = "Unknown"; }, +[] { session.demoMode = true; },
                      +[] { session.localFileMode = true; }, +[] { session.callerName = "  "; }}) {
    session = SessionState();
    session.callerName = "Jane Doe";
    change();
    list = sessionCallerWords();
    EXPECT_FALSE(list.add || list.read);
  }
  session = SessionState();
}

}  // namespace
