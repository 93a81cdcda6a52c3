#include "editor/terminal/terminal_type.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalType, OnlyKnownTerminalsScroll) {
  struct Case {
    const char* name;
    bool scrolls;
  };
  const Case cases[] = {{"xterm", true},  {"XTERM-256color", true}, {"vt100", true},  {"VT102", true},
                        {"vt220", true},  {"screen.xterm", true},   {"linux", true},  {"ansi", false},
                        {"ansi-bbs", false}, {"", false},            {"vt52", false}, {"dumb", false}};
  for (const Case& c : cases) {
    setTerminalType(c.name);
    EXPECT_EQ(terminalType.scrollRegions, c.scrolls) << c.name;
    EXPECT_EQ(terminalType.bareLineFeed, c.scrolls) << c.name;
  }
  setTerminalType("");
}

}  // namespace
