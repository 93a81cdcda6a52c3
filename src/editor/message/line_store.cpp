#include "editor/message/line_store.h"

#include <cstring>

#include "platform/heap.h"

LineStore messageStore;
LineStore deletedLines;
LineStore quoteStore;

namespace {

constexpr std::size_t SLOT_BYTES = sizeof(std::uint8_t*);

void initBlock(LineBlock& block) {
  block.next = nullptr;
  for (auto& slot : block.lines) slot = nullptr;
}

LineBlock* newBlock() {
  auto* block = static_cast<LineBlock*>(heapAlloc(sizeof(LineBlock)));
  if (block) initBlock(*block);
  return block;
}

std::size_t allocationOf(const std::uint8_t* line) { return line ? lineAllocationSize(line[0]) : 0; }

void releaseLine(std::uint8_t*& slot) {
  if (slot) heapFree(slot, allocationOf(slot));
  slot = nullptr;
}

// Empty lines all read as this one string; its data is never null, so copying it is
// always defined.
constexpr char EMPTY_LINE[1] = "";
constexpr std::string_view EMPTY_TEXT(EMPTY_LINE);

std::string_view viewOf(const std::uint8_t* line) {
  if (!line) return EMPTY_TEXT;
  return std::string_view(reinterpret_cast<const char*>(line + 1), line[0]);
}

// The block at chain position index (from 0), or null when the chain is shorter; with
// grow set, missing blocks are added (null when one cannot be allocated, keeping the
// ones already added, which are empty).
LineBlock* blockAt(const LineStore& store, std::int32_t index, bool grow) {
  LineBlock* block = const_cast<LineStore*>(&store);
  std::int32_t at = 0;
  if (store.finger && store.fingerIndex <= index) {
    block = store.finger;
    at = store.fingerIndex;
  }
  while (at < index) {
    if (!block->next) {
      if (!grow) return nullptr;
      block->next = newBlock();
      if (!block->next) return nullptr;
    }
    block = block->next;
    ++at;
  }
  store.finger = block;
  store.fingerIndex = at;
  return block;
}

std::int32_t blockIndex(std::int32_t n) { return (n - 1) / LINES_PER_BLOCK; }
int slotIndex(std::int32_t n) { return (n - 1) % LINES_PER_BLOCK; }

const std::uint8_t* lineAt(const LineStore& store, std::int32_t n) {
  if (n < 1) return nullptr;
  const LineBlock* block = blockAt(store, blockIndex(n), false);
  return block ? block->lines[slotIndex(n)] : nullptr;
}

}  // namespace

void initLineStores() {
  initStore(quoteStore);
  initStore(messageStore);
  initStore(deletedLines);
}

void initStore(LineStore& store) {
  initBlock(store);
  store.finger = nullptr;
  store.fingerIndex = 0;
  store.knownCount = 0;
}

void clearStore(LineStore& store) {
  if (store.observer && lineCount(store) > 0) store.observer->storeClearing(store);
  for (auto& slot : store.lines) releaseLine(slot);
  LineBlock* block = store.next;
  while (block) {
    LineBlock* next = block->next;
    for (auto& slot : block->lines) releaseLine(slot);
    heapFree(block, sizeof(LineBlock));
    block = next;
  }
  initStore(store);
}

bool storeText(LineStore& store, std::int32_t n, std::string_view text) {
  if (n < 1) return false;
  if (text.size() > 255) text = text.substr(0, 255);
  if (store.observer) {
    const std::string_view held = peekText(store, n);
    if (held != text) store.observer->lineChanging(n, held);
  }
  store.knownCount = -1;
  LineBlock* block = blockAt(store, blockIndex(n), true);
  if (!block) return false;
  std::uint8_t*& slot = block->lines[slotIndex(n)];

  const std::size_t needed = lineAllocationSize(text.size());
  const std::size_t current = allocationOf(slot);
  // A line that still fits its size class is rewritten in place, whatever memory is
  // left; otherwise the old allocation goes first, so its room counts for the new one.
  if (needed != current) {
    releaseLine(slot);
    if (needed != 0) {
      slot = static_cast<std::uint8_t*>(heapAlloc(needed));
      if (!slot) return false;
    }
  }
  if (slot) {
    slot[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
  }
  return true;
}

String255 fetchText(const LineStore& store, std::int32_t n) { return String255(viewOf(lineAt(store, n))); }

std::string_view peekText(const LineStore& store, std::int32_t n) { return viewOf(lineAt(store, n)); }

std::int32_t lineCount(const LineStore& store) {
  if (store.knownCount >= 0) return store.knownCount;
  // The number of the last occupied slot along the chain; a full block answers at once.
  std::int32_t count = 0;
  std::int32_t base = 0;
  for (const LineBlock* block = &store; block; block = block->next, base += LINES_PER_BLOCK) {
    for (int i = LINES_PER_BLOCK - 1; i >= 0; --i) {
      if (block->lines[i]) {
        count = base + i + 1;
        break;
      }
    }
  }
  store.knownCount = count;
  return count;
}

bool insertEmpty(LineStore& store, std::int32_t n) {
  if (n < 1) return false;
  store.knownCount = -1;
  LineBlock* first = blockAt(store, blockIndex(n), true);
  if (!first) return false;
  // The one allocation the shift may need comes first, so a failure changes nothing.
  LineBlock* last = first;
  while (last->next) last = last->next;
  if (last->lines[LINES_PER_BLOCK - 1]) {
    last->next = newBlock();
    if (!last->next) return false;
  }
  // Each block passes its last slot on to the next block's first.
  std::uint8_t* carry = nullptr;
  int from = slotIndex(n);
  for (LineBlock* block = first; block; block = block->next, from = 0) {
    std::uint8_t* out = block->lines[LINES_PER_BLOCK - 1];
    std::memmove(&block->lines[from + 1], &block->lines[from], (LINES_PER_BLOCK - 1 - from) * SLOT_BYTES);
    block->lines[from] = carry;
    carry = out;
  }
  if (store.observer && n < lineCount(store)) store.observer->lineInserted(n);
  return true;
}

void deleteAt(LineStore& store, std::int32_t n) {
  if (n < 1) return;
  if (store.observer && n <= lineCount(store)) store.observer->lineDeleting(n, peekText(store, n));
  store.knownCount = -1;
  LineBlock* first = blockAt(store, blockIndex(n), false);
  if (!first) return;
  int from = slotIndex(n);
  releaseLine(first->lines[from]);
  for (LineBlock* block = first; block; block = block->next, from = 0) {
    std::memmove(&block->lines[from], &block->lines[from + 1], (LINES_PER_BLOCK - 1 - from) * SLOT_BYTES);
    block->lines[LINES_PER_BLOCK - 1] = block->next ? block->next->lines[0] : nullptr;
  }
}

namespace {

bool storeMarked(const String255& text, std::int32_t n, LineEnd kind, bool quoted) {
  if (text.empty()) return storeText(messageStore, n, EMPTY_TEXT);
  // The LineEnd byte must survive: a 255-byte text gives up its last byte for it.
  std::uint8_t stored[256];
  const std::size_t length = text.length() < 255 ? text.length() : 254;
  std::memcpy(stored, text.data, length);
  stored[length] = static_cast<std::uint8_t>(kind | (quoted ? QUOTED_LINE_MARK : 0));
  return storeText(messageStore, n, std::string_view(reinterpret_cast<const char*>(stored), length + 1));
}

}  // namespace

LineEnd lineEndOf(std::string_view stored) {
  if (stored.empty()) return hard;
  const std::uint8_t end = static_cast<std::uint8_t>(stored.back()) & ~QUOTED_LINE_MARK;
  return end == soft || end == forced ? static_cast<LineEnd>(end) : hard;
}

bool lineQuoted(std::int32_t n) {
  const std::string_view stored = peekText(messageStore, n);
  return !stored.empty() && (static_cast<std::uint8_t>(stored.back()) & QUOTED_LINE_MARK) != 0;
}

bool holdsQuotedText(std::int32_t n, const String255& text) {
  if (!lineQuoted(n)) return false;
  std::string_view held = peekText(messageStore, n);
  held.remove_suffix(1);
  const std::string_view given = text.view();
  if (held.substr(0, given.size()) != given) return false;
  return held.find_first_not_of(' ', given.size()) == std::string_view::npos;
}

bool storeLine(const String255& text, std::int32_t n, LineEnd kind) {
  return storeMarked(text, n, kind, holdsQuotedText(n, text));
}

bool storeQuotedLine(const String255& text, std::int32_t n, LineEnd kind) { return storeMarked(text, n, kind, true); }

void fetchLine(std::int32_t n, String255& text, LineEnd& kind) {
  const std::string_view stored = peekText(messageStore, n);
  kind = lineEndOf(stored);
  if (stored.empty()) {
    text.clear();
    return;
  }
  text.assign(stored.substr(0, stored.size() - 1));
}

void setLineEnd(std::int32_t n, LineEnd kind) {
  if (n < 1) return;
  LineBlock* block = blockAt(messageStore, blockIndex(n), false);
  if (!block) return;
  std::uint8_t* line = block->lines[slotIndex(n)];
  if (!line) return;
  const auto end = static_cast<std::uint8_t>(kind | (line[line[0]] & QUOTED_LINE_MARK));
  if (line[line[0]] == end) return;
  if (messageStore.observer) messageStore.observer->lineChanging(n, viewOf(line));
  line[line[0]] = end;
}

bool insertLine(std::int32_t n) {
  const bool inserted = insertEmpty(messageStore, n);
  if (n > 1) setLineEnd(n - 1, hard);
  return inserted;
}

void deleteLine(std::int32_t n) {
  // The last line of a paragraph takes the paragraph's end with it to the line above;
  // otherwise that line stays wrapped and the saved message runs the paragraph into
  // the next one.
  String255 text;
  LineEnd kind;
  fetchLine(n, text, kind);
  deleteAt(messageStore, n);
  if (kind == hard && n > 1) setLineEnd(n - 1, hard);
  editor.currentColumn = 1;
  editor.savedLineNumber = -1;
}

bool copyToDeleted(std::int32_t n) {
  String255 text;
  LineEnd kind;
  fetchLine(n, text, kind);
  if (!insertEmpty(deletedLines, 1)) return false;
  const bool stored = storeText(deletedLines, 1, text);
  // The oldest entry goes even when the text could not be kept, so no more than
  // DELETED_LINES_KEPT entries ever stay.
  deleteAt(deletedLines, DELETED_LINES_KEPT + 1);
  return stored;
}

void cutLine(std::int32_t n) {
  copyToDeleted(n);
  deleteLine(n);
}

bool undeleteLine(std::int32_t n) {
  if (lineCount(deletedLines) == 0) return false;
  // When no line could be opened, line n is still the caller's: nothing may land on it.
  if (!insertLine(n)) return false;
  const String255 entry = fetchText(deletedLines, 1);
  // The entry leaves the deleted lines only once it is back in the message.
  if (!storeLine(entry, n, hard)) return false;
  deleteAt(deletedLines, 1);
  return true;
}
