/*
 * Times loading a long quoted message and inserting one of its lines near the head and near the
 * end of a full message, then prints the figures beside their targets. The work goes through the
 * global stores and editor state, so heap, stores and state are set up before anything is timed.
 * The load precedes the quoting, which draws on the loaded message.
 */
#include "quote_bench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/tools/quote_window.h"
#include "platform/heap.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void fillMessage() {
  clearStore(messageStore);
  for (std::int32_t n = 1; n <= MAX_LINES; ++n)
    storeLine(String255("A line of the reply, long enough to look like real text " + std::to_string(n)), n, soft);
}

// Quotes one line with the message cursor on `line`; the worst of a few tries.
double quoteAt(std::int32_t line) {
  double worst = 0;
  for (int i = 0; i < 5; ++i) {
    // Refilled before every try and outside the timed span, so no try meets the line inserted by
    // the one before.
    fillMessage();
    editor.currentLine = line;
    editor.topLine = line > 10 ? line - 10 : 1;
    Clock::time_point t = Clock::now();
    insertQuotedLine(quote.quoteCurrentLine);
    double ms = millisSince(t);
    if (ms > worst) worst = ms;
  }
  return worst;
}

}  // namespace

void quoteBench() {
  heapInit(HEAP_DEFAULT_SIZE);
  initLineStores();
  editor = EditorState();
  quote = QuoteState();

  char name[] = "/tmp/plk-quote-bench-XXXXXX";
  if (!mkdtemp(name)) return;
  const std::filesystem::path dir = name;
  const std::filesystem::path old = std::filesystem::current_path();
  {
    std::ofstream out(dir / "MSGTMP", std::ios::binary);
    for (int n = 1; n <= MAX_LINES; ++n) out << "> quoted line " << n << " of the message being answered\r\n";
  }
  // loadQuote takes no path, so the scratch directory has to be the current one; the old one is
  // restored before the scratch directory is deleted.
  std::filesystem::current_path(dir);
  Clock::time_point t = Clock::now();
  bool loaded = loadQuote();
  double load = millisSince(t);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);

  quote.quoteCurrentLine = 100;
  double head = quoteAt(1);
  double tail = quoteAt(19990);
  std::printf("\n5. The quote window with %d lines each side\n", MAX_LINES);
  std::printf("%-40s %10.2f ms   (target < 1000)%s\n", "loading MSGTMP.", load, loaded ? "" : " (failed)");
  std::printf("%-40s %10.2f ms   (target < 50)\n", "quoting a line at message line 1", head);
  std::printf("%-40s %10.2f ms   (target < 50)\n", "quoting a line at message line 19990", tail);
  resetQuote();
  clearStore(messageStore);
}
