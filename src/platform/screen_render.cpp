/*
 * Turns the difference between the wanted text screen and what the terminal is recorded as showing
 * into escape sequences and glyphs. renderScreen goes through the cells row by row; for one that
 * differs it tries an erase to the end of the row, then an erase of a run, then the glyph itself,
 * with moveTo and setRendition first bringing cursor and attributes into place. Each step records
 * its effect in the ScreenRenderer as it appends, so the bytes must reach the terminal complete
 * and in order. After other output has gone there, rendererForget has to come before the next
 * render.
 */
#include "platform/screen_render.h"

#include "platform/cp437.h"
#include "platform/rewrite_move.h"

namespace {

constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour bits to SGR order

std::uint8_t visibleChar(std::uint8_t ch) { return ch == 0 ? ' ' : ch; }

// What a cell looks like: a blank in colour shows only its background.
std::uint32_t cellKey(const ScreenRenderer& r, std::uint8_t ch, std::uint8_t attr) {
  // A NUL and a space get the same key, so replacing one with the other sends nothing.
  ch = visibleChar(ch);
  // Blanks with attributes 0x17 and 0x1F both keep 0x10, so they match and can share an erase.
  if (r.colour && ch == ' ') attr &= 0x70;
  return ch | (static_cast<std::uint32_t>(attr) << 8);
}

Rendition renditionFor(const ScreenRenderer& r, std::uint8_t attr) {
  Rendition s;
  s.blink = (attr & 0x80) != 0;
  if (r.colour) {
    // Attribute 0x1E gives 93 on 44: colour 6 maps to 3 and bit 3 picks the bright range from 90,
    // background 1 maps to 4.
    s.foreground = ANSI_COLOUR[attr & 7] + ((attr & 8) ? 90 : 30);
    s.background = ANSI_COLOUR[(attr >> 4) & 7] + 40;
    return s;
  }
  int fg = attr & 7;
  int bg = (attr >> 4) & 7;
  // 0x70 is shown reversed; 0x17, light text on a dark colour, stays plain.
  s.reverse = bg != 0 && (fg == 0 || bg == 7);
  s.underline = !s.reverse && fg == 1;  // the monochrome adapter's underline attribute
  s.bold = (attr & 8) != 0;
  return s;
}

void addParam(std::string& p, int n) {
  if (!p.empty()) p += ';';
  p += std::to_string(n);
}

// Builds both a reset with everything set anew and a list of only the differences, and returns the
// shorter. From bold, underlined and reversed to plain, the differences are 22;24;27 while the
// reset is just 0.
std::string renditionChange(const ScreenRenderer& r, const Rendition& to) {
  std::string full = "0";
  if (r.colour) {
    addParam(full, to.foreground);
    addParam(full, to.background);
  } else {
    if (to.bold) addParam(full, 1);
    if (to.underline) addParam(full, 4);
    if (to.reverse) addParam(full, 7);
  }
  if (to.blink) addParam(full, 5);
  // Without a known starting point only the form that begins with a reset gives a certain result.
  if (!r.renditionKnown) return full;
  const Rendition& from = r.rendition;
  std::string diff;
  if (r.colour) {
    if (from.foreground != to.foreground) addParam(diff, to.foreground);
    if (from.background != to.background) addParam(diff, to.background);
  } else {
    if (from.bold != to.bold) addParam(diff, to.bold ? 1 : 22);
    if (from.underline != to.underline) addParam(diff, to.underline ? 4 : 24);
    if (from.reverse != to.reverse) addParam(diff, to.reverse ? 7 : 27);
  }
  if (from.blink != to.blink) addParam(diff, to.blink ? 5 : 25);
  return diff.size() <= full.size() ? diff : full;
}

void setRendition(ScreenRenderer& r, std::uint8_t attr, std::string& out) {
  Rendition want = renditionFor(r, attr);
  // Besides saving bytes this keeps an empty list from going out: ESC[m would reset all
  // attributes.
  if (r.renditionKnown && r.rendition == want) return;
  out += "\x1b[";
  out += renditionChange(r, want);
  out += 'm';
  r.rendition = want;
  r.renditionKnown = true;
}

// Callers leave out moves of 0, since a terminal takes a count of 0 as 1.
std::string csi(int n, char final) {  // a count of 1 is implied
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string absoluteMove(int c, int r) {
  if (c == 1 && r == 1) return "\x1b[H";
  std::string s = "\x1b[" + std::to_string(r);
  if (c != 1) s += ';' + std::to_string(c);
  return s + 'H';
}

// Moving right on the cursor's row by writing again what the cells already show costs
// only their glyphs when they are in the rendition in use.
bool rewriteMove(const ScreenRenderer& r, const TextScreen& screen, int from, int to, std::string& s) {
  constexpr int MAX_REWRITE = 8;
  auto shownAsWanted = [&](int c) {
    std::uint8_t ch = screen.charAt(c, r.row);
    std::uint8_t attr = screen.attrAt(c, r.row);
    // A cell still waiting to be redrawn can't be passed over this way: its glyph would change the
    // terminal without changing shown.
    if (r.shown[(r.row - 1) * CONSOLE_COLS + c - 1] != cellKey(r, ch, attr)) return false;
    Rendition need = renditionFor(r, attr);
    // In colour a blank shows no foreground, so a matching background is enough.
    bool blankFits = r.colour && visibleChar(ch) == ' ' && need.background == r.rendition.background;
    return need == r.rendition || blankFits;
  };
  if (!canRewriteTo(from, to, MAX_REWRITE, shownAsWanted)) return false;
  for (int c = from; c < to; ++c) appendCp437Glyph(s, visibleChar(screen.charAt(c, r.row)));
  return true;
}

std::string horizontalMove(const ScreenRenderer& r, const TextScreen& screen, int from, int to, bool sameRow) {
  if (to == from) return "";
  if (to < from) {
    std::string best = csi(from - to, 'D');
    // Three backspaces take 3 bytes against 4 for ESC[3D; at four the sequence wins the tie.
    if (from - to < static_cast<int>(best.size())) best.assign(from - to, '\b');
    std::string viaReturn = "\r" + (to == 1 ? std::string() : csi(to - 1, 'C'));
    return viaReturn.size() < best.size() ? viaReturn : best;
  }
  std::string best = csi(to - from, 'C');
  std::string rewrite;
  // Three ASCII cells cost 3 bytes against 4 for ESC[3C, while a single glyph of three UTF-8 bytes
  // does not beat ESC[C.
  if (sameRow && r.renditionKnown && rewriteMove(r, screen, from, to, rewrite) && rewrite.size() < best.size())
    return rewrite;
  return best;
}

std::string verticalMove(int from, int to) {
  if (to > from) {
    std::string down = csi(to - from, 'B');
    // Counts on a line feed going straight down and keeping the column, as moveTo's relative path
    // starts from the old column.
    return to - from < static_cast<int>(down.size()) ? std::string(to - from, '\n') : down;
  }
  return to < from ? csi(from - to, 'A') : "";
}

void moveTo(ScreenRenderer& r, const TextScreen& screen, int c, int row, std::string& out) {
  // With a wrap pending, even column 80 of the same row needs a move, or the next glyph would land
  // on the row below.
  if (r.cursorKnown && !r.pendingWrap && r.col == c && r.row == row) return;
  std::string best = absoluteMove(c, row);
  if (r.cursorKnown) {
    std::string column = "\x1b[" + std::to_string(c) + 'G';
    // Within row 5, ESC[20G takes 5 bytes and ESC[5;20H takes 7. On a tie the earlier candidate
    // stays.
    if (row == r.row && column.size() < best.size()) best = column;
    // Carriage return first: the one relative start that is safe from a pending wrap.
    std::string viaReturn = "\r" + verticalMove(r.row, row) + horizontalMove(r, screen, 1, c, false);
    if (viaReturn.size() < best.size()) best = viaReturn;
    if (!r.pendingWrap) {
      std::string relative = verticalMove(r.row, row) + horizontalMove(r, screen, r.col, c, row == r.row);
      if (relative.size() < best.size()) best = relative;
    }
  }
  out += best;
  r.cursorKnown = true;
  r.pendingWrap = false;
  r.col = c;
  r.row = row;
}

// First column from which the row is blanks that all look alike, so one erase to the
// end of the row can draw them; 81 when the last cell is no such blank.
int blankTailStart(const ScreenRenderer& r, const TextScreen& screen, int row) {
  std::uint32_t tail = cellKey(r, screen.charAt(CONSOLE_COLS, row), screen.attrAt(CONSOLE_COLS, row));
  if ((tail & 0xFF) != ' ') return CONSOLE_COLS + 1;
  // An erased cell of the terminal takes only the background colour.
  Rendition look = renditionFor(r, screen.attrAt(CONSOLE_COLS, row));
  if (!r.colour && (look.reverse || look.underline)) return CONSOLE_COLS + 1;
  int c = CONSOLE_COLS;
  while (c > 1 && cellKey(r, screen.charAt(c - 1, row), screen.attrAt(c - 1, row)) == tail) --c;
  return c;
}

// Blanks in the middle of a row that all look alike: one erase of n characters draws
// them without moving the cursor.
int eraseRunLength(const ScreenRenderer& r, const TextScreen& screen, int c, int row) {
  std::uint32_t want = cellKey(r, screen.charAt(c, row), screen.attrAt(c, row));
  if ((want & 0xFF) != ' ') return 0;
  Rendition look = renditionFor(r, screen.attrAt(c, row));
  if (!r.colour && (look.reverse || look.underline)) return 0;
  int n = 1;
  while (c + n <= CONSOLE_COLS && cellKey(r, screen.charAt(c + n, row), screen.attrAt(c + n, row)) == want) ++n;
  return n;
}

bool eraseRun(ScreenRenderer& r, const TextScreen& screen, int c, int row, std::string& out) {
  int n = eraseRunLength(r, screen, c, row);
  // Shorter runs cost less as plain blanks: seven are 7 bytes, while ESC[7X and the ESC[7C to get
  // past them are 8.
  if (n < 8) return false;
  moveTo(r, screen, c, row, out);
  setRendition(r, screen.attrAt(c, row), out);
  out += "\x1b[" + std::to_string(n) + 'X';
  std::uint32_t want = cellKey(r, screen.charAt(c, row), screen.attrAt(c, row));
  // Marks the whole run, including cells that already looked right, so that renderScreen can step
  // past it.
  for (int k = c; k < c + n; ++k) r.shown[(row - 1) * CONSOLE_COLS + k - 1] = want;
  return true;
}

}  // namespace

// The old keys in shown and a pending wrap may stay: the next render refills the keys, and with
// cursorKnown false moveTo sends an absolute move and clears the wrap.
void rendererForget(ScreenRenderer& r) {
  r.started = false;
  r.cursorKnown = false;
  r.renditionKnown = false;
  r.cursorLook = ScreenRenderer::CursorLook::unknown;
}

void renderScreen(ScreenRenderer& r, const TextScreen& screen, std::string& out) {
  if (!r.started) {
    // Clear in the PC's own blank attribute, beyond 80 x 25 too, so blanks cost nothing.
    out += r.colour ? "\x1b[0;37;40m\x1b[2J" : "\x1b[0m\x1b[2J";
    for (auto& k : r.shown) k = cellKey(r, ' ', 0x07);
    r.rendition = renditionFor(r, 0x07);
    r.renditionKnown = true;
    r.cursorKnown = false;
    r.started = true;
  }
  for (int row = 1; row <= CONSOLE_ROWS; ++row) {
    std::uint32_t* shown = r.shown + (row - 1) * CONSOLE_COLS;
    // -1 means not worked out yet: the tail is looked for only in a row with a changed cell, and
    // once.
    int tailStart = -1;
    for (int c = 1; c <= CONSOLE_COLS; ++c) {
      std::uint8_t ch = screen.charAt(c, row);
      std::uint8_t attr = screen.attrAt(c, row);
      std::uint32_t want = cellKey(r, ch, attr);
      if (shown[c - 1] == want) continue;
      if (tailStart < 0) tailStart = blankTailStart(r, screen, row);
      if (c >= tailStart) {
        int changed = 0;
        // From tailStart on, all cells want the same key, so one value serves for the rest of the
        // row.
        for (int k = c; k <= CONSOLE_COLS; ++k) changed += shown[k - 1] != want;
        // ESC[K is 3 bytes, so one or two changed blanks are cheaper to write.
        if (changed >= 3) {
          moveTo(r, screen, c, row, out);
          setRendition(r, attr, out);
          out += "\x1b[K";
          for (int k = c; k <= CONSOLE_COLS; ++k) shown[k - 1] = want;
          break;
        }
      }
      if (eraseRun(r, screen, c, row, out)) {
        // The erase left the cursor at the start of the run, and the next changed cell brings its
        // own move. One less than the length, because ++c follows.
        c += eraseRunLength(r, screen, c, row) - 1;
        continue;
      }
      moveTo(r, screen, c, row, out);
      setRendition(r, attr, out);
      appendCp437Glyph(out, visibleChar(ch));
      shown[c - 1] = want;
      // After column 80 the terminal's cursor stays there, so col is not advanced.
      if (c == CONSOLE_COLS) {
        r.pendingWrap = true;
      } else {
        ++r.col;
      }
    }
  }
  // Also ends a wrap left pending by a glyph in column 80.
  moveTo(r, screen, screen.col, screen.row, out);
  auto look = screen.cursorHidden ? ScreenRenderer::CursorLook::hidden : ScreenRenderer::CursorLook::shown;
  // A terminal that was never told shows its cursor: say so only when it is hidden.
  if (r.cursorLook != look && (look == ScreenRenderer::CursorLook::hidden ||
                               r.cursorLook != ScreenRenderer::CursorLook::unknown)) {
    out += screen.cursorHidden ? "\x1b[?25l" : "\x1b[?25h";
  }
  // Recorded even when nothing was sent, so unknown becomes shown and a later hide and show are
  // both sent.
  r.cursorLook = look;
}
