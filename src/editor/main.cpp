// penlark: the message editor a BBS starts as a door.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/loop/command_line.h"
#include "editor/loop/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (InfoRequest request = infoRequest(args); request != InfoRequest::none) {
    return std::fputs(infoText(request).c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  return runPenlark(args);
}
