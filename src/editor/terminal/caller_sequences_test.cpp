/*
 * Checks, as a table, which command each escape sequence of today's terminals gives. Every row
 * holds the bytes after ESC; decode splits them the way the real key map would have to and calls
 * the CSI or the SS3 function, and the single test compares the result with the row's command.
 */
#include "editor/terminal/caller_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

struct SequenceCase {
  const char* name;
  std::string afterEsc;  // "[" params final, or "O" final
  EditCommand command;
};

// Needs at least two bytes. "[1;5D" becomes params "1;5" and final 'D'; "[F" leaves the params
// empty, which takes the separate branch for sequences without parameters.
EditCommand decode(const std::string& s) {
  if (s[0] == 'O') return extendedSs3Command(static_cast<std::uint8_t>(s[1]));
  return extendedCsiCommand(std::string_view(s).substr(1, s.size() - 2), static_cast<std::uint8_t>(s.back()));
}

class CallerSequenceTable : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(CallerSequenceTable, MapsTodaysKeys) { EXPECT_EQ(decode(GetParam().afterEsc), GetParam().command); }

// xterm's modifier number is 1 plus shift 1, alt 2 and ctrl 4, so 5 is Ctrl and 6 is Ctrl-Shift:
// both move by words with an arrow left or right, while 2 and 3 give the plain key. The CMD_NONE
// rows matter as much as the others, since they pin what must stay without a command.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CallerSequenceTable,
    ::testing::Values(
        SequenceCase{"vt220 home", "[1~", CMD_HOME}, SequenceCase{"vt220 insert", "[2~", CMD_TOGGLE_INSERT},
        SequenceCase{"vt220 delete", "[3~", CMD_DELETE_CHAR}, SequenceCase{"vt220 end", "[4~", CMD_END},
        SequenceCase{"vt220 pgup", "[5~", CMD_PAGE_UP}, SequenceCase{"vt220 pgdn", "[6~", CMD_PAGE_DOWN},
        SequenceCase{"rxvt home", "[7~", CMD_HOME}, SequenceCase{"rxvt end", "[8~", CMD_END},
        SequenceCase{"f1", "[11~", CMD_HELP}, SequenceCase{"f2", "[12~", CMD_TOGGLE_INSERT},
        SequenceCase{"f3", "[13~", CMD_QUOTE_WINDOW}, SequenceCase{"f4", "[14~", CMD_F4},
        SequenceCase{"f5 unknown", "[15~", CMD_NONE}, SequenceCase{"xterm end", "[F", CMD_END},
        SequenceCase{"ss3 home", "OH", CMD_HOME}, SequenceCase{"ss3 end", "OF", CMD_END},
        SequenceCase{"ss3 other", "OZ", CMD_NONE},
        SequenceCase{"ansi-bbs pgup", "[V", CMD_PAGE_UP}, SequenceCase{"ansi-bbs pgdn", "[U", CMD_PAGE_DOWN},
        SequenceCase{"ansi-bbs insert", "[@", CMD_TOGGLE_INSERT},
        SequenceCase{"ctrl-left", "[1;5D", CMD_WORD_LEFT}, SequenceCase{"ctrl-right", "[1;5C", CMD_WORD_RIGHT},
        SequenceCase{"ctrl-shift-right", "[1;6C", CMD_WORD_RIGHT},
        SequenceCase{"shift-left plain", "[1;2D", CMD_LEFT}, SequenceCase{"alt-up plain", "[1;3A", CMD_UP},
        SequenceCase{"ctrl-up plain", "[1;5A", CMD_UP}, SequenceCase{"ctrl-home", "[1;5H", CMD_HOME},
        SequenceCase{"shift-end", "[1;2F", CMD_END}, SequenceCase{"shift-f1", "[1;2P", CMD_HELP},
        SequenceCase{"ctrl-delete", "[3;5~", CMD_DELETE_CHAR}, SequenceCase{"ctrl-pgdn", "[6;5~", CMD_PAGE_DOWN},
        SequenceCase{"private mode", "[?1~", CMD_NONE}, SequenceCase{"three params", "[1;5;2C", CMD_NONE},
        SequenceCase{"param without modifier", "[1C", CMD_NONE}),
    CaseName{});

}  // namespace
