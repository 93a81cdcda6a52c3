/*
 * Cuts calls off and looks at what is left of the message, first as the draft file and then as the
 * text given back on the next call. callCutOff stands in for the lost line; it reaches the keeper
 * through the handler that keepDraftsOfCutOffCalls sets. That handler and the session are global,
 * so the fixtures set them up for each test and clear the handler afterwards.
 */
#include "editor/loop/draft_keeper.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/loop/draft_store.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/tools/files_test_support.h"
#include "platform/heap.h"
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

}  // namespace
