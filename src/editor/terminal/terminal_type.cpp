/*
 * Sorts a terminal's name into one of three ways of scrolling and keeps the result in
 * terminalType. chooseTerminalType comes first and resets everything; followLinkTerminalType can
 * then be called again and again, and sorts anew only when the line's answers have changed.
 */
#include "editor/terminal/terminal_type.h"

#include <string>

TerminalTypeState terminalType;

namespace {

// compare takes no more characters than s has, so a shorter s is simply unequal.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// Only the start of the name counts: "screen.xterm" matches "screen". vt52 has 4 characters, short
// of the 5 that the vt test needs.
void setTerminalType(std::string_view name) {
  std::string n;
  for (char c : name) n += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  static constexpr std::string_view KIN[] = {"xterm", "screen", "tmux", "rxvt", "linux", "putty", "konsole"};
  bool known = false;
  for (std::string_view k : KIN) known = known || startsWith(n, k);
  // vt100 and the DEC terminals after it: vt1xx to vt5xx.
  known = known || (n.size() >= 5 && startsWith(n, "vt") && n[2] >= '1' && n[2] <= '5' && n[3] >= '0' && n[3] <= '9');
  // An ANSI-BBS terminal that scrolls: its LF is not known to keep the column.
  const bool cterm = startsWith(n, "syncterm") || startsWith(n, "cterm");
  terminalType.scrolling = known ? ScrollWay::indexes : cterm ? ScrollWay::insertLines : ScrollWay::none;
  terminalType.bareLineFeed = known;
}

void chooseTerminalType(std::string_view setting) {
  terminalType = TerminalTypeState{};
  terminalType.fromSetting = !setting.empty();
  setTerminalType(setting);
}

void followLinkTerminalType(const std::string& linkName, bool ctermAnswered) {
  if (terminalType.fromSetting) return;
  // After chooseTerminalType the kept values are empty and false, the same as a line that has told
  // nothing, so the first real answer is the first change.
  if (linkName == terminalType.linkName && ctermAnswered == terminalType.ctermAnswered) return;
  terminalType.linkName = linkName;
  terminalType.ctermAnswered = ctermAnswered;
  setTerminalType(ctermAnswered ? "cterm" : linkName);
}
