#include "editor/message/edit_history.h"

#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "platform/heap.h"

namespace {

// What undoes one change: line n gets these bytes back; the line inserted at n goes;
// the line deleted at n comes back with these bytes; the store gets back the lines of
// the clear (each a length byte and its bytes, from line 1).
enum class Inverse : std::uint8_t { restore, remove, reinsert, refill };

struct Record {
  Inverse inverse;
  std::int32_t line;
  std::string bytes;
};

struct Cursor {
  std::int32_t line = 1;
  std::int32_t column = 1;
};

Cursor editorCursor() { return Cursor{editor.currentLine, editor.currentColumn}; }

std::size_t costOf(const Record& r) { return sizeof(Record) + r.bytes.size(); }

struct Step {
  std::vector<Record> records;
  Cursor before, after;
  std::size_t bytes = 0;

  void add(Record r) {
    bytes += costOf(r);
    records.push_back(std::move(r));
  }
};

// The store's lines as a refill record keeps them.
std::string packedLines(const LineStore& store) {
  std::string packed;
  const std::int32_t count = lineCount(store);
  packed.reserve(static_cast<std::size_t>(count) * 48);
  for (std::int32_t n = 1; n <= count; ++n) {
    const std::string_view line = peekText(store, n);
    packed += static_cast<char>(line.size());
    packed += line;
  }
  return packed;
}

class History final : public LineStoreObserver {
 public:
  void start() {
    clear();
    messageStore.observer = this;
  }

  void reset() {
    clear();
    cap_ = HISTORY_CAP_BYTES;
    if (messageStore.observer == this) messageStore.observer = nullptr;
  }

  void setCap(std::size_t bytes) { cap_ = bytes; }
  std::size_t bytes() const { return bytes_; }

  void lineChanging(std::int32_t n, std::string_view held) override {
    record(Inverse::restore, n, held);
  }
  void lineInserted(std::int32_t n) override { record(Inverse::remove, n, {}); }
  void lineDeleting(std::int32_t n, std::string_view held) override {
    record(Inverse::reinsert, n, held);
  }
  void storeClearing(const LineStore& store) override { recordClear(store); }

  void endStep() {
    kind_ = 0;
    noted_ = false;
    discarding_ = false;
    if (open_.records.empty()) return;
    open_.after = editorCursor();
    try {
      undo_.push_back(std::move(open_));
    } catch (const std::bad_alloc&) {
      clear();  // the next step is kept again
    }
    open_ = Step{};
    dropOldest();
  }

  void noteCursor() {
    if (!open_.records.empty()) return;
    note_ = editorCursor();
    noted_ = true;
  }

  std::uint8_t kind() const { return kind_; }
  void setKind(std::uint8_t kind) { kind_ = kind; }

  // Undo plays the last undo step and keeps what that did as a redo step; redo the
  // other way round.
  UndoResult play(bool redo) {
    endStep();
    std::deque<Step>& from = redo ? redo_ : undo_;
    std::deque<Step>& to = redo ? undo_ : redo_;
    if (from.empty()) return UndoResult::nothing;
    Step& step = from.back();
    if (!roomFor(step)) return UndoResult::noMemory;

    Step done;
    done.before = step.before;
    done.after = step.after;
    gathered_ = &done;
    const bool stored = replay(step);
    gathered_ = nullptr;
    const Cursor cursor = redo ? step.after : step.before;
    editor.currentLine = cursor.line;
    editor.currentColumn = cursor.column;
    if (!stored || lost_) {
      // Part of the step could not be played: what is left would no longer fit the text.
      clear();
      return UndoResult::noMemory;
    }
    bytes_ -= step.bytes;
    from.pop_back();
    try {
      to.push_back(std::move(done));
      bytes_ += to.back().bytes;
    } catch (const std::bad_alloc&) {
      clear();
    }
    dropOldest();
    return UndoResult::done;
  }

 private:
  bool gathering() const { return gathered_ != nullptr; }

  void record(Inverse inverse, std::int32_t n, std::string_view bytes) {
    if (refilling_) return;
    try {
      if (gathering()) {
        gathered_->add(Record{inverse, n, std::string(bytes)});
        return;
      }
      if (discarding_) return;
      if (open_.records.empty()) {
        open_.before = noted_ ? note_ : editorCursor();
        // A new change: what was undone can no longer be done again.
        for (const Step& s : redo_) bytes_ -= s.bytes;
        redo_.clear();
      }
      Record r{inverse, n, std::string(bytes)};
      bytes_ += costOf(r);
      open_.add(std::move(r));
    } catch (const std::bad_alloc&) {
      giveUp();
      return;
    }
    if (open_.bytes > cap_) {
      // Not even this step alone fits: it cannot be undone, nor can anything before it.
      giveUp();
      return;
    }
    dropOldest();
  }

  void recordClear(const LineStore& store) {
    if (refilling_ || (discarding_ && !gathering())) return;
    try {
      record(Inverse::refill, 0, packedLines(store));
    } catch (const std::bad_alloc&) {
      giveUp();
    }
  }

  void dropOldest() {
    while (bytes_ > cap_ && !undo_.empty()) {
      bytes_ -= undo_.front().bytes;
      undo_.pop_front();
    }
  }

  // The history is emptied and the rest of the step being gathered is let go.
  void giveUp() {
    if (gathering()) {
      lost_ = true;
      return;
    }
    clear();
    discarding_ = true;
  }

  void clear() {
    undo_.clear();
    redo_.clear();
    open_ = Step{};
    bytes_ = 0;
    noted_ = false;
    discarding_ = false;
    lost_ = false;
    kind_ = 0;
  }

  // Whether the editor's heap holds what playing the step stores, beside its reserve;
  // a line that shrinks or goes gives its room back, which is not counted.
  static bool roomFor(const Step& step) {
    std::size_t needed = static_cast<std::size_t>(NO_MEMORY_RESERVE);
    std::size_t newLines = 0;
    for (const Record& r : step.records) {
      switch (r.inverse) {
        case Inverse::restore: {
          const std::size_t now = lineAllocationSize(peekText(messageStore, r.line).size());
          const std::size_t then = lineAllocationSize(r.bytes.size());
          if (then > now) needed += then - now;
          break;
        }
        case Inverse::reinsert:
          needed += lineAllocationSize(r.bytes.size());
          ++newLines;
          break;
        case Inverse::refill:
          for (std::size_t at = 0; at < r.bytes.size(); at += 1 + static_cast<std::uint8_t>(r.bytes[at])) {
            needed += lineAllocationSize(static_cast<std::uint8_t>(r.bytes[at]));
            ++newLines;
          }
          break;
        case Inverse::remove:
          break;
      }
    }
    needed += (newLines / LINES_PER_BLOCK + 1) * sizeof(LineBlock);
    return heapTotalFree() >= needed;
  }

  bool replay(const Step& step) {
    bool stored = true;
    for (auto r = step.records.rbegin(); r != step.records.rend(); ++r) {
      switch (r->inverse) {
        case Inverse::restore:
          stored = storeText(messageStore, r->line, r->bytes) && stored;
          break;
        case Inverse::remove:
          deleteAt(messageStore, r->line);
          break;
        case Inverse::reinsert:
          stored = insertEmpty(messageStore, r->line) && stored;
          stored = storeText(messageStore, r->line, r->bytes) && stored;
          break;
        case Inverse::refill:
          stored = refill(r->bytes) && stored;
          break;
      }
    }
    return stored;
  }

  // The store was emptied by a clear, and everything after it has been undone: the
  // clear is recorded again for the way back (even of an empty store, which a clear
  // does not report), and the lines go back in order, which the store's finger makes
  // one short walk each.
  bool refill(const std::string& packed) {
    recordClear(messageStore);
    refilling_ = true;
    clearStore(messageStore);
    bool stored = true;
    std::int32_t n = 1;
    for (std::size_t at = 0; at < packed.size(); ++n) {
      const std::size_t length = static_cast<std::uint8_t>(packed[at]);
      stored = storeText(messageStore, n, std::string_view(packed).substr(at + 1, length)) && stored;
      at += 1 + length;
    }
    refilling_ = false;
    return stored;
  }

  std::deque<Step> undo_, redo_;
  Step open_;
  Step* gathered_ = nullptr;  // while a step is played: what the playing does
  std::size_t bytes_ = 0;     // of every step kept, the open one included
  std::size_t cap_ = HISTORY_CAP_BYTES;
  Cursor note_;
  bool noted_ = false;
  bool discarding_ = false;  // the open step was given up until its end
  bool refilling_ = false;
  bool lost_ = false;        // a step being played could not be gathered whole
  std::uint8_t kind_ = 0;
};

History history;

}  // namespace

void startHistory() { history.start(); }
void resetHistory() { history.reset(); }
void setHistoryCap(std::size_t bytes) { history.setCap(bytes); }
std::size_t historyBytes() { return history.bytes(); }
void endUndoStep() { history.endStep(); }
void noteStepCursor() { history.noteCursor(); }
std::uint8_t gatheringKind() { return history.kind(); }
void setGatheringKind(std::uint8_t kind) { history.setKind(kind); }
UndoResult undoStep() { return history.play(false); }
UndoResult redoStep() { return history.play(true); }
