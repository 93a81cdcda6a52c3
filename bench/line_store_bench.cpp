/*
 * Times the line store's work on a message of MAX_LINES lines and prints each median beside its
 * target. load leaves the message that the later measures page through, fetch, write out and edit,
 * so it has to be measured first. Each measure hands a callable to medianMs and the median to
 * report, whose verdicts lineStoreBench gathers into one bool.
 */
#include "line_store_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/message/edit_history.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"
#include "platform/heap.h"

namespace {

// Odd, so the median is a time that was really measured: index 3 of the 7 sorted ones.
constexpr int RUNS = 7;
constexpr double TARGET_MS = 50.0;  // a whole long message, per operation
constexpr double EDIT_TARGET_MS = 5.0;  // one line opened or removed at the head

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

template <typename F>
double medianMs(F&& step) {
  std::vector<double> times;
  for (int run = 0; run < RUNS; ++run) {
    auto t = std::chrono::steady_clock::now();
    step();
    times.push_back(msSince(t));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void load() {
  // Heap and stores are set up anew in each run, so no run stores over the lines of the one
  // before; this is part of the time measured.
  heapInit(HEAP_DEFAULT_SIZE);
  initLineStores();
  for (int n = 1; n <= MAX_LINES; ++n) {
    String255 text("Line " + std::to_string(n) + " of a long message, with words enough to fill most of it");
    storeLine(text, n, n % 5 == 0 ? hard : soft);
  }
}

bool report(const char* what, double ms, double target) {
  const bool ok = ms < target;
  std::printf("  %-44s %8.3f ms  (target < %.0f ms) %s\n", what, ms, target, ok ? "ok" : "SLOW");
  return ok;
}

// The message cleared as ^K N clears it, then the clear undone: only the undo is timed.
double undoClearMs() {
  startHistory();
  std::vector<double> times;
  for (int run = 0; run < RUNS; ++run) {
    // Each run clears the message that the undo of the run before brought back.
    clearStore(messageStore);
    endUndoStep();
    auto t = std::chrono::steady_clock::now();
    const bool undone = undoStep() == UndoResult::done && lineCount(messageStore) == MAX_LINES;
    // A failed undo counts as 1e9 ms, so it cannot pass for a quick one; with four failures in
    // seven it becomes the median.
    times.push_back(undone ? msSince(t) : 1e9);
  }
  resetHistory();
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

bool lineStoreBench() {
  std::printf("\n7. The line store, %d-line message, median of %d runs\n", MAX_LINES, RUNS);
  bool ok = report("load by storeLine", medianMs(load), TARGET_MS);

  // Results go into a volatile so that the compiler cannot drop the reads being timed.
  volatile std::size_t sink = 0;
  const int rows = 21;
  // &= still evaluates report when ok is already false, so a miss does not hide the figures after
  // it.
  ok &= report("page down through it (21 rows a page)", medianMs([&] {
                 for (int top = 1; top <= MAX_LINES; top += rows)
                   for (int r = 0; r < rows; ++r) sink = sink + peekText(messageStore, top + r).size();
               }), TARGET_MS);
  ok &= report("page up through it", medianMs([&] {
                 for (int top = MAX_LINES - rows + 1; top >= 1; top -= rows)
                   for (int r = 0; r < rows; ++r) sink = sink + peekText(messageStore, top + r).size();
               }), TARGET_MS);
  ok &= report("fetch every line", medianMs([&] {
                 String255 text;
                 LineEnd kind;
                 for (int n = 1; n <= lineCount(messageStore); ++n) {
                   fetchLine(n, text, kind);
                   sink = sink + text.length();
                 }
               }), TARGET_MS);
  std::string out;
  ok &= report("save into a buffer", medianMs([&] {
                 // clear normally keeps the capacity, so only the first run pays for growing the
                 // buffer and the median leaves that out.
                 out.clear();
                 String255 text;
                 LineEnd kind;
                 const std::int32_t count = lineCount(messageStore);
                 for (std::int32_t n = 1; n <= count; ++n) {
                   fetchLine(n, text, kind);
                   trimRight(text);
                   out.append(text.view());
                   out.append(kind == hard ? "\r\n" : " \x8D");
                 }
               }), TARGET_MS);
  // Edits at the head are held to 5 ms, not 50: work that grows with the number of lines behind
  // the edit shows most here.
  ok &= report("open and remove line 1", medianMs([&] {
                 insertLine(1);
                 deleteAt(messageStore, 1);
               }), EDIT_TARGET_MS);
  ok &= report("cut line 1 and undelete it", medianMs([&] {
                 cutLine(1);
                 undeleteLine(1);
               }), EDIT_TARGET_MS);
  ok &= report("undo clearing it (^K N)", undoClearMs(), TARGET_MS);
  return ok;
}
