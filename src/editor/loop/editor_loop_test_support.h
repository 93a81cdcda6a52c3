// For the unit tests of the main loop: a caller on line with an empty message on a
// fresh heap, who types keys that passes of the loop then carry out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/loop/editor_loop.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/terminal_test_support.h"
#include "editor/tools/tools_reset.h"
#include "platform/heap.h"

// ^L (F4) is a command no stage acts on: it ends a pass without changing anything.
constexpr char END_PASS = '\x0c';

class EditorLoopTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    // The tools keep what they learnt (the search text, a dictionary looked for) for the
    // session: each test is a session of its own.
    resetToolsState();
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    quote = QuoteState();
    newMessage();
    link.take();
  }

  // The caller types keys and then ^L; passes run until every key has been read and
  // the pass that read the last one is over.
  void keys(const std::string& bytes) {
    link.type(bytes + END_PASS);
    while (!link.bursts.empty() || link.unread() > 0) editorPass();
  }

  static void load(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_TRUE(storeLine(String255(lines[i]), static_cast<std::int32_t>(i + 1), hard));
    }
  }
  static std::string line(std::int32_t n) {
    String255 text;
    LineEnd kind;
    fetchLine(n, text, kind);
    return text.str();
  }
  static LineEnd kindOf(std::int32_t n) {
    String255 text;
    LineEnd kind;
    fetchLine(n, text, kind);
    return kind;
  }
  static std::string row(int r) {
    return std::string(reinterpret_cast<const char*>(screen.desiredScreen[r - 1]), SCREEN_COLS);
  }
};
