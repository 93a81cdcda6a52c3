// The nearest plain ASCII for a character beyond it, for a board that keeps its
// messages to 7 bits: letters without their accents (a for à, ae for æ), typographic
// punctuation in its typewriter form (- for the dashes, ' and " for the curly quotes),
// fractions and currency signs spelt out (1/2, EUR).
#pragma once

#include <string_view>

// Empty when the character has no such form.
std::string_view nearestAscii(char32_t codePoint);

// For a board that takes high characters: the code page 437 character that looks like
// one the code page lacks (a check mark as the square root's tick), where that reads
// better than its ASCII form; false when there is none.
bool nearestCp437(char32_t codePoint, unsigned char& byte);
