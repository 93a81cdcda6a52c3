#include "editor/terminal/scroll_plan.h"

#include <cstring>

namespace {

constexpr char ESC = 0x1B;
constexpr std::uint8_t BLANK = ' ';
// A row sent again costs its text up to the last non-blank and about one positioning.
constexpr int ROW_OVERHEAD = 6;
// The region, a positioning inside it and the region put back.
constexpr int SCROLL_OVERHEAD = 18;

bool sameRow(const ScreenRow& a, const ScreenRow& b) { return std::memcmp(a, b, PLAN_COLS) == 0; }

int repaintCost(const ScreenRow& want) {
  int last = PLAN_COLS;
  while (last > 0 && want[last - 1] == BLANK) --last;
  return last + ROW_OVERHEAD;
}

bool blankRow(const ScreenRow& row) {
  for (std::uint8_t c : row)
    if (c != BLANK) return false;
  return true;
}

// What sending `want` costs where the terminal shows row `shownAt` of `shown`, or
// blanks when shownAt is outside top..bottom (a row the scroll brought in).
int costAfter(const ScreenRow* shown, const ScreenRow* want, int row, int shownAt, int top, int bottom) {
  const ScreenRow& w = want[row - 1];
  if (shownAt < top || shownAt > bottom) return blankRow(w) ? 0 : repaintCost(w);
  return sameRow(shown[shownAt - 1], w) ? 0 : repaintCost(w);
}

}  // namespace

ScrollPlan planScroll(const ScreenRow* shown, const ScreenRow* want, int top, int bottom, ScrollWay way) {
  ScrollPlan best{top, bottom, 0, way};
  if (bottom - top < 1) return best;
  int unshifted = 0;
  for (int r = top; r <= bottom; ++r) unshifted += costAfter(shown, want, r, r, top, bottom);
  int bestCost = unshifted;
  for (int shift = -(bottom - top); shift <= bottom - top; ++shift) {
    if (shift == 0) continue;
    int magnitude = shift < 0 ? -shift : shift;
    // A line feed a row up, a reverse index (two bytes) a row down; insert line's
    // bytes are counted as they are.
    int cost = way == ScrollWay::insertLines ? static_cast<int>(scrollBytes({top, bottom, shift, way}).size())
                                             : SCROLL_OVERHEAD + (shift > 0 ? magnitude : 2 * magnitude);
    for (int r = top; r <= bottom && cost < bestCost; ++r) cost += costAfter(shown, want, r, r + shift, top, bottom);
    if (cost < bestCost) {
      bestCost = cost;
      best.shift = shift;
    }
  }
  return best;
}

std::string scrollBytes(const ScrollPlan& plan) {
  if (plan.shift == 0) return "";
  std::string s{ESC, '['};
  s += std::to_string(plan.top) + ';' + std::to_string(plan.bottom) + 'r';
  s += ESC;
  s += '[';
  if (plan.shift > 0) {
    s += std::to_string(plan.bottom) + 'H';
    s += std::string(static_cast<std::size_t>(plan.shift), '\n');
  } else if (plan.way == ScrollWay::insertLines) {
    s += std::to_string(plan.top) + 'H';
    s += std::string{ESC, '['} + std::to_string(-plan.shift) + 'L';
  } else {
    s += std::to_string(plan.top) + 'H';
    for (int i = 0; i < -plan.shift; ++i) s += std::string{ESC, 'M'};
  }
  s += std::string{ESC, '[', 'r'};
  // Whether CTerm homes the cursor as it puts the region back is not known.
  if (plan.way == ScrollWay::insertLines) s += std::string{ESC, '[', 'H'};
  return s;
}

void applyScroll(ScreenRow* shown, const ScrollPlan& plan) {
  ScreenRow moved[64];
  int rows = plan.bottom - plan.top + 1;
  if (plan.shift == 0 || rows > 64) return;
  for (int i = 0; i < rows; ++i) {
    int from = plan.top + i + plan.shift;
    if (from >= plan.top && from <= plan.bottom) std::memcpy(moved[i], shown[from - 1], PLAN_COLS);
    else std::memset(moved[i], BLANK, PLAN_COLS);
  }
  for (int i = 0; i < rows; ++i) std::memcpy(shown[plan.top + i - 1], moved[i], PLAN_COLS);
}
