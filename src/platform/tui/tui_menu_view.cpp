// Drawing of the menus: each open level as a box over what lies below it (saved, so that
// closing it puts that back), its items through the item-text function, the help line.
#include <algorithm>

#include "platform/tui/tui_menu.h"

namespace {

std::string fitted(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width < 0 ? 0 : width), ' ');
  return text;
}

int lastRow(const MenuLevel& l) {
  int rows = 0;
  for (const MenuItem& it : l.items) rows = std::max(rows, it.pos);
  return rows;
}

void drawItems(const Menu& m, const MenuLevel& l) {
  bool horizontal = l.orientation == MenuOrientation::horizontal;
  TuiRect box = menuLevelRect(l);
  if (horizontal) tuiFillRect(TuiRect{box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y1 + 1}, ' ', l.colours[MENU_BODY]);
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    const MenuItem& it = l.items[i];
    std::string text = menuItemBaseText(l, it);
    if (m.itemText) text = m.itemText(text, it.number);
    int col = horizontal ? l.left + it.pos : l.left + 1;
    int row = horizontal ? l.top + 1 : l.top + it.pos;
    if (!horizontal) text = fitted(text, menuInnerWidth(l));
    bool selected = static_cast<int>(i) == l.selected;
    tuiWriteAt(col, row, text, l.colours[selected ? MENU_SELECTED : MENU_BODY]);
    int hot = horizontal ? it.hotPos - 1 : it.hotPos;  // sub-menu texts start with a blank
    if (!selected && it.hotPos > 0 && hot < static_cast<int>(text.size()))
      tuiChangeAttr(col + hot, row, 1, l.colours[MENU_HOT]);
  }
}

void drawHelp(const Menu& m) {
  const MenuLevel& l = m.levels[m.open.back()];
  if (l.items.empty() || l.helpRow < 1) return;
  tuiWriteAt(1, l.helpRow, fitted(l.items[l.selected].help, TUI_COLS), l.colours[MENU_HELP]);
}

void drawLevel(Menu& m, int index) {
  const MenuLevel& l = m.levels[index];
  TuiRect box = menuLevelRect(l);
  m.below.push_back(tuiSaveRect(box));
  tuiFillRect(TuiRect{box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1}, ' ', l.colours[MENU_BODY]);
  tuiDrawBox(box, l.frame, l.colours[MENU_FRAME], l.colours[MENU_HEADER], l.header);
  drawItems(m, l);
}

void closeLevel(Menu& m) {
  if (m.below.empty()) return;
  tuiRestoreRect(m.below.back());
  m.below.pop_back();
}

// Brings the screen in line with the open levels. Every level is drawn again from the
// bottom up, so a level's box always lies over its parent's items, whose texts may
// have changed since (a value edited, an item highlighted).
void sync(Menu& m) {
  while (!m.below.empty()) closeLevel(m);
  for (int index : m.open) drawLevel(m, index);
  drawHelp(m);
}

}  // namespace

int menuInnerWidth(const MenuLevel& l) {
  if (l.width > 0) return l.width - 2;
  int longest = 0;
  for (const MenuItem& it : l.items) longest = std::max(longest, static_cast<int>(it.label.size()));
  return l.orientation == MenuOrientation::horizontal ? longest : longest + 2;
}

TuiRect menuLevelRect(const MenuLevel& l) {
  if (l.orientation == MenuOrientation::horizontal) {
    int right = l.left + 1;
    for (const MenuItem& it : l.items) right = std::max(right, l.left + it.pos + static_cast<int>(it.label.size()));
    if (l.width > 0) right = l.left + l.width - 1;
    return TuiRect{l.left, l.top, right, l.top + 2};
  }
  return TuiRect{l.left, l.top, l.left + menuInnerWidth(l) + 1, l.top + lastRow(l) + 1};
}

std::string menuItemBaseText(const MenuLevel& l, const MenuItem& it) {
  if (l.orientation == MenuOrientation::horizontal) return it.label;
  return fitted(" " + it.label, menuInnerWidth(l));
}

void menuErase(Menu& m) {
  while (!m.below.empty()) closeLevel(m);
}

void menuRedraw(Menu& m) {
  if (!m.open.empty()) sync(m);
}

MenuResult menuRun(Menu& m) {
  MenuResult result;
  if (m.open.empty()) menuPrepare(m);
  if (m.open.empty()) return result;
  tuiHideCursor();
  for (;;) {
    sync(m);
    std::uint16_t key = m.readKey ? m.readKey() : tuiReadKeyWord();
    if (menuHandleKey(m, key, result)) {
      sync(m);
      return result;
    }
  }
}
