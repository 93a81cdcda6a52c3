// The message as numbered lines on the editor's heap: a chain of blocks of 40 line
// slots, each non-empty line its own allocation in 16-byte size classes. Three stores
// live for the whole run: the message, the deleted lines (newest first) and the quote
// window's text. Message lines carry their LineEnd as a last byte, with a mark on the
// lines the quote window put there.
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
//
// A line the quote window inserted carries QUOTED_LINE_MARK in its end byte, beside
// the LineEnd, so the spelling check can tell the replied author's words from the
// caller's whatever the quote prefix (none shows nothing). The mark is part of the
// bytes as stored, so undo and redo bring it back with the line; it never reaches a
// saved file, since every reader of a line's end goes through lineEndOf. A line keeps
// its mark while its text stays what was quoted (a visit, a change of its end, a
// split at Enter); once the caller changes the text it is the caller's line and the
// mark goes: it may now hold the caller's own words, and asking about a quoted word
// costs the caller a key where skipping it could let the caller's own typo through.
constexpr std::uint8_t QUOTED_LINE_MARK = 0x10;
// The LineEnd of a message line's bytes as stored (hard for an empty line).
LineEnd lineEndOf(std::string_view stored);
bool lineQuoted(std::int32_t n);
// Line n is marked and holds `text`, its trailing blanks aside (the line editor drops
// them).
bool holdsQuotedText(std::int32_t n, const String255& text);
// Keeps line n's quoted mark when it holds the text already, else stores the line as
// the caller's.
bool storeLine(const String255& text, std::int32_t n, LineEnd kind);
// Stores a line of quoted text, marked; an empty line has no end byte to mark.
bool storeQuotedLine(const String255& text, std::int32_t n, LineEnd kind);
void fetchLine(std::int32_t n, String255& text, LineEnd& kind);
void setLineEnd(std::int32_t n, LineEnd kind);
bool insertLine(std::int32_t n);
void deleteLine(std::int32_t n);
bool copyToDeleted(std::int32_t n);
void cutLine(std::int32_t n);
bool undeleteLine(std::int32_t n);
