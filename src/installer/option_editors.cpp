/*
 * Holds the editors behind the menu items, which change the live configuration in memory and do
 * not save it. Text fields are edited in a copy that is stored when the editor accepts it, and
 * messages go through messageBox. The choose functions report whether the value really changed,
 * the toggle and cycle functions step a setting in place, and the text functions give the wording
 * that the menu shows for it.
 */
#include "installer/option_editors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "installer/config_load.h"
#include "installer/dialogs.h"
#include "platform/program_files.h"
#include "platform/run_program.h"
#include "platform/tui/tui_field.h"
#include "platform/tui/tui_screen.h"

// The sysop's own frame and quote character, kept apart from the live settings: choosing a
// ready-made one does not lose them.
OtherChoices otherChoices;

namespace {

// As wide as the room behind the label in the Setup menu, though the address itself takes at most
// 15 characters.
constexpr int NET_ADDRESS_WIDTH = 30;

// The blank, code 32, is allowed as a quote character; of the control codes only Esc gets through,
// as the way out.
bool quoteKey(std::uint8_t ch) { return ch == KEY_ESC || ch >= 32; }

// Codes 0 to 32 off both ends, as the "Other" frame is offered for editing.
std::string trimControls(const std::uint8_t* bytes, std::size_t n) {
  // The range from a up to, but not including, b is kept. With nothing but blanks a reaches n and
  // the result is empty; blanks between other characters stay.
  std::size_t a = 0, b = n;
  while (a < b && bytes[a] <= 32) ++a;
  while (b > a && bytes[b - 1] <= 32) --b;
  return std::string(reinterpret_cast<const char*>(bytes) + a, b - a);
}

}  // namespace

namespace {

// A text cut where the field is full would be saved without a word: the sysop is told
// at the first character it does not take.
void fieldFull(int row, std::size_t maxLen) {
  // One row below the field, so the box does not cover the text it speaks of.
  messageBox(40, row + 1, "This field holds at most " + std::to_string(maxLen) + " characters. Press <Esc>",
             onlyEscape);
}

}  // namespace

// width comes before maxLen here, but tuiEditField takes maxLen first. Both are numbers, so a
// mix-up would compile.
bool editFieldText(int col, int row, std::string& text, int width, std::size_t maxLen) {
  FieldRules rules;
  rules.atLimit = fieldFull;
  return tuiEditField(col, row, text, maxLen, width, FIELD_ATTR, rules);
}

// An empty result means nothing to say: no program is set, or it was found. Transfer programs go
// through findTransferProgram first, editors are looked up as typed.
std::string programWarning(std::string_view program, ProgramKind kind) {
  const std::string run = kind == ProgramKind::transfer ? findTransferProgram(program) : std::string(program);
  if (program.empty() || !resolveProgram(run).empty()) return "";
  // Only the typed side is put in upper case, so this relies on the defaults being upper case
  // already. The lengths are compared first, which keeps std::equal inside both texts.
  auto is = [&](const PString<32>& factory) {
    return program.size() == factory.length() &&
           std::equal(program.begin(), program.end(), factory.view().begin(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  };
  if (is(defaultConfig.xmodemPath) || is(defaultConfig.localEditorPath))
    return std::string(program) + ", the DOS default, is not found on this system. Press <Esc>";
  return "Not found here or on the PATH: " + std::string(program) + ". <Esc>";
}

void editProgramPath(int col, int row, PString<32>& field, ProgramKind kind) {
  std::string text = field.str();
  if (!editFieldText(col, row, text, 33, 32)) return;
  // Stored before the check: the warning informs but does not refuse, so a program that is
  // installed later can be entered now.
  field = text;
  std::string warning = programWarning(text, kind);
  if (!warning.empty()) messageBox(40, row + 1, warning, onlyEscape);
}

bool namesFileSlot(std::string_view commandLine) {
  return commandLine.find("*F") != std::string_view::npos || commandLine.find("*f") != std::string_view::npos;
}

// Comes back only with *F or *f in the field, so an empty command line is refused too. Each round
// edits what the last one left.
void editCommandLine(int col, int row, PString<32>& field) {
  for (;;) {
    editField(col, row, field, 33);
    if (namesFileSlot(field.view())) return;
    messageBox(40, row + 1, "Protocol command line must contain *F for filename. Press <Esc>", onlyEscape);
  }
}

// Filters single keys only; "//::" passes here and is left to netAddressRefusal.
bool netAddressChar(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || ch == ':' || ch == '/'; }

// An empty result means accepted, and so is an empty address, which clears the setting.
std::string netAddressRefusal(std::string_view text) {
  if (text.empty()) return "";
  auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 5 && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Only the first colon and slash are looked for; a second one lands in a part and fails as a
  // non-digit. "2:250/1234" has them at 1 and 5 and splits into "2", "250" and "1234"; in
  // "1:2:3/4" the middle part is "2:3".
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  if (colon != std::string_view::npos && slash != std::string_view::npos && colon < slash &&
      digits(text.substr(0, colon)) && digits(text.substr(colon + 1, slash - colon - 1)) &&
      digits(text.substr(slash + 1)))
    return "";
  // The hex escape ends at the N because that is no hex digit; a text starting with A to F would
  // be drawn into it.
  return "\xFENot a network address: Zone:Net/Node, 1 to 5 digits each (such as 2:250/1234), or nothing.";
}

void editNetAddress(int col, int row, std::uint8_t refusalAttr) {
  std::string text = settings.liveConfig.netAddress.str();
  FieldRules rules{netAddressChar, netAddressRefusal, TUI_ROWS, refusalAttr, fieldFull};
  if (tuiEditField(col, row, text, 15, NET_ADDRESS_WIDTH, FIELD_ATTR, rules)) settings.liveConfig.netAddress = text;
}

bool chooseFrame(const TuiFrame& frame) {
  // Compared before the copy, which would make both sides equal.
  bool changed = std::memcmp(settings.liveConfig.frameChars, frame.c, 6) != 0;
  std::memcpy(settings.liveConfig.frameChars, frame.c, 6);
  return changed;
}

bool editOtherFrame() {
  std::string text = trimControls(otherChoices.frame, 6);
  // The result is not looked at: the length of the text alone decides what happens next.
  editFieldText(47, 18, text, 7, 6);
  if (text.size() == 6) {
    // Kept for the "Other" item as well as put into the live settings, so it can be offered again
    // later.
    std::memcpy(otherChoices.frame, text.data(), 6);
    TuiFrame f;
    std::memcpy(f.c, text.data(), 6);
    return chooseFrame(f);
  }
  messageBox(37, 20, "Frame must be 6 characters. Press <ESC> to continue.", onlyEscape);
  return false;
}

bool chooseQuoteChar(std::uint8_t ch) {
  bool changed = settings.liveConfig.quoteLineChar != ch;
  settings.liveConfig.quoteLineChar = ch;
  return changed;
}

bool askQuoteChar() {
  std::uint8_t ch = messageBox(38, 20, "Press a char for quote line :", quoteKey);
  // Esc leaves both the remembered character and the live one as they were.
  if (ch == KEY_ESC) return false;
  otherChoices.quoteChar = ch;
  return chooseQuoteChar(ch);
}

// Any nonzero value counts as on and becomes 0.
void toggleSetting(std::uint8_t& value) { value = value == 0 ? 1 : 0; }

// Meant for values 0 to 2: only 2 goes back to 0.
void cycleSetting(std::uint8_t& value) { value = value == 2 ? 0 : static_cast<std::uint8_t>(value + 1); }

void cycleSwapDrive(std::uint8_t& drive) {
  switch (drive) {
    case ' ': drive = 'C'; break;
    case 'C': drive = 'D'; break;
    case 'D': drive = 'E'; break;
    // E ends the round, and an unknown drive letter goes back to none as well.
    default: drive = ' '; break;
  }
}

void cycleQuotePrefix(std::uint8_t& value) {
  switch (value) {
    case QUOTE_PREFIX_INITIALS: value = QUOTE_PREFIX_STRING; break;
    case QUOTE_PREFIX_STRING: value = QUOTE_PREFIX_NONE; break;
    case QUOTE_PREFIX_NONE: value = QUOTE_PREFIX_AUTO; break;
    // Auto and unknown values step to initials, in line with quotePrefixText, which shows both as
    // Auto.
    default: value = QUOTE_PREFIX_INITIALS; break;
  }
}

// "No " has a blank to be as long as "Yes".
const char* yesNoText(std::uint8_t value) { return value ? "Yes" : "No "; }

// Four characters each, the room the item has after its colon.
const char* quotePrefixText(std::uint8_t value) {
  switch (value) {
    case QUOTE_PREFIX_INITIALS: return "JD> ";
    case QUOTE_PREFIX_STRING: return " >  ";
    case QUOTE_PREFIX_NONE: return "None";
    default: return "Auto";
  }
}

const char* uploadText(std::uint8_t value) {
  switch (value) {
    case UPLOAD_ALL_USERS: return "All users";
    case UPLOAD_PRIVILEGED_ONLY: return "Privileged users only";
    default: return "None";
  }
}

std::string swapDriveText(std::uint8_t drive) {
  if (drive == ' ') return "None";
  return std::string(" ") + static_cast<char>(drive);
}
