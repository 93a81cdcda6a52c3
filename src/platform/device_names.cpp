/*
 * Parses "fd:N" names and looks up the PLKPORTn settings in the process environment, one by number
 * or all of them in a scan for standard input and output.
 */
#include "platform/device_names.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr char PORT_PREFIX[] = "PLKPORT";
constexpr std::size_t PORT_PREFIX_LENGTH = sizeof PORT_PREFIX - 1;
constexpr int MAX_DESCRIPTOR_DIGITS = 9;  // any more could pass what an int holds

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool parseDescriptorName(const char* text, int& fd) {
  if (std::strncmp(text, "fd:", 3) != 0) return false;
  const char* digits = text + 3;
  int n = 0;
  int count = 0;
  for (const char* p = digits; *p; ++p, ++count) {
    // The count is tested before the digit is added, so a tenth digit is refused before n can
    // overflow.
    if (!isDigit(*p) || count == MAX_DESCRIPTOR_DIGITS) return false;
    n = n * 10 + (*p - '0');
  }
  if (count == 0) return false;
  // Written only on success; a refused name leaves the caller's fd as it was.
  fd = n;
  return true;
}

const char* portSetting(int port) {
  std::string name = PORT_PREFIX + std::to_string(port);
  return std::getenv(name.c_str());
}

bool anyPortOnStdio() {
  for (char** e = environ; e && *e; ++e) {
    const char* s = *e;
    if (std::strncmp(s, PORT_PREFIX, PORT_PREFIX_LENGTH) != 0) continue;
    const char* p = s + PORT_PREFIX_LENGTH;
    if (!isDigit(*p)) continue;
    while (isDigit(*p)) ++p;
    // The telnet form carries the caller on standard input and output just the same.
    if (std::strcmp(p, "=stdio") == 0 || std::strcmp(p, "=telnet:stdio") == 0) return true;
  }
  return false;
}
