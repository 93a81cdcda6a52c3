// The PC keyboard's scan codes: what follows byte 0 for an extended key, as the BIOS
// gives it and as the editor's key map and the installer's toolkit read it.
#pragma once

#include <cstdint>

namespace scan {

constexpr std::uint8_t CTRL_2 = 0x03;  // Ctrl-Space on a terminal: NUL
constexpr std::uint8_t SHIFT_TAB = 0x0F;
// Alt with a letter: the code of the letter's key, by the keyboard's rows.
constexpr std::uint8_t ALT_Q = 0x10, ALT_W = 0x11, ALT_E = 0x12, ALT_R = 0x13, ALT_T = 0x14, ALT_Y = 0x15,
                       ALT_U = 0x16, ALT_I = 0x17, ALT_O = 0x18, ALT_P = 0x19;
constexpr std::uint8_t ALT_LEFT_BRACKET = 0x1A;
constexpr std::uint8_t ALT_A = 0x1E, ALT_S = 0x1F, ALT_D = 0x20, ALT_F = 0x21, ALT_G = 0x22, ALT_H = 0x23,
                       ALT_J = 0x24, ALT_K = 0x25, ALT_L = 0x26;
constexpr std::uint8_t ALT_Z = 0x2C, ALT_X = 0x2D, ALT_C = 0x2E, ALT_V = 0x2F, ALT_B = 0x30, ALT_N = 0x31,
                       ALT_M = 0x32;
// F1 to F10 run on: F1 + n - 1 is Fn. So do their Shift, Ctrl and Alt forms.
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F10 = 0x44;
constexpr std::uint8_t HOME = 0x47, UP = 0x48, PAGE_UP = 0x49, LEFT = 0x4B, RIGHT = 0x4D, END = 0x4F,
                       DOWN = 0x50, PAGE_DOWN = 0x51, INSERT = 0x52, DELETE = 0x53;
constexpr std::uint8_t SHIFT_F1 = 0x54, CTRL_F1 = 0x5E, ALT_F1 = 0x68;
constexpr std::uint8_t CTRL_LEFT = 0x73, CTRL_RIGHT = 0x74, CTRL_END = 0x75, CTRL_PAGE_DOWN = 0x76,
                       CTRL_HOME = 0x77;
// Alt-1 to Alt-9 run on, then Alt-0, Alt-- and Alt-=.
constexpr std::uint8_t ALT_1 = 0x78, ALT_9 = 0x80, ALT_0 = 0x81, ALT_MINUS = 0x82, ALT_EQUALS = 0x83;
constexpr std::uint8_t CTRL_PAGE_UP = 0x84;
// F11 and F12 came later and stand apart, each with its Shift, Ctrl and Alt form.
constexpr std::uint8_t F11 = 0x85, F12 = 0x86, SHIFT_F11 = 0x87, SHIFT_F12 = 0x88, CTRL_F11 = 0x89,
                       CTRL_F12 = 0x8A, ALT_F11 = 0x8B, ALT_F12 = 0x8C;
constexpr std::uint8_t CTRL_UP = 0x8D, CTRL_DOWN = 0x91, CTRL_INSERT = 0x92, CTRL_DELETE = 0x93;
constexpr std::uint8_t ALT_HOME = 0x97, ALT_UP = 0x98, ALT_PAGE_UP = 0x99, ALT_LEFT = 0x9B, ALT_RIGHT = 0x9D,
                       ALT_END = 0x9F, ALT_DOWN = 0xA0, ALT_PAGE_DOWN = 0xA1, ALT_INSERT = 0xA2, ALT_DELETE = 0xA3;

}  // namespace scan
