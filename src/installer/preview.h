// The copy of the editor's screen behind the menus, in the configured colours and
// characters: title, status and local status lines, message text, position marker,
// quote separator and a help-window sample. Also the colour picker and the notice F10
// brings up.
#pragma once

#include <cstdint>
#include <string>

std::string quoteSeparatorLine();

void paintPreview();
void repaintStatusLines();
void repaintPreview();
void showTimeWarningSample();
void notHelpScreen();

// The colour picker: the cell of the grid a key moves to, and whether it may end there.
struct ColourCell {
  int f = 0;  // foreground 0..15
  int b = 0;  // background 0..7
};
ColourCell colourGridMove(ColourCell at, std::uint16_t key);
// Lets the user pick a new attribute; true when it differs from the one on entry.
bool colorEditor(std::uint8_t& attr);
