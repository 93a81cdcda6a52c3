// The checks the fuzz targets that change the message end with: the message written as
// MSGTMP is whole, its text followed by the trailer a BBS looks for; and text written
// in the export format (^K O, PENLARK.TMP, drafts, the local file) reads back as the same
// words, wrapped again and joined where it was split.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/loop/saving.h"
#include "editor/message/line_store.h"
#include "editor/tools/message_files.h"
#include "platform/dos_file.h"

inline void checkSavedMessageIsWhole() {
  const std::string written = formatMessage();
  static const std::string trailer = " \r\n \r\n";
  if (written.size() < trailer.size() || written.compare(written.size() - trailer.size(), trailer.size(), trailer) != 0)
    std::abort();
  if (written.find('\x1a') != std::string::npos) std::abort();  // a BBS would cut the message there
}

// The words of each line of a text (CR LF, a lone CR or a lone LF ends one; a control
// byte parts words as a blank does), lines without a word left out: what must come back
// whatever the wrap did with blanks at line ends.
inline std::vector<std::vector<std::string>> wordsOfLines(std::string_view text) {
  std::vector<std::vector<std::string>> lines(1);
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) lines.back().push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      endWord();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!lines.back().empty()) lines.emplace_back();
    } else if (c <= ' ') {
      endWord();
    } else {
      word.push_back(static_cast<char>(c));
    }
  }
  endWord();
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Writes the message in the export format, reads it back into an empty message and
// checks that the words of each paragraph are those written. Returns what was written.
inline std::string checkExportReadsBack() {
  std::string written = exportText();
  if (dosReplaceFile("ROUND.TXT", written) != DOS_OK) std::abort();
  clearStore(messageStore);
  DosTextReader reader;
  if (reader.open("ROUND.TXT") != DOS_OK) std::abort();
  std::int32_t after = 0;
  const ImportReport report = importLines(reader, after, MAX_LINES);
  reader.close();
  if (!report.tooLong && wordsOfLines(exportText()) != wordsOfLines(written)) std::abort();
  return written;
}
