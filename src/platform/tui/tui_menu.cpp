/*
 * Builds a tree of menus and turns keys into moves through it or into a result. Menus lie flat in
 * levels and are linked by index; building is the stack of menus being filled, open the stack of
 * menus entered, with the current one last. The order is menuCreate, then menuSubMenu, menuAddItem
 * and menuEndSubMenu nested as the menus are, then menuPrepare, without which menuHandleKey
 * ignores every key. menuHandleKey returns true once result is filled in.
 */
#include "platform/tui/tui_menu.h"

#include <algorithm>
#include <cctype>

namespace {

// Needs a non-empty open stack, which menuHandleKey checks first.
MenuLevel& current(Menu& m) { return m.levels[m.open.back()]; }

bool isHorizontal(const MenuLevel& l) { return l.orientation == MenuOrientation::horizontal; }

void moveSelection(MenuLevel& l, int step) {
  int n = static_cast<int>(l.items.size());
  if (n == 0) return;
  // Adding n wraps negative steps: from 0 by -1 among 3 items, -1 % 3 is -1, and (-1 + 3) % 3 is
  // 2.
  l.selected = ((l.selected + step) % n + n) % n;
}

// Enter on the highlighted item: open what it owns, or return it.
bool enterItem(Menu& m, std::uint16_t key, MenuResult& result) {
  MenuLevel& l = current(m);
  if (l.items.empty()) return false;
  const MenuItem& item = l.items[l.selected];
  if (item.sub >= 0) {
    m.open.push_back(item.sub);
    return false;
  }
  result = MenuResult{item.number, key};
  return true;
}

// hotPos counts from 1, so 2 in "Exit" means x; 0 or a place past the label gives no hot letter.
// Case is ignored and the first match wins.
int hotItem(const MenuLevel& l, std::uint8_t ch) {
  int want = std::toupper(ch);
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    const MenuItem& it = l.items[i];
    if (it.hotPos < 1 || static_cast<std::size_t>(it.hotPos) > it.label.size()) continue;
    if (std::toupper(static_cast<unsigned char>(it.label[it.hotPos - 1])) == want) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void menuCreate(Menu& m, std::vector<std::uint16_t> exitKeys, MenuItemText itemText) {
  m = Menu{};
  m.exitKeys = std::move(exitKeys);
  m.itemText = itemText;
}

void menuSubMenu(Menu& m, int left, int top, int helpRow, MenuOrientation orientation, const TuiFrame& frame,
                 const MenuColours& colours, std::string header) {
  MenuLevel l;
  l.left = left;
  l.top = top;
  l.helpRow = helpRow;
  l.orientation = orientation;
  l.frame = frame;
  l.colours = colours;
  l.header = std::move(header);
  int index = static_cast<int>(m.levels.size());
  if (!m.building.empty()) {
    MenuLevel& owner = m.levels[m.building.back()];
    // The item added last owns the new menu, so it must be added before this call. In a menu
    // without items the new one is linked to nothing.
    if (!owner.items.empty()) owner.items.back().sub = index;
  }
  // May move the levels in memory, so owner must not be used after this.
  m.levels.push_back(std::move(l));
  m.building.push_back(index);
}

void menuSetWidth(Menu& m, int width) {
  if (!m.building.empty()) m.levels[m.building.back()].width = width;
}

void menuAddItem(Menu& m, std::string label, int pos, int hotPos, int number, std::string help) {
  if (m.building.empty()) return;
  MenuItem it;
  it.label = std::move(label);
  it.pos = pos;
  it.hotPos = hotPos;
  it.number = number;
  it.help = std::move(help);
  m.levels[m.building.back()].items.push_back(std::move(it));
}

void menuEndSubMenu(Menu& m) {
  if (!m.building.empty()) m.building.pop_back();
}

void menuPrepare(Menu& m) {
  m.building.clear();
  m.open.clear();
  // Level 0 is the menu created first. Each level keeps its highlighted item from before.
  if (!m.levels.empty()) m.open.push_back(0);
}

bool menuHandleKey(Menu& m, std::uint16_t key, MenuResult& result) {
  if (m.open.empty()) return false;
  MenuLevel& l = current(m);
  // Tested before all other keys, so an exit key that is also an arrow ends the menu instead of
  // moving. The result names the highlighted item, or 0 in an empty menu.
  if (std::find(m.exitKeys.begin(), m.exitKeys.end(), key) != m.exitKeys.end()) {
    result = MenuResult{l.items.empty() ? 0 : l.items[l.selected].number, key};
    return true;
  }
  bool horizontal = isHorizontal(l);
  // Only the direct parent counts: a menu opened from inside a pull-down does not react to left
  // and right.
  bool underBar = m.open.size() >= 2 && isHorizontal(m.levels[m.open[m.open.size() - 2]]);
  switch (key) {
    case KEY_ESC:
      // Esc closes one level at a time and ends the menu only from the first.
      if (m.open.size() > 1) {
        m.open.pop_back();
        return false;
      }
      result = MenuResult{l.items.empty() ? 0 : l.items[l.selected].number, key};
      return true;
    case KEY_ENTER:
      return enterItem(m, key, result);
    case KEY_LEFT:
    case KEY_RIGHT: {
      int step = key == KEY_LEFT ? -1 : 1;
      if (horizontal) {
        moveSelection(l, step);
      } else if (underBar) {
        // Beside a pull-down the arrows go on to the next one on the bar.
        m.open.pop_back();
        // l still refers to the pull-down just closed, so the bar is fetched anew.
        MenuLevel& bar = current(m);
        moveSelection(bar, step);
        // When the next bar item owns no menu, the bar itself stays current.
        if (!bar.items.empty() && bar.items[bar.selected].sub >= 0) m.open.push_back(bar.items[bar.selected].sub);
      }
      return false;
    }
    case KEY_UP:
    case KEY_DOWN:
      if (horizontal) {
        // Down opens a pull-down from the bar but does not choose an item that has none; Up does
        // nothing here.
        return key == KEY_DOWN && !l.items.empty() && l.items[l.selected].sub >= 0 ? enterItem(m, key, result)
                                                                                  : false;
      }
      moveSelection(l, key == KEY_UP ? -1 : 1);
      return false;
    case KEY_HOME:
      l.selected = 0;
      return false;
    case KEY_END:
      l.selected = l.items.empty() ? 0 : static_cast<int>(l.items.size()) - 1;
      return false;
    default:
      break;
  }
  if (key > 0 && key < 0x100) {
    int hit = hotItem(l, keyChar(key));
    if (hit >= 0) {
      l.selected = hit;
      // A hot letter acts as Enter on its item, so the result carries KEY_ENTER and not the
      // letter.
      return enterItem(m, KEY_ENTER, result);
    }
  }
  return false;
}
