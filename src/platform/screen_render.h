// Shows the text screen on the sysop's terminal: only the cells that changed, the
// cheapest cursor moves and only the attributes that changed. It keeps what the
// terminal shows (each cell, the cursor, the rendition) with an "unknown" state and
// produces bytes; it never writes them itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_screen.h"

struct Rendition {
  // Colour: SGR codes of foreground (30-37, 90-97) and background (40-47).
  int foreground = 37;
  int background = 40;
  // Monochrome uses these; colour only blink.
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const Rendition&) const = default;
};

struct ScreenRenderer {
  static constexpr std::uint32_t UNKNOWN = 0xFFFFFFFF;
  bool colour = true;    // video mode 3; false: mode 7
  bool started = false;  // the terminal has been cleared for the screen
  std::uint32_t shown[CONSOLE_ROWS * CONSOLE_COLS] = {};
  bool cursorKnown = false;
  int col = 1;
  int row = 1;
  bool pendingWrap = false;  // the terminal wrote column 80 and waits to wrap
  enum class CursorLook : std::uint8_t { unknown, shown, hidden };
  CursorLook cursorLook = CursorLook::unknown;
  bool renditionKnown = false;
  Rendition rendition;
};

// Appends what brings the terminal from what it shows to `screen`, cursor included.
void renderScreen(ScreenRenderer& renderer, const TextScreen& screen, std::string& out);
// The terminal was used by someone else: the next render clears it and paints it all.
void rendererForget(ScreenRenderer& renderer);
