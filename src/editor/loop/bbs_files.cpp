#include "editor/loop/bbs_files.h"

#include "config/config_record.h"
#include "editor/loop/drop_file.h"
#include "editor/message/line_store.h"
#include "editor/message/reply_lines.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/session_end.h"
#include "platform/utf8_link.h"

namespace {

constexpr std::size_t FIELD_MAX = 80;

std::string_view trim(std::string_view s) { return trimmed(s, BLANKS_AND_TABS); }

// Line n (from 1) as a field of at most FIELD_MAX characters; empty past the end.
std::string fieldAt(const std::vector<std::string_view>& lines, std::size_t n) {
  if (n > lines.size()) return {};
  return std::string(trim(lines[n - 1]).substr(0, FIELD_MAX));
}

// The host name of an existing file of this name in the current directory, else the
// name of a file the editor will create, in the case the BBS writes its own (a BBS that
// reads "result.ed" would never find a "RESULT.ED").
std::string foundOr(std::string_view name, bool lowerCase) {
  std::string found = dosFindExisting(name);
  if (!found.empty()) return found;
  std::string made(name);
  if (lowerCase)
    for (char& c : made)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return made;
}

// A name with lower-case letters and none in upper case.
bool inLowerCase(std::string_view name) {
  bool lower = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
    lower = lower || (c >= 'a' && c <= 'z');
  }
  return lower;
}

// The replied text counts only when the BBS wrote it for this call: a QUOTES.TXT left
// by an earlier reply would put another message in a new one's quote window.
bool writtenWith(std::string_view file, std::string_view infoFile) {
  constexpr std::int64_t SLACK_NANOSECONDS = DROP_FILE_EDITOR_FILE_SLACK_SECONDS * 1000000000LL;
  const std::int64_t written = dosFileTime(file), info = dosFileTime(infoFile);
  return written >= 0 && (info < 0 || info - written <= SLACK_NANOSECONDS);
}

std::string readInfo(std::string_view name, bool (*parse)(std::string_view, BbsMessage&, std::string&),
                     BbsMessage& message) {
  std::string bytes, why;
  ReadResult r = readSmallFile(name, bytes, why, INFO_FILE_MAX_BYTES);
  if (r == ReadResult::Read && parse(bytes, message, why)) return {};
  return std::string(name) + " ignored: " + why;
}

}  // namespace

bool parseMsgInf(std::string_view text, BbsMessage& message, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem)) return false;
  BbsMessage m = message;
  m.from = fieldAt(lines, 1);
  m.anonymous = equalsIgnoringCase(m.from, "Anonymous");
  m.to = fieldAt(lines, 2);
  m.subject = fieldAt(lines, 3);
  m.area = fieldAt(lines, 5);
  m.privateMessage = equalsIgnoringCase(fieldAt(lines, 6), "YES");
  m.taglineFile = lines.size() >= 7 ? std::string(trim(lines[6])) : std::string();
  m.utf8File = equalsIgnoringCase(fieldAt(lines, 8), "UTF-8");
  // A reply is addressed to the author of the message answered.
  m.replyAuthor = m.to.empty() || equalsIgnoringCase(m.to, "All") ? std::string() : m.to;
  message = m;
  return true;
}

bool parseEditorInf(std::string_view text, BbsMessage& message, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem)) return false;
  BbsMessage m = message;
  m.subject = fieldAt(lines, 1);
  m.area = fieldAt(lines, 2);
  m.from = fieldAt(lines, 4);
  if (m.from.empty()) m.from = fieldAt(lines, 5);
  message = m;
  return true;
}

std::string findBbsFiles(std::string_view messageOption, BbsMessage& message) {
  BbsMessage m;
  std::string problem;
  std::string_view defaultFile = "MSGTMP.";
  const char* infoFile = nullptr;
  if (dosFileExists(MSGINF_FILE)) {
    infoFile = MSGINF_FILE;
    m.style = BbsStyle::quickBbs;
    problem = readInfo(MSGINF_FILE, parseMsgInf, m);
    defaultFile = QUICKBBS_MESSAGE_FILE;
  } else if (dosFileExists(EDITOR_INF_FILE)) {
    infoFile = EDITOR_INF_FILE;
    m.style = BbsStyle::wwiv;
    problem = readInfo(EDITOR_INF_FILE, parseEditorInf, m);
    defaultFile = dosFileExists(WWIV_MESSAGE_FILE) ? WWIV_MESSAGE_FILE : QUICKBBS_MESSAGE_FILE;
  }
  m.lowerCaseNames = infoFile && inLowerCase(dosFindExisting(infoFile));
  m.messageFile = foundOr(messageOption.empty() ? defaultFile : messageOption, m.lowerCaseNames);
  if (infoFile && dosFileExists(QUOTES_FILE) && writtenWith(QUOTES_FILE, infoFile))
    m.quoteFile = dosFindExisting(QUOTES_FILE);
  message = m;
  return problem;
}

std::vector<StartingLine> startingLines(std::string_view bytes, bool utf8) {
  std::vector<StartingLine> out;
  const std::string_view softEnd(" \x8D", 2);
  while (!bytes.empty()) {
    std::size_t end = bytes.find_first_of("\r\n");
    std::string_view raw = bytes.substr(0, end);
    if (end == std::string_view::npos) {
      bytes = {};
    } else {
      bytes.remove_prefix(end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    // UTF-8 pieces between soft ends: a blank before 8Dh is never part of a character.
    // A letter the code page lacks (a caller's Ł in an earlier message) keeps its
    // nearest ASCII.
    std::string line;
    if (utf8) {
      for (;;) {
        std::size_t soft = raw.find(softEnd);
        line += utf8TextToCp437OrAscii(raw.substr(0, soft));
        if (soft == std::string_view::npos) break;
        line += softEnd;
        raw.remove_prefix(soft + softEnd.size());
      }
    } else {
      line.assign(raw);
    }
    line = expandTabsUncut(line, 8);
    for (char& c : line)
      if (static_cast<std::uint8_t>(c) < 0x20) c = ' ';
    std::vector<std::string> shown = replyLines(line, LINE_WIDTH);
    if (shown.empty()) shown.emplace_back();
    // A piece cut at a blank keeps it; one cut inside a word longer than the line does
    // not, and must join its next piece with nothing between.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const bool last = i + 1 == shown.size();
      const bool atBlank = !shown[i].empty() && shown[i].back() == ' ';
      out.push_back(StartingLine{shown[i], last ? hard : atBlank ? soft : forced});
    }
  }
  while (!out.empty() && std::string_view(trim(out.back().text)).empty() && out.back().kind == hard) out.pop_back();
  return out;
}

std::string loadStartingText(const BbsMessage& message) {
  std::string bytes, why;
  ReadResult r = readSmallFile(message.messageFile, bytes, why, MESSAGE_FILE_MAX_BYTES);
  if (r == ReadResult::Missing) return {};
  if (r == ReadResult::Failed) return message.messageFile + " not loaded: " + why;
  std::int32_t n = 0;
  for (const StartingLine& line : startingLines(bytes, message.utf8File)) {
    if (n + 1 >= MAX_LINES || !storeLine(String255(line.text), n + 1, line.kind))
      return message.messageFile + " not loaded whole: too long";
    ++n;
  }
  return {};
}

std::string inFileCharset(std::string_view cp437, bool utf8) {
  if (!utf8) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char c : cp437) {
    std::uint8_t bytes[3];
    int n = utf8LinkEncode(static_cast<std::uint8_t>(c), bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
  }
  return out;
}

std::string resultEdText(const BbsMessage& message) {
  return std::string(message.anonymous ? "1" : "0") + "\r\n" + message.subject + "\r\nPenlark " + PROGRAM_VERSION +
         "\r\n";
}

DosError writeResultEd(const BbsMessage& message) {
  return dosReplaceFile(foundOr(RESULT_FILE, message.lowerCaseNames), resultEdText(message));
}

void writeResultEdOnLocalSaves() {
  setMessageSavedHandler([] {
    if (bbsMessage.style == BbsStyle::wwiv) writeResultEd(bbsMessage);
  });
}

std::string bbsHeaderText(const BbsMessage& message, std::size_t width) {
  std::string from = message.from, to = message.to, subject = message.subject, area = message.area;
  auto compose = [&] {
    std::string text;
    auto add = [&](const char* label, const std::string& value) {
      if (value.empty()) return;
      if (!text.empty()) text += "  ";
      text += label;
      text += value;
    };
    add("From: ", from);
    add("To: ", to);
    add("Subj: ", subject);
    add("Area: ", area);
    return text;
  };
  // The longest field gives way first, so each keeps what tells it apart.
  for (std::string text = compose(); text.size() > width; text = compose()) {
    std::string* longest = &subject;
    for (std::string* f : {&from, &to, &area})
      if (f->size() > longest->size()) longest = f;
    longest->pop_back();
  }
  return compose();
}
