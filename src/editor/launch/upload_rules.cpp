#include "editor/launch/upload_rules.h"

#include <string>

bool uploadPermitted(std::uint8_t permission, bool privileged) {
  return permission == 0 || (permission == 1 && privileged);
}

String255 expandPlaceholders(std::string_view commandLine, std::string_view fileName,
                             std::int32_t port, std::int32_t baudRate) {
  String255 line(commandLine);
  // Scanning goes on right after the asterisk, so it also walks through a value just
  // put in; none of the values holds an asterisk.
  for (std::size_t i = 1; i < line.length(); ++i) {
    if (line.at(i) != '*') continue;
    std::string value;
    switch (line.at(i + 1)) {
      case 'F': case 'f': value = fileName; break;
      case 'S': case 's': value = std::to_string(baudRate); break;
      case 'P': case 'p': value = std::to_string(port); break;
      default: continue;
    }
    line.erase(i, 2);
    line.insert(i, value);
  }
  return line;
}
