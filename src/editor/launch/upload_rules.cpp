/*
 * Decides, from plain values alone, who may upload, what command line the receiver gets, whether
 * the received file fits and whether its text counts as UTF-8. The first two answers are needed
 * before the transfer program runs, the others once it has left a file. Text should have passed
 * isUtf8Text before uploadTextToCodePage gets it.
 */
#include "editor/launch/upload_rules.h"

#include <string>

#include "editor/message/editor_state.h"
#include "platform/utf8_link.h"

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
      // Moves on by one character, not past the pair: in "**F" the first asterisk stays and the
      // second still begins a placeholder.
      default: continue;
    }
    line.erase(i, 2);
    line.insert(i, value);
  }
  return line;
}

bool uploadFits(std::int64_t fileSize, std::size_t heapFree) {
  constexpr std::int64_t MESSAGE_BYTES = static_cast<std::int64_t>(MAX_LINES) * (LINE_WIDTH + 2);
  // A negative size passes the first comparison, but the unsigned cast makes it huge and the
  // second refuses it.
  return fileSize <= MESSAGE_BYTES && static_cast<std::uint64_t>(fileSize) <= heapFree;
}

bool isUtf8Text(std::string_view bytes) {
  struct Lead {
    int continuations;
    std::uint8_t bits;   // of the lead byte that belong to the character
    char32_t lowest;     // below it the form is overlong
  };
  bool beyondAscii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only begin overlong forms, and F5 and up only values past 10FFFF, so they
    // get no continuations, like a stray 80 to BF.
    const Lead lead = b >= 0xC2 && b <= 0xDF   ? Lead{1, 0x1F, 0x80}
                      : b >= 0xE0 && b <= 0xEF ? Lead{2, 0x0F, 0x800}
                      : b >= 0xF0 && b <= 0xF4 ? Lead{3, 0x07, 0x10000}
                                               : Lead{0, 0, 0};
    const auto length = static_cast<std::size_t>(lead.continuations) + 1;
    if (lead.continuations == 0 || bytes.size() - i < length) return false;
    char32_t cp = b & lead.bits;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // ED A0 80 gets this far with well-placed bits but decodes to D800, a surrogate.
    if (cp < lead.lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    beyondAscii = true;
    i += length;
  }
  return beyondAscii;
}

std::string uploadTextToCodePage(std::string_view utf8, bool highCharacters) {
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  if (utf8.starts_with(BYTE_ORDER_MARK)) utf8.remove_prefix(BYTE_ORDER_MARK.size());
  return highCharacters ? utf8TextToCp437(utf8) : utf8TextToNearestAscii(utf8);
}
