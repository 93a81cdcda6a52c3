// The menu loop of plkinst: runs the menu, hands each chosen item to its editor, keeps
// the preview in step, and ends with Quit.
#pragma once

enum class QuitAnswer : unsigned char { save, discard, stay };

QuitAnswer quitInstaller();
// The factory settings, asked first; the BBS identity stays. True when restored.
bool restoreDefaults();
// One chosen item; true when the whole preview must be repainted.
bool dispatchItem(int number);
// Until Quit; true when the configuration was saved.
bool menuLoop();
