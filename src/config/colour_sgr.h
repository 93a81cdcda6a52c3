// What the colour strings of PENLARK.CFG mean. They are SGR parameter lists read with
// the PC's meaning, where 4 is a blue foreground (the installer's preview and the
// sysop's screen show them so); today's terminals take 4 as underline. On the caller's
// line each string goes as the standard SGR of the attribute it means.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_record.h"

// PC colour number to ANSI colour digit (blue first against red first); its own inverse.
constexpr std::uint8_t PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC text attribute of a colour string, from light grey on black: 1 bright, 4 blue
// foreground, 5 blink, 7 black on light grey, 30-37 and 40-47 the colours.
std::uint8_t colourAttribute(std::string_view text);
// The attribute as SGR parameters every terminal reads alike: "0", then 1 and 5, then
// 7 for black on light grey, else 30-37 and 40-47 where they differ from the defaults.
std::string standardSgr(std::uint8_t attribute);

// The standard SGR of each colour of a record, indexed as colors() (0 unused): parsed
// once, where the configuration is taken, since the refresh changes colour all the time.
using StandardColours = std::array<std::string, 7>;
StandardColours standardColours(const ConfigRecord& record);
