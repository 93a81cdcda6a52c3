// The message as numbered lines on the editor's heap: a chain of blocks of 40 line
// slots, each non-empty line its own allocation in 16-byte size classes. Three stores
// live for the whole run: the message, the deleted lines (newest first) and the quote
// window's text. Message lines carry their LineEnd as a last byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/message/editor_state.h"
#include "platform/pstring.h"

constexpr int LINES_PER_BLOCK = 40;
constexpr int DELETED_LINES_KEPT = 29;

// A slot points to an allocation of (length OR 15) + 1 bytes: the length byte and the
// text. Null is an empty line.
struct LineBlock {
  LineBlock* next;
  std::uint8_t* lines[LINES_PER_BLOCK];
};

struct LineStore;

// Told of each change to a store just before it is made (an insertion just after),
// with the line's bytes as stored: what the line held, or the whole store before a
// clear. Lines past the end and stores that do not change are never told of.
class LineStoreObserver {
 public:
  virtual void lineChanging(std::int32_t n, std::string_view held) = 0;
  virtual void lineInserted(std::int32_t n) = 0;
  virtual void lineDeleting(std::int32_t n, std::string_view held) = 0;
  virtual void storeClearing(const LineStore& store) = 0;

 protected:
  ~LineStoreObserver() = default;
};

// A store is its first block. Blocks never move or go away before clearStore, so the
// store remembers the last block a lookup reached and the next lookup further down
// starts there: reading a message line by line does not walk the chain every time.
// It also keeps its line count until the next change, since callers loop "while n <=
// lineCount".
struct LineStore : LineBlock {
  mutable LineBlock* finger;
  mutable std::int32_t fingerIndex;  // position of finger along the chain, from 0
  mutable std::int32_t knownCount;   // -1 until counted again
  // Kept across clears: only a reset of the whole message layer drops it.
  LineStoreObserver* observer = nullptr;
};

extern LineStore messageStore;
extern LineStore deletedLines;
extern LineStore quoteStore;

// Constructs the three stores in start-up order: quoteStore, messageStore, deletedLines.
// Also what a test does after heapInit: the old lines are gone with the old arena.
void initLineStores();

// Bytes a line of this length takes on the heap (0 for an empty line).
inline std::size_t lineAllocationSize(std::size_t length) { return length == 0 ? 0 : (length | 15) + 1; }

void initStore(LineStore& store);
void clearStore(LineStore& store);
// Text beyond 255 bytes is cut. False only for lack of memory; line n is then empty.
bool storeText(LineStore& store, std::int32_t n, std::string_view text);
template <std::size_t M>
bool storeText(LineStore& store, std::int32_t n, const PString<M>& text) {
  return storeText(store, n, text.view());
}
String255 fetchText(const LineStore& store, std::int32_t n);
// Line n as stored (with its LineEnd byte in messageStore); empty past the end. Valid
// until the store next changes.
std::string_view peekText(const LineStore& store, std::int32_t n);
// Number of the last non-empty line; 0 for an empty store.
std::int32_t lineCount(const LineStore& store);
// False, with the store unchanged, when a needed block cannot be allocated.
bool insertEmpty(LineStore& store, std::int32_t n);
void deleteAt(LineStore& store, std::int32_t n);

// Message operations on messageStore.
bool storeLine(const String255& text, std::int32_t n, LineEnd kind);
void fetchLine(std::int32_t n, String255& text, LineEnd& kind);
void setLineEnd(std::int32_t n, LineEnd kind);
bool insertLine(std::int32_t n);
void deleteLine(std::int32_t n);
bool copyToDeleted(std::int32_t n);
void cutLine(std::int32_t n);
bool undeleteLine(std::int32_t n);
