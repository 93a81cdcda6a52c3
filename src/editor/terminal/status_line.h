// Row 2 (messages, time left, insert indicator, help reminder) and the sysop's row 25
// on the local screen.
#pragma once

#include <cstdint>
#include <string_view>

constexpr char HELP_PROMPT[] = "Press <Ctrl><K> <?> or <F1> for Help";
// What the caller is told of any file the editor could not read or write.
constexpr char DISK_ERROR_TEXT[] = "Disk Error, please inform the SysOp";

struct StatusState {
  bool messageBusy = false;       // row 2 keeps its message until the next key
  bool helpPromptShown = false;
  bool localStatusDrawn = false;
};
extern StatusState status;

void updateStatus();
void clearMessageLine();
void showMessage(std::string_view text);
void showMessageAndWait(std::string_view text);
void showMessageAndPass(std::string_view text);
void showHelpPrompt();
// A question on row 2 with the cursor just after it, asked again until the key,
// upper-cased, is one of answers (upper-case letters); returns that letter. The key
// is consumed, and the cursor goes back to where it was.
std::uint8_t askQuestion(std::string_view question, std::string_view answers);
void writeLocalStatus(int column, std::string_view text, int width);
void drawLocalStatus();
void showSysopHelp();
