#include "installer/option_editors.h"

#include <cstring>

#include "installer/config_load.h"
#include "installer/dialogs.h"
#include "platform/tui/tui_field.h"
#include "platform/tui/tui_screen.h"

OtherChoices otherChoices;

namespace {

constexpr std::size_t NET_ADDRESS_WIDTH = 30;

bool quoteKey(std::uint8_t ch) { return ch == KEY_ESC || ch >= 32; }

// Codes 0 to 32 off both ends, as the "Other" frame is offered for editing.
std::string trimControls(const std::uint8_t* bytes, std::size_t n) {
  std::size_t a = 0, b = n;
  while (a < b && bytes[a] <= 32) ++a;
  while (b > a && bytes[b - 1] <= 32) --b;
  return std::string(reinterpret_cast<const char*>(bytes) + a, b - a);
}

}  // namespace

bool editFieldText(int col, int row, std::string& text, int width, std::size_t maxLen) {
  return tuiEditField(col, row, text, maxLen, width, FIELD_ATTR);
}

bool namesFileSlot(std::string_view commandLine) {
  return commandLine.find("*F") != std::string_view::npos || commandLine.find("*f") != std::string_view::npos;
}

void editCommandLine(int col, int row, PString<32>& field) {
  for (;;) {
    editField(col, row, field, 33);
    if (namesFileSlot(field.view())) return;
    messageBox(40, row + 1, "Protocol command line must contain *F for filename. Press <Esc>", onlyEscape);
  }
}

bool netAddressKey(NetAddressEdit& e, std::uint8_t ch) {
  std::string& t = e.text;
  int len = static_cast<int>(t.size());
  std::size_t slash = t.find('/');
  std::size_t colon = t.find(':');
  int s = slash == std::string::npos ? 0 : static_cast<int>(slash) + 1;
  int c = colon == std::string::npos ? 0 : static_cast<int>(colon) + 1;
  bool room = t.size() < 15;
  if (ch == KEY_ESC) return true;
  if (ch == KEY_ENTER) return t.empty() || (s != 0 && t.back() != '/');
  if (ch == KEY_BACKSPACE) {
    if (!t.empty()) t.pop_back();
  } else if (ch >= '0' && ch <= '9') {
    // Five digits at most in the part being typed: the node after a slash, the net after
    // the colon, the zone before it.
    int partStart = s ? s : c;
    if (room && len - partStart < 5) t.push_back(static_cast<char>(ch));
  } else if (ch == '/') {
    if (room && c > 0 && c < len && s == 0 && len - c <= 5) t.push_back('/');
  } else if (ch == ':') {
    if (room && len >= 1 && c == 0) t.push_back(':');
  }
  return false;
}

void editNetAddress(int col, int row) {
  NetAddressEdit e{settings.liveConfig.netAddress.str()};
  std::string old = e.text;
  tuiShowCursor();
  for (;;) {
    std::string shown = e.text;
    shown.resize(NET_ADDRESS_WIDTH, ' ');
    tuiWriteAt(col, row, shown, FIELD_ATTR);
    tuiGotoAbs(col + static_cast<int>(e.text.size()), row);
    std::uint8_t ch = tuiReadChar();
    if (ch == 0) {
      tuiReadChar();  // an extended key: nothing here
      continue;
    }
    if (netAddressKey(e, ch)) {
      settings.liveConfig.netAddress = ch == KEY_ESC ? old : e.text;
      break;
    }
  }
  tuiHideCursor();
}

bool chooseFrame(const TuiFrame& frame) {
  bool changed = std::memcmp(settings.liveConfig.frameChars, frame.c, 6) != 0;
  std::memcpy(settings.liveConfig.frameChars, frame.c, 6);
  return changed;
}

bool editOtherFrame() {
  std::string text = trimControls(otherChoices.frame, 6);
  editFieldText(47, 18, text, 7, 6);
  if (text.size() == 6) {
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
  if (ch == KEY_ESC) return false;
  otherChoices.quoteChar = ch;
  return chooseQuoteChar(ch);
}

void toggleSetting(std::uint8_t& value) { value = value == 0 ? 1 : 0; }

void cycleSetting(std::uint8_t& value) { value = value == 2 ? 0 : static_cast<std::uint8_t>(value + 1); }

void cycleSwapDrive(std::uint8_t& drive) {
  switch (drive) {
    case ' ': drive = 'C'; break;
    case 'C': drive = 'D'; break;
    case 'D': drive = 'E'; break;
    default: drive = ' '; break;
  }
}

const char* yesNoText(std::uint8_t value) { return value ? "Yes" : "No "; }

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
