/*
 * Picks one line of the sysop's list and writes it to the file the BBS names for it. writeTagline
 * reads the list and passes it to pickTagline with a number from the clock; a step that yields
 * nothing ends the work without a report.
 */
#include "editor/loop/tagline.h"

#include <vector>

#include "editor/loop/bbs_files.h"
#include "editor/loop/drop_file.h"
#include "platform/dos_file.h"
#include "platform/host_env.h"
#include "platform/program_files.h"

std::string pickTagline(std::string_view list, std::uint64_t pick) {
  std::vector<std::string_view> lines, taglines;
  std::string problem;
  if (!splitInfoLines(list, lines, problem)) return {};
  for (std::string_view line : lines) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty()) taglines.push_back(line.substr(0, TAGLINE_MAX));
  }
  if (taglines.empty()) return {};
  // The remainder keeps a pick of any size in range: with two taglines, pick 3 gives index 1.
  return std::string(taglines[pick % taglines.size()]);
}

void writeTagline(const BbsMessage& message, bool enabled) {
  if (!enabled || message.taglineFile.empty()) return;
  String255 listPath;
  if (!findProgramFile(TAGLINE_LIST, listPath)) return;
  std::string list, why;
  if (readSmallFile(listPath.view(), list, why, INFO_FILE_MAX_BYTES * 4) != ReadResult::Read) return;
  const std::string tagline = pickTagline(list, static_cast<std::uint64_t>(wallClockNanoseconds() / 1000));
  if (tagline.empty()) return;
  dosReplaceFile(message.taglineFile, inFileCharset(tagline + "\r\n", message.utf8File));
}
