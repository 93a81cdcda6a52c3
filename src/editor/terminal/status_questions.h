// What the status row shows and then waits on a key for: a message the next key
// dismisses, and a question asked until one of its answers is typed.
#pragma once

#include <cstdint>
#include <string_view>

// The message, until a key is typed; the key is consumed.
void showMessageAndWait(std::string_view text);
// The message, until a key is typed; the key is left for the next reader.
void showMessageAndPass(std::string_view text);
// The same, and row 2 stays the message's while that key is carried out: the time and
// insert fields are not drawn over it.
void showBusyMessageAndPass(std::string_view text);
// A question on row 2 with the cursor just after it, asked again until the key,
// upper-cased, is one of answers (upper-case letters); returns that letter. The key
// is consumed, and the cursor goes back to where it was.
std::uint8_t askQuestion(std::string_view question, std::string_view answers);
