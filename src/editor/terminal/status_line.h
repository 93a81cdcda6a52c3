// Row 2 (messages, time left, insert indicator, help reminder) and the sysop's row 25
// on the local screen.
#pragma once

#include <string_view>

constexpr char HELP_PROMPT[] = "Press <Ctrl><K> <?> or <F1> for Help";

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
void writeLocalStatus(int column, std::string_view text, int width);
void drawLocalStatus();
void showSysopHelp();
