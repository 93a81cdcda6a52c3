// penlark_bench: each subsystem's timings against its targets; exit code 1 when one
// is missed.
#include <cstdio>

#include "line_store_bench.h"

int main() {
  bool ok = lineStoreBench();
  std::printf(ok ? "all targets met\n" : "targets missed\n");
  return ok ? 0 : 1;
}
