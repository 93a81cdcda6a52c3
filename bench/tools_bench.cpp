/*
 * Writes a text file of 20000 lines, then repeatedly imports it into an empty message and searches
 * that message for text it does not hold. The search depends on the import just before it in the
 * same run. Medians are printed, so one slow run does not decide a figure.
 */
#include "tools_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_state.h"
#include "editor/tools/message_files.h"
#include "editor/tools/search_replace.h"
#include "platform/heap.h"

namespace {

constexpr int FILE_LINES = 20000;
constexpr int RUNS = 5;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; five
// values give index 2, the third smallest, and an even count gives the upper of the middle two.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

void filesAndSearch() {
  char pattern[] = "/tmp/plk-bench-XXXXXX";
  if (!mkdtemp(pattern)) return;
  std::filesystem::path file = std::filesystem::path(pattern) / "LONG.TXT";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < FILE_LINES; ++i)
      out << "Line " << i << " of a long text file,\twith words enough to fill it.\r\n";
  }
  session = SessionState{};
  session.privileged = true;

  std::vector<double> importMs, searchMs;
  std::int32_t imported = 0;
  for (int run = 0; run < RUNS; ++run) {
    // Heap and stores start afresh in every run; otherwise an import would add to the lines of the
    // last.
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    DosTextReader reader;
    if (reader.open(file.string()) != DOS_OK) break;
    std::int32_t after = 0;
    auto t = std::chrono::steady_clock::now();
    importLines(reader, after, FILE_LINES + 1);  // every line of the file, none discarded
    importMs.push_back(msSince(t));
    reader.close();
    imported = after;

    std::int32_t column = 1, line = 1;
    t = std::chrono::steady_clock::now();
    searchFrom(PromptText("no such words"), column, line);
    searchMs.push_back(msSince(t));
  }
  std::filesystem::remove_all(pattern);
  // Empty when the very first open failed; median would then read past the end. Both vectors grow
  // together, so one check covers them.
  if (importMs.empty()) return;

  std::printf("\n6. Files and search (median of %d runs)\n", RUNS);
  std::printf("%-40s %10.2f ms   (target < 1000)\n", ("import of " + std::to_string(imported) + " lines").c_str(),
              median(importMs));
  std::printf("%-40s %10.2f ms   (target < 50)\n", "search finding nothing in them", median(searchMs));
}
