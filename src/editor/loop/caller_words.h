// The caller's own spelling word list, kept as the drafts are: one file per caller,
// PLKWORDS-*.DIC in PLKDRAFTS or the node directory, for the door's user alone, its
// first line the caller's name (which must match), then one word a line. Only a caller
// the BBS named keeps one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/tools/spell_check.h"

std::string callerWordsPath(std::string_view callerName);
// The words of that caller's list; none when there is no list or it is not theirs.
std::vector<std::string> readCallerWords(std::string_view callerName);
// The list written again whole with the word added; false when it could not be written.
bool addCallerWord(std::string_view callerName, std::string_view word);

// The spelling check's hooks for this session's caller; none for a caller without files.
CallerWordList sessionCallerWords();
