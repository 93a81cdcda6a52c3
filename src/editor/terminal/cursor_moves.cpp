/*
 * Builds the candidate byte strings for a cursor move and returns the shortest. cheapestMove
 * starts from the absolute form, then tries going straight there and going by way of column 1,
 * each made of a vertical part and the result of horizontal. Lengths are compared as bytes sent,
 * and a tie keeps the candidate tried first.
 */
#include "editor/terminal/cursor_moves.h"

namespace {

constexpr char ESC = 0x1B;

// The count 1 is left out, as it is the terminal's default: csi(1, 'C') is 3 bytes and csi(12,
// 'C') is 5. Callers pass n of 1 or more.
std::string csi(int n, char final) {
  std::string s{ESC, '['};
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

// From column `from` to column `to` on the row the cursor is already on.
std::string horizontal(int from, int to, const std::uint8_t* reuse) {
  if (from == to) return "";
  if (to < from) {
    int k = from - to;
    std::string back = csi(k, 'D');
    // Up to four columns back, backspaces are no longer than ESC [ 4 D, which is 4 bytes.
    return k <= static_cast<int>(back.size()) ? std::string(static_cast<std::size_t>(k), '\b') : back;
  }
  std::string forward = csi(to - from, 'C');
  if (reuse && to - from <= static_cast<int>(forward.size())) {
    std::string again;
    for (int c = from; c < to; ++c) {
      // A single cell that may not be sent again rules out the whole run, and the relative move is
      // used.
      if (reuse[c - 1] == 0) return forward;
      again += static_cast<char>(reuse[c - 1]);
    }
    return again;
  }
  return forward;
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

std::string absoluteMove(CursorSpot to) {
  return std::string{ESC, '['} + std::to_string(to.row) + ';' + std::to_string(to.col) + 'f';
}

std::string cheapestMove(CursorSpot from, CursorSpot to, const std::uint8_t* reuse, const MoveTerminal& terminal) {
  if (!from.known()) return absoluteMove(to);
  if (from.row == to.row && from.col == to.col) return "";
  std::string best = absoluteMove(to);
  int down = to.row - from.row;
  std::string vertical;
  if (down < 0) vertical = csi(-down, 'A');
  if (down > 0) {
    vertical = csi(down, 'B');
    if (terminal.bareLineFeed && down <= static_cast<int>(vertical.size())) vertical = std::string(static_cast<std::size_t>(down), '\n');
  }
  // Straight there, keeping the column on the way.
  keepShorter(best, vertical + horizontal(from.col, to.col, reuse));
  // By way of column 1: CR, then LFs down (any terminal takes CR LF), then right.
  std::string viaStart = "\r";
  // Four rows down is the limit for LFs, since ESC [ 5 B takes 4 bytes against five LFs.
  if (down > 0 && down <= static_cast<int>(csi(down, 'B').size())) viaStart += std::string(static_cast<std::size_t>(down), '\n');
  else viaStart += vertical;
  keepShorter(best, viaStart + horizontal(1, to.col, reuse));
  return best;
}
