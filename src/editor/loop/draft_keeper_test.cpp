#include "editor/loop/draft_keeper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/loop/draft_store.h"
#include "editor/loop/editor_loop_test_support.h"
#include "editor/loop/saving.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/tools/files_test_support.h"
#include "platform/fault_log.h"
#include "platform/heap.h"
#include "platform/program_exit_test_support.h"
#include "platform/temp_dir.h"

namespace {

class DraftKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    session = SessionState();
    session.callerName = "Jane Doe";
    keepDraftsOfCutOffCalls();
  }
  void TearDown() override {
    setCallCutOffHandler(nullptr);
    session = SessionState();
  }
  TempDir dir;
};

TEST_F(DraftKeeperTest, ACutOffCallKeepsTheParagraphsUnderTheCallersName) {
  storeLine(String255("first half "), 1, soft);
  storeLine(String255("second"), 2, hard);
  storeLine(String255(""), 3, hard);
  callCutOff();
  callCutOff();  // once only
  EXPECT_EQ(TempDir::read(draftFileName("Jane Doe")), "Jane Doe\r\nfirst half  second\r\n");
}

// The demonstration and local-file cases still have a named caller and text, so the mode alone
// must prevent the draft.
TEST_F(DraftKeeperTest, NoDraftWithoutTextOrForSessionsThatKeepNone) {
  struct Case {
    const char* name;
    void (*set)();
    bool text;
  } cases[] = {
      {"empty message", [] {}, false},
      {"demonstration", [] { session.demoMode = true; }, true},
      {"local file", [] { session.localFileMode = true; }, true},
      {"unknown caller", [] { session.callerName = "Unknown"; }, true},
  };
  for (const Case& c : cases) {
    // Called by hand to start each case afresh; otherwise demoMode would carry over into the cases
    // after it.
    SetUp();
    c.set();
    if (c.text) storeLine(String255("words"), 1, hard);
    callCutOff();
    EXPECT_FALSE(draftWaiting(session.callerName.view())) << c.name;
  }
}

// A draft kept at a cut-off call comes back on the next call as the same text.
class DraftRoundTripTest : public FilesTest, public ::testing::WithParamInterface<RoundTripText> {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    keepDraftsOfCutOffCalls();
  }
  void TearDown() override {
    setCallCutOffHandler(nullptr);
    FilesTest::TearDown();
  }
};

TEST_P(DraftRoundTripTest, TheDraftGivesBackTheText) {
  writeFile("IN.TXT", GetParam().bytes);
  DosTextReader reader;
  ASSERT_EQ(reader.open("IN.TXT"), DOS_OK);
  std::int32_t after = 0;
  importLines(reader, after, MAX_LINES);
  reader.close();
  // Kept to compare the stored lines as well as the exported text.
  const MessageLines written = message();
  callCutOff();
  EXPECT_EQ(TempDir::read(draftFileName("Jane Doe")), "Jane Doe\r\n" + GetParam().bytes);

  // restoreDraft loads into an empty message, so the old text goes first. The answer is queued
  // before offerDraft asks its question.
  clearStore(messageStore);
  keys("Y");
  offerDraft();
  EXPECT_EQ(message(), written);
  EXPECT_EQ(exportText(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, DraftRoundTripTest, ::testing::ValuesIn(roundTripTexts()),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard error into a file for the test's lifetime.
class CapturedStderr {
 public:
  explicit CapturedStderr(const std::string& path) : saved_(dup(STDERR_FILENO)), path_(path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedStderr() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;
  std::string text() const { return TempDir::read(path_); }

 private:
  int saved_;
  std::string path_;
};

// A node directory where neither MSGTMP nor the draft nor PENLARK.ERR can be written
// (nothing stops root from writing a read-only directory, so the places are ones no
// user can create files in, and MSGTMP is a directory).
class FailedSaveTest : public EditorLoopTest {
 protected:
  void SetUp() override {
    EditorLoopTest::SetUp();
    session.callerName = "Jane Doe";
    saving = SavingState();
    keepDraftsOfCutOffCalls();
    bbsMessage = BbsMessage();
    bbsMessage.messageFile = MESSAGE_FILE;
    std::filesystem::create_directory("MSGTMP");
    setenv("PLKDRAFTS", "/proc/self/no-drafts", 1);
    setenv("XDG_STATE_HOME", (dir.path() + "/state").c_str(), 1);
    setFaultLogPath("/proc/self/no-node/PENLARK.ERR");
  }
  void TearDown() override {
    setFaultLogPath("PENLARK.ERR");
    setCallCutOffHandler(nullptr);
    saving = SavingState();
    unsetenv("PLKDRAFTS");
    unsetenv("XDG_STATE_HOME");
    EditorLoopTest::TearDown();
  }
  // Each part a burst of its own, so the screen is sent between them as a caller on a
  // line sees it.
  void bursts(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) link.type(part);
    keys("");
  }
  std::string keptDraft() const { return dir.path() + "/state/penlark/drafts/" + draftFileName("Jane Doe"); }
  TempDir dir;
};

TEST_F(FailedSaveTest, TheCallerKeepsEditingTheTextAndADraftIsKeptWhereItCanBe) {
  CapturedStderr err(dir.path() + "/stderr");
  bursts({"my only copy", "\x0bS"});
  // Still editing: the text is there, row 2 says why, the sysop's line went to stderr.
  EXPECT_EQ(line(1), "my only copy");
  EXPECT_NE(link.sent().find(SAVE_FAILED_DRAFT_TEXT), std::string::npos);
  EXPECT_EQ(TempDir::read(keptDraft()), "Jane Doe\r\nmy only copy\r\n");
  const std::string logged = err.text();
  EXPECT_NE(logged.find("MSGTMP could not be written (access denied)"), std::string::npos) << logged;
  EXPECT_NE(logged.find(keptDraft()), std::string::npos) << logged;
  EXPECT_TRUE(std::filesystem::is_directory("MSGTMP"));

  // The next key is the caller's, and a save that works then ends the session.
  keys(" and more");
  EXPECT_EQ(line(1), "my only copy and more");
  std::filesystem::remove("MSGTMP");
  EXPECT_EXIT(exitAsProgram([this] { keys("\x0bS"); }), ::testing::ExitedWithCode(0), "");
}

TEST_F(FailedSaveTest, LeavingAfterAFailedSaveKeepsTheTextAsItIsThen) {
  CapturedStderr err(dir.path() + "/stderr");
  bursts({"first words", "\x0bS"});
  ASSERT_TRUE(std::filesystem::exists(keptDraft()));
  EXPECT_EXIT(exitAsProgram([this] {
                bursts({" and last", "\x0b" "A", "Y"});
                _exit(9);  // not reached: Y leaves
              }),
              ::testing::ExitedWithCode(1), "");
  // The death test's child kept it; the parent's file is the one the child wrote.
  EXPECT_EQ(TempDir::read(keptDraft()), "Jane Doe\r\nfirst words and last\r\n");
}

TEST_F(FailedSaveTest, ASessionThatKeepsNoDraftsStillKeepsTheText) {
  CapturedStderr err(dir.path() + "/stderr");
  session.callerName = "Unknown";
  bursts({"words", "\x0bS"});
  EXPECT_EQ(line(1), "words");
  EXPECT_NE(link.sent().find(SAVE_FAILED_TEXT), std::string::npos);
  EXPECT_EQ(link.sent().find(SAVE_FAILED_DRAFT_TEXT), std::string::npos);
  EXPECT_NE(err.text().find("no draft kept"), std::string::npos);
}

}  // namespace
