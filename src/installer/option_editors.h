// The installer's editors for every setting that is not a colour: fields edited in
// place, the protocol command lines that must name *F, the network address, the frame
// and quote-line choices and the one-step settings. The value rules are plain
// functions, so they are tested without a screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "platform/tui/tui_window.h"

constexpr std::uint8_t FIELD_ATTR = 0x75;

constexpr TuiFrame FRAME_DOUBLE{{0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA}};
constexpr TuiFrame FRAME_VERT_DOUBLE{{0xD6, 0xD3, 0xB7, 0xBD, 0xC4, 0xBA}};  // ╓ ╙ ╖ ╜ ─ ║
constexpr TuiFrame FRAME_ASCII{{'+', '+', '+', '+', '-', '|'}};

// What "Other" was last set to; lives only while the program runs.
struct OtherChoices {
  std::uint8_t frame[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  std::uint8_t quoteChar = ' ';
};
extern OtherChoices otherChoices;

// Edits a string field in place; Enter keeps the trimmed text, Esc the old value.
template <std::size_t N>
void editField(int col, int row, PString<N>& field, int width, std::size_t maxLen = N);
bool editFieldText(int col, int row, std::string& text, int width, std::size_t maxLen);

// What the sysop is told when penlark would not find the program named (a transfer
// program also where penlark's own files are, then in the current directory and on the
// PATH, for a name without a slash); empty when it would.
enum class ProgramKind { transfer, localEditor };
std::string programWarning(std::string_view program, ProgramKind kind = ProgramKind::localEditor);
// Edits a program's path and warns when it is not there; what is typed is kept anyway
// (the program may come later).
void editProgramPath(int col, int row, PString<32>& field, ProgramKind kind);

bool namesFileSlot(std::string_view commandLine);
// Edits until the command line holds *F (or *f), telling the user why each time.
void editCommandLine(int col, int row, PString<32>& field);

// The network address: empty, or Zone:Net/Node with one to five digits in each part.
// Only digits, ":" and "/" are typed; the refusal says why Enter cannot take a text, on
// the bottom row in the menu's help colour `refusalAttr`.
bool netAddressChar(std::uint8_t ch);
std::string netAddressRefusal(std::string_view text);
void editNetAddress(int col, int row, std::uint8_t refusalAttr);

bool chooseFrame(const TuiFrame& frame);
bool editOtherFrame();
bool chooseQuoteChar(std::uint8_t ch);
bool askQuoteChar();

void toggleSetting(std::uint8_t& value);
void cycleSetting(std::uint8_t& value);
void cycleSwapDrive(std::uint8_t& drive);
// Auto, initials, the quote string, none, auto again; a value the door does not know
// (and reads as auto) goes on to initials.
void cycleQuotePrefix(std::uint8_t& value);

// Text shown for the one-step settings.
const char* yesNoText(std::uint8_t value);
const char* uploadText(std::uint8_t value);
std::string swapDriveText(std::uint8_t drive);
// "Auto" (the initials where the author is named), "JD> " (the initials, as an
// example), " > " or "None": what goes before a quoted line.
const char* quotePrefixText(std::uint8_t value);

template <std::size_t N>
void editField(int col, int row, PString<N>& field, int width, std::size_t maxLen) {
  std::string text = field.str();
  if (editFieldText(col, row, text, width, maxLen)) field = text;
}
