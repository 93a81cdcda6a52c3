// Writes PENLARK.CFG with the factory defaults, for the demonstration and the tests.
#include <cstdio>

#include "config/config_file.h"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "PENLARK.CFG";
  DosError e = writeConfigFile(path, defaultConfig);
  if (e != DOS_OK) {
    (void)std::fprintf(stderr, "%s: cannot write (DOS error %u)\n", path, unsigned(e));  // the exit code tells it too
    return 1;
  }
  return 0;
}
