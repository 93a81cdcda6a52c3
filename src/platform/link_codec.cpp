/*
 * Converts between the bytes on a caller's line and the editor's characters, and works out which
 * charset a line starts with. Incoming bytes lose their telnet layer before the charset is
 * applied; outgoing characters take the charset first and telnet last. The codec keeps its filter
 * and decoder state from one call to the next, so each line needs its own codec, fed in order of
 * arrival.
 */
#include "platform/link_codec.h"

#include <cctype>

void linkDecodeCharset(LinkCodec& codec, std::string_view bytes, std::string& chars) {
  if (!codec.utf8 && !codec.decoder.nearestAscii) {
    chars.append(bytes);
    return;
  }
  if (!codec.utf8) {
    // An 8-bit caller's high characters on a board that keeps to ASCII: its letters
    // arrive without their accents rather than not at all.
    for (char c : bytes) cp437ToNearestAscii(static_cast<std::uint8_t>(c), chars);
    return;
  }
  for (char c : bytes) utf8LinkDecode(codec.decoder, static_cast<std::uint8_t>(c), chars);
}

void linkDecode(LinkCodec& codec, const std::uint8_t* bytes, std::size_t count, std::string& chars,
                std::string& reply) {
  if (!codec.telnet) {
    linkDecodeCharset(codec, std::string_view(reinterpret_cast<const char*>(bytes), count), chars);
    return;
  }
  // The payload of the whole read is gathered first, so a telnet command between two bytes of a
  // UTF-8 character does not reach the charset decoder.
  std::string data;
  for (std::size_t i = 0; i < count; ++i) telnetReceive(codec.telnetFilter, bytes[i], data, reply);
  linkDecodeCharset(codec, data, chars);
}

int linkEncode(const LinkCodec& codec, std::uint8_t ch, std::uint8_t out[LINK_ENCODED_MAX]) {
  std::uint8_t encoded[3];
  int n = 1;
  encoded[0] = ch;
  if (codec.utf8) n = utf8LinkEncode(ch, encoded);
  if (!codec.telnet) {
    for (int i = 0; i < n; ++i) out[i] = encoded[i];
    return n;
  }
  // Telnet can double a byte, so three UTF-8 bytes need up to six, which is LINK_ENCODED_MAX.
  int written = 0;
  for (int i = 0; i < n; ++i) written += telnetEncode(encoded[i], out + written);
  return written;
}

bool linkSettingIsTelnet(std::string_view setting, std::string_view& device) {
  constexpr std::string_view PREFIX = "telnet:";
  // Set before the test, so a setting without the prefix comes back whole. The match is
  // case-sensitive.
  device = setting;
  if (setting.substr(0, PREFIX.size()) != PREFIX) return false;
  device = setting.substr(PREFIX.size());
  return true;
}

bool parseLinkCharset(std::string_view text, LinkCharset& charset) {
  std::string lower;
  // The cast keeps bytes above 7Fh from reaching tolower as negative values, which is undefined.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "cp437") {
    charset = LinkCharset::Cp437;
  } else if (lower == "utf-8" || lower == "utf8") {
    charset = LinkCharset::Utf8;
  } else if (lower == "auto") {
    charset = LinkCharset::Auto;
  } else {
    return false;
  }
  return true;
}

LinkCharset chooseLinkCharset(const char* setting, bool dropFileUtf8, LineKind kind) {
  LinkCharset charset = LinkCharset::Cp437;
  // An unknown name such as "latin1" counts as unset and falls through to the drop file.
  if (setting && *setting && parseLinkCharset(setting, charset)) return charset;
  if (dropFileUtf8) return LinkCharset::Utf8;
  switch (kind) {
    case LineKind::serial:
    case LineKind::programMade: return LinkCharset::Cp437;
    case LineKind::pty:
    case LineKind::socket:
    case LineKind::other: return LinkCharset::Auto;
  }
  return LinkCharset::Cp437;
}
