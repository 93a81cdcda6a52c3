#include "editor/core/line_store.h"

#include <cstring>
#include <new>

#include "platform/heap.h"

LineStore messageStore;
LineStore deletedLines;
LineStore quoteStore;

namespace {

LineBlock* newBlock() {
  void* p = heapAlloc(sizeof(LineBlock));
  if (!p) return nullptr;
  LineBlock* b = new (p) LineBlock;
  initStore(*b);
  return b;
}

void releaseLine(String255*& slot) {
  if (!slot) return;
  heapFree(slot, lineAllocationSize(slot->len));
  slot = nullptr;
}

// The block holding line n (1-based), with the line's slot index; nullptr when the
// chain does not reach it.
const LineBlock* findBlock(const LineStore& store, std::int32_t n, int& slot) {
  const LineBlock* b = &store;
  std::int32_t i = n - 1;
  while (i >= LINES_PER_BLOCK) {
    b = b->next;
    if (!b) return nullptr;
    i -= LINES_PER_BLOCK;
  }
  slot = static_cast<int>(i);
  return b;
}

// As findBlock, but grows the chain to reach line n; nullptr when a block cannot be had.
LineBlock* reachBlock(LineStore& store, std::int32_t n, int& slot) {
  LineBlock* b = &store;
  std::int32_t i = n - 1;
  while (i >= LINES_PER_BLOCK) {
    if (!b->next) b->next = newBlock();
    if (!b->next) return nullptr;
    b = b->next;
    i -= LINES_PER_BLOCK;
  }
  slot = static_cast<int>(i);
  return b;
}

}  // namespace

void initLineStores() {
  initStore(quoteStore);
  initStore(messageStore);
  initStore(deletedLines);
}

void initStore(LineStore& store) {
  store.next = nullptr;
  for (auto& s : store.lines) s = nullptr;
}

void clearStore(LineStore& store) {
  for (auto& s : store.lines) releaseLine(s);
  LineBlock* b = store.next;
  while (b) {
    for (auto& s : b->lines) releaseLine(s);
    LineBlock* next = b->next;
    heapFree(b, sizeof(LineBlock));
    b = next;
  }
  store.next = nullptr;
}

bool storeText(LineStore& store, std::int32_t n, std::string_view text) {
  if (n < 1) return false;
  if (text.size() > 255) text = text.substr(0, 255);
  int i;
  LineBlock* b = reachBlock(store, n, i);
  if (!b) return false;
  String255*& slot = b->lines[i];
  const std::size_t needed = lineAllocationSize(text.size());
  const std::size_t current = slot ? lineAllocationSize(slot->len) : 0;
  if (needed != current) {
    // Only a new allocation needs free memory: a line that keeps its size class is
    // rewritten in place even when the heap is nearly full, so it is never lost there.
    if (needed != 0 && !heapHasBlockOf(needed)) {
      releaseLine(slot);
      return false;
    }
    releaseLine(slot);
    if (needed != 0) slot = static_cast<String255*>(heapAlloc(needed));
  }
  if (!text.empty()) {
    slot->len = static_cast<std::uint8_t>(text.size());
    std::memcpy(slot->data, text.data(), text.size());
  }
  return true;
}

std::string_view peekText(const LineStore& store, std::int32_t n) {
  if (n < 1) return {};
  int i;
  const LineBlock* b = findBlock(store, n, i);
  if (!b || !b->lines[i]) return {};
  const String255* s = b->lines[i];
  return std::string_view(reinterpret_cast<const char*>(s->data), s->len);
}

String255 fetchText(const LineStore& store, std::int32_t n) { return String255(peekText(store, n)); }

std::int32_t lineCount(const LineStore& store) {
  std::int32_t count = 0, base = 0;
  for (const LineBlock* b = &store; b; b = b->next, base += LINES_PER_BLOCK)
    for (int i = LINES_PER_BLOCK - 1; i >= 0; --i)
      if (b->lines[i]) {
        count = base + i + 1;
        break;
      }
  return count;
}

bool insertEmpty(LineStore& store, std::int32_t n) {
  if (n < 1) return false;
  int at;
  LineBlock* target = reachBlock(store, n, at);
  if (!target) return false;
  LineBlock* last = target;
  while (last->next) last = last->next;
  // The line pushed off the end of the chain needs a block of its own.
  if (last->lines[LINES_PER_BLOCK - 1]) {
    last->next = newBlock();
    if (!last->next) return false;
  }
  // Shift every block after the target by one slot, carrying each block's last line
  // into the next block's first slot, from the end backwards.
  String255* carry = nullptr;
  for (LineBlock* b = target; b; b = b->next) {
    const int from = (b == target) ? at : 0;
    String255* out = b->lines[LINES_PER_BLOCK - 1];
    std::memmove(&b->lines[from + 1], &b->lines[from], (LINES_PER_BLOCK - 1 - from) * sizeof(String255*));
    b->lines[from] = (b == target) ? nullptr : carry;
    carry = out;
  }
  return true;
}

void deleteAt(LineStore& store, std::int32_t n) {
  if (n < 1) return;
  int at;
  LineBlock* b = const_cast<LineBlock*>(findBlock(store, n, at));
  if (!b) return;
  releaseLine(b->lines[at]);
  for (int from = at; b; b = b->next, from = 0) {
    std::memmove(&b->lines[from], &b->lines[from + 1], (LINES_PER_BLOCK - 1 - from) * sizeof(String255*));
    if (b->next) {
      b->lines[LINES_PER_BLOCK - 1] = b->next->lines[0];
      b->next->lines[0] = nullptr;
    } else {
      b->lines[LINES_PER_BLOCK - 1] = nullptr;
    }
  }
}

bool storeLine(const String255& text, std::int32_t n, LineEnd kind) {
  if (text.empty()) return storeText(messageStore, n, std::string_view());
  char buf[256];
  const std::size_t len = text.length() < 255 ? text.length() : 254;
  std::memcpy(buf, text.data, len);
  buf[len] = static_cast<char>(kind);
  return storeText(messageStore, n, std::string_view(buf, len + 1));
}

void fetchLine(std::int32_t n, String255& text, LineEnd& kind) {
  std::string_view stored = peekText(messageStore, n);
  kind = hard;
  if (stored.empty()) {
    text.clear();
    return;
  }
  kind = stored.back() == static_cast<char>(soft) ? soft : hard;
  text.assign(stored.substr(0, stored.size() - 1));
}

void setLineEnd(std::int32_t n, LineEnd kind) {
  if (n < 1) return;
  int i;
  const LineBlock* b = findBlock(messageStore, n, i);
  if (!b || !b->lines[i]) return;
  String255* s = b->lines[i];
  s->data[s->len - 1] = kind;
}

bool insertLine(std::int32_t n) {
  const bool ok = insertEmpty(messageStore, n);
  if (n > 1) setLineEnd(n - 1, hard);
  return ok;
}

void deleteLine(std::int32_t n) {
  deleteAt(messageStore, n);
  editor.currentColumn = 1;
  editor.priorLineText = editor.savedLineText;
  editor.priorLineNumber = editor.savedLineNumber;
  editor.savedLineNumber = -1;
}

bool copyToDeleted(std::int32_t n) {
  String255 text;
  LineEnd kind;
  fetchLine(n, text, kind);
  if (!insertEmpty(deletedLines, 1)) return false;
  if (!storeText(deletedLines, 1, text)) return false;
  deleteAt(deletedLines, DELETED_LINES_KEPT + 1);
  return true;
}

void cutLine(std::int32_t n) {
  copyToDeleted(n);
  deleteLine(n);
}

bool undeleteLine(std::int32_t n) {
  if (lineCount(deletedLines) == 0) return false;
  // Without room for the new line the entry would overwrite line n: keep both instead.
  if (!insertLine(n)) return false;
  String255 entry = fetchText(deletedLines, 1);
  deleteAt(deletedLines, 1);
  return storeLine(entry, n, hard);
}
