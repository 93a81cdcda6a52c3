#include "editor/loop/draft_keeper.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/loop/draft_store.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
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
  EXPECT_EQ(TempDir::read(draftFileName("Jane Doe")), "Jane Doe\r\nfirst half second\r\n");
}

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
    SetUp();
    c.set();
    if (c.text) storeLine(String255("words"), 1, hard);
    callCutOff();
    EXPECT_FALSE(draftWaiting(session.callerName.view())) << c.name;
  }
}

}  // namespace
