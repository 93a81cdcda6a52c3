/*
 * Checks the key decoder against a table of byte strings. Each case feeds its string to a fresh
 * decoder, one byte at a time, and compares the commands completed and the bytes still pending at
 * the end with what the case lists.
 */
#include "editor/terminal/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_case_name.h"

namespace {

// Each command the decoder completes, with its macro number (-1 for none), and the
// number of bytes it was fed after the last one completed.
struct Decoded {
  EditCommand command;
  int macro;
  // EXPECT_EQ compares the two vectors element by element with this.
  bool operator==(const Decoded&) const = default;
};

struct DecoderCase {
  const char* name;
  // Not a C string, because byte 0 opens an extended key and would end one.
  std::string bytes;
  std::vector<Decoded> want;
  std::size_t leftOver;  // bytes fed that make no command yet
};

// GoogleTest finds this through the namespace of Decoded, so the two must stay together. A failure
// then shows command and macro as numbers instead of raw bytes.
void PrintTo(const Decoded& d, std::ostream* os) { *os << int(d.command) << "/" << d.macro; }

class KeyMapDecoderTable : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(KeyMapDecoderTable, BytesGiveCommands) {
  const DecoderCase& c = GetParam();
  // One decoder serves the whole string, so a case with several commands also shows that each left
  // nothing behind for the next.
  KeyMapDecoder decoder;
  std::vector<Decoded> got;
  std::size_t sinceLast = 0;
  for (char ch : c.bytes) {
    KeyMapStep step = feedKeyMap(decoder, static_cast<std::uint8_t>(ch));
    ++sinceLast;
    if (step.done) {
      got.push_back({step.command, step.macro});
      sinceLast = 0;
    }
  }
  EXPECT_EQ(c.want, got);
  // For a key that still waits, such as a lone ESC, no command is listed and its one byte is
  // counted here.
  EXPECT_EQ(c.leftOver, sinceLast);
}

// Long enough to pass both the 16 parameter bytes the decoder stores and the 32 it passes over,
// with seven left to come out as characters.
const std::string LONG_PARAMETERS(40, '1');

// A hex escape takes in every hex digit that follows, so "\x11" "d" is split to keep the d out of
// the number, while "\x0bs" needs no split. Strings with byte 0 are given their length, since the
// constructor would otherwise stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapDecoderTable,
    ::testing::Values(
        DecoderCase{"text and enter", "a\r", {{CMD_CHARACTER, -1}, {CMD_ENTER, -1}}, 0},
        DecoderCase{"delete byte", "\x7f", {{CMD_DELETE_CHAR, -1}}, 0},
        DecoderCase{"control key", "\x19", {{CMD_DELETE_LINE, -1}}, 0},
        DecoderCase{"prefix waits for its second key", "\x0b", {}, 1},
        DecoderCase{"prefix second key in any case", "\x0bs\x11" "d", {{CMD_SAVE, -1}, {CMD_LINE_END, -1}}, 0},
        DecoderCase{"undo and redo, as control keys and after ctrl-k", "\x1f\x1e\x0bu\x0b" "E",
                    {{CMD_UNDO, -1}, {CMD_REDO, -1}, {CMD_UNDO, -1}, {CMD_REDO, -1}}, 0},
        DecoderCase{"spelling check after ctrl-q", "\x11k", {{CMD_SPELL_CHECK, -1}}, 0},
        DecoderCase{"ctrl-k digit names its macro", "\x0b" "3", {{CMD_MACRO_STARTED, 2}}, 0},
        DecoderCase{"alt digit names its macro", std::string("\0\x80", 2), {{CMD_MACRO_STARTED, 8}}, 0},
        DecoderCase{"extended key", std::string("\0\x48", 2), {{CMD_UP, -1}}, 0},
        DecoderCase{"extended key waits for its scan code", std::string("\0", 1), {}, 1},
        DecoderCase{"esc esc", "\x1b\x1b", {{CMD_ABORT, -1}}, 0},
        DecoderCase{"lone esc waits", "\x1b", {}, 1},
        DecoderCase{"esc and a letter is nothing", "\x1bx" "a", {{CMD_NONE, -1}, {CMD_CHARACTER, -1}}, 0},
        DecoderCase{"cursor keys", "\x1b[A\x1bOB", {{CMD_UP, -1}, {CMD_DOWN, -1}}, 0},
        DecoderCase{"page down of the ansi map", "\x1b[2J", {{CMD_PAGE_DOWN, -1}}, 0},
        DecoderCase{"page keys of the keypad", "\x1b[Or\x1b[Oq", {{CMD_PAGE_UP, -1}, {CMD_PAGE_DOWN, -1}}, 0},
        DecoderCase{"unknown sequence up to its final byte", "\x1b[20~a", {{CMD_NONE, -1}, {CMD_CHARACTER, -1}}, 0},
        DecoderCase{"unknown sequence waits for its final byte", "\x1b[3;5", {}, 5},
        DecoderCase{"sequence of line noise ends after 32 bytes", "\x1b[" + LONG_PARAMETERS,
                    {{CMD_NONE, -1}, {CMD_CHARACTER, -1}, {CMD_CHARACTER, -1}, {CMD_CHARACTER, -1},
                     {CMD_CHARACTER, -1}, {CMD_CHARACTER, -1}, {CMD_CHARACTER, -1}, {CMD_CHARACTER, -1}},
                    0}),
    CaseName());

}  // namespace
