// How the bytes of a caller's line relate to the editor's characters: plain 8-bit, or
// through telnet, UTF-8 or both. The caller's line passes every byte between the device
// and its buffers through here, so the editor never knows which.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/telnet_filter.h"
#include "platform/utf8_link.h"

enum class LinkCharset : std::uint8_t { Cp437, Utf8, Auto };

struct LinkCodec {
  bool telnet = false;
  bool utf8 = false;
  TelnetFilter telnetFilter;
  Utf8Decoder decoder;
};

// The most bytes linkEncode writes for one character.
constexpr int LINK_ENCODED_MAX = 6;

// Bytes from the device: the caller's characters are appended to `chars`, what the
// telnet client must be answered to `reply`.
void linkDecode(LinkCodec& codec, const std::uint8_t* bytes, std::size_t count, std::string& chars,
                std::string& reply);
// Characters already free of telnet, through the charset alone.
void linkDecodeCharset(LinkCodec& codec, std::string_view bytes, std::string& chars);
// One character for the device; returns the bytes written to out.
int linkEncode(const LinkCodec& codec, std::uint8_t ch, std::uint8_t out[LINK_ENCODED_MAX]);

// A port setting with the telnet prefix ("telnet:fd:3") speaks telnet on the device
// after it; `device` is the setting without the prefix.
bool linkSettingIsTelnet(std::string_view setting, std::string_view& device);
// PLKCHARSET: cp437, utf-8 (or utf8) or auto, in any case. False for anything else.
bool parseLinkCharset(std::string_view text, LinkCharset& charset);

// What carries the caller, as far as it bears on the charset.
enum class LineKind : std::uint8_t {
  serial,      // a serial port with modem lines: a modem caller's terminal
  pty,         // a pty a BBS relays its caller through
  socket,      // a socket, telnet or not
  other,       // a pipe or anything else a BBS hands over
  programMade  // a test's, a fuzzer's or the bench's caller
};

// The charset of a line: PLKCHARSET where it names one (`setting`, null or empty when
// unset), else UTF-8 where the drop file names a UTF-8 terminal, else what the kind of
// line suggests: a caller behind a socket, a pty or a pipe may sit at a UTF-8 terminal
// and is asked; a modem caller's terminal is code page 437, not worth the question's
// wait; a program-made caller has no terminal to ask.
LinkCharset chooseLinkCharset(const char* setting, bool dropFileUtf8, LineKind kind);
