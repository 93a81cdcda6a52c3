// The editor's picture on the caller's screen: the frame with its title and status
// rows, the message text and the quote window, and the sysop's screen kept across a
// shell. Drawn into the screen model; the refresh sends it.
#pragma once

#include <cstdint>

// The whole frame, cleared: title, status rows and the sysop's row 25.
void paintFrame();
void drawTextLine(std::int32_t lineNumber, int row);
void drawQuoteHeader();
void drawTextArea();
// Forgets what the caller's screen shows, so the refresh sends all of it again.
void invalidateScreen();

// Around the sysop shell.
void saveLocalScreen();
void restoreLocalScreen();
