// penlark: the message editor a BBS starts as a door.
#include <string>
#include <vector>

#include "editor/loop/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  runPenlark(args);
}
