/*
 * Checks how names are matched, then which source wins among the setting, the terminal's answer
 * and the client's name. The tests work on the global terminalType without a fixture, so each ends
 * by setting it back to an unknown terminal.
 */
#include "editor/terminal/terminal_type.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalType, OnlyKnownTerminalsScroll) {
  struct Case {
    const char* name;
    ScrollWay scrolling;
  };
  constexpr ScrollWay NONE = ScrollWay::none, INDEXES = ScrollWay::indexes, INSERTS = ScrollWay::insertLines;
  // Covers mixed case, suffixes and near misses: vt52 begins like the DEC names but is too short,
  // and "ansi-bbs" starts with no known name.
  const Case cases[] = {{"xterm", INDEXES},     {"XTERM-256color", INDEXES}, {"vt100", INDEXES}, {"VT102", INDEXES},
                        {"vt220", INDEXES},     {"screen.xterm", INDEXES},   {"linux", INDEXES}, {"ansi", NONE},
                        {"ansi-bbs", NONE},     {"", NONE},                  {"vt52", NONE},     {"dumb", NONE},
                        {"SyncTERM", INSERTS},  {"cterm", INSERTS}};
  for (const Case& c : cases) {
    setTerminalType(c.name);
    EXPECT_EQ(terminalType.scrolling, c.scrolling) << c.name;
    // Terminals that scroll by insert line must not get bareLineFeed as well.
    EXPECT_EQ(terminalType.bareLineFeed, c.scrolling == INDEXES) << c.name;
  }
  // An empty name is enough here, since setTerminalType writes only scrolling and bareLineFeed.
  setTerminalType("");
}

// Who decides, in order: the sysop's PLKTERM, the terminal's CTerm answer, the name its
// telnet client gave, else an ANSI-BBS terminal.
TEST(TerminalType, ChoiceTable) {
  struct Case {
    const char* setting;   // PLKTERM
    const char* linkName;  // TERMINAL-TYPE
    bool cterm;            // the start-up question's answer
    ScrollWay scrolling;
  };
  // With vt100 set, followLinkTerminalType returns at its first check, so ANSI and the CTerm
  // answer change nothing. With no setting, XTERM and a CTerm answer give insertLines, because
  // "cterm" is sorted in place of the name.
  const Case cases[] = {
      {"", "", false, ScrollWay::none},
      {"", "", true, ScrollWay::insertLines},
      {"", "XTERM", false, ScrollWay::indexes},
      {"", "XTERM", true, ScrollWay::insertLines},
      {"", "ansi-bbs", true, ScrollWay::insertLines},
      {"", "syncterm", false, ScrollWay::insertLines},
      {"ansi", "", true, ScrollWay::none},
      {"ansi", "XTERM", false, ScrollWay::none},
      {"vt100", "ANSI", true, ScrollWay::indexes},
      {"syncterm", "", false, ScrollWay::insertLines},
  };
  for (const Case& c : cases) {
    // Resets the kept link name and answer too, so the row before cannot make this one look
    // unchanged.
    chooseTerminalType(c.setting);
    followLinkTerminalType(c.linkName, c.cterm);
    EXPECT_EQ(terminalType.scrolling, c.scrolling) << c.setting << " / " << c.linkName << " / " << c.cterm;
  }
  chooseTerminalType("");
}

TEST(TerminalType, TheLineCountsFromWhenItTells) {
  chooseTerminalType("");
  // Equal to the state just reset, so this returns without sorting a name.
  followLinkTerminalType("", false);
  EXPECT_EQ(terminalType.scrolling, ScrollWay::none) << "nothing known yet: an ANSI-BBS terminal";
  followLinkTerminalType("XTERM", false);
  EXPECT_EQ(terminalType.scrolling, ScrollWay::indexes) << "the client's answer, arrived late";
  // A changed name is sorted afresh, so scrolling can be taken back as well as given.
  followLinkTerminalType("ANSI", false);
  EXPECT_EQ(terminalType.scrolling, ScrollWay::none);
  // The name is the same, but the new answer alone counts as a change.
  followLinkTerminalType("ANSI", true);
  EXPECT_EQ(terminalType.scrolling, ScrollWay::insertLines);
  chooseTerminalType("");
}

}  // namespace
