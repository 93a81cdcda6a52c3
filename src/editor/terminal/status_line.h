// Row 2 (messages, time left, insert indicator, help reminder) and the sysop's row 25
// on the local screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where row 2's messages start.
constexpr int MESSAGE_COLUMN = 4;
constexpr char HELP_PROMPT[] = "Press <Ctrl><K> <?> or <F1> for Help";
// What the caller is told of any file the editor could not read or write.
constexpr char DISK_ERROR_TEXT[] = "Disk Error, please inform the SysOp";
// What the caller is told when the editor's heap has no room for a change.
constexpr char NO_MEMORY_TEXT[] = "No memory to edit. Please save and exit.";
// The sysop's row in place of the speed when the caller's port would not open.
constexpr char NO_LINE_TEXT[] = "(No line)";

struct StatusState {
  bool messageBusy = false;       // row 2 keeps its message until the next key
  std::string sysopNotice;        // row 25 shows it instead of the caller until the next key
};
extern StatusState status;

// Row 2's insert and time fields, then the throttled check of the limits and its
// warnings (checkLimitsAndWarn).
void updateStatus();
bool checkLimitsAndWarn();  // true when the clock was checked
void clearMessageLine();
void showMessage(std::string_view text);
void showHelpPrompt();
void writeLocalStatus(int column, std::string_view text, int width);
void drawLocalStatus();
void showSysopHelp();
// Row 25 shows the text (cut to the row) until the next key, whatever is repainted
// meanwhile.
void showSysopNotice(std::string_view text);
// A key came: row 25 shows the caller again.
void endSysopNotice();
