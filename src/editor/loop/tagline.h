// A tagline at the end of a saved message, for the BBSes that name a file the editor may
// write one to (MSGINF's seventh line). The sysop ships the list (PENLARK.TAG among the
// program files, one tagline a line) and turns the taglines on; otherwise the BBS's file
// is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/message/bbs_message.h"

constexpr char TAGLINE_LIST[] = "PENLARK.TAG";
// The configuration's tagline switch (its byte 433): 0 off, the factory value.
constexpr std::uint8_t TAGLINES_ON = 1;
constexpr std::size_t TAGLINE_MAX = 76;

// One of the list's non-empty lines, picked by `pick`; empty when it has none.
std::string pickTagline(std::string_view list, std::uint64_t pick);

// Writes a tagline to the BBS's tagline file (whole, in the message file's charset)
// when taglines are on, the BBS names a file and the list has a line. Whatever goes
// wrong costs the caller nothing: the message is saved already.
void writeTagline(const BbsMessage& message, bool enabled);
