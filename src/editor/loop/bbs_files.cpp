#include "editor/loop/bbs_files.h"

#include "config/config_record.h"
#include "editor/loop/drop_file.h"
#include "editor/message/line_store.h"
#include "editor/message/reply_lines.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/session_end.h"
#include "platform/host_env.h"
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

// Line n holds a whole number or nothing: text there tells a file laid out for something
// else (WWIV's copy of a replied text left as msginf has text on line 4).
bool numberOrBlank(const std::vector<std::string_view>& lines, std::size_t n) {
  if (n > lines.size()) return true;
  const std::string_view s = trim(lines[n - 1]);
  return s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool yesNoOrBlank(const std::vector<std::string_view>& lines, std::size_t n) {
  if (n > lines.size()) return true;
  const std::string_view s = trim(lines[n - 1]);
  return s.empty() || equalsIgnoringCase(s, "YES") || equalsIgnoringCase(s, "NO");
}

// A reply is addressed to the author of the message answered.
std::string replyAuthorOf(const std::string& to) {
  return to.empty() || equalsIgnoringCase(to, "All") ? std::string() : to;
}

// Synchronet's EDITOR.INF has six lines (line 2 the recipient), WWIV's nine (line 2 the
// message area).
constexpr std::size_t EDITOR_INF_RECIPIENT_LINES = 6;
constexpr std::size_t EDITOR_INF_NUMBER_LINES[] = {3, 6, 7, 8};  // user, level, flags, top line

using InfoParser = bool (*)(std::string_view, BbsMessage&, std::string&);

struct InfoFileKind {
  const char* name;
  BbsStyle style;
  InfoParser parse;
  const char* messageFile;  // the message file when the command line names none
};

// One information file in the node directory, read.
struct InfoFound {
  const InfoFileKind* kind = nullptr;
  BbsMessage message;
  std::int64_t written = -1;
};

constexpr std::int64_t NANOSECONDS = 1000000000LL;
// The BBS writes the file just before it starts the editor: an older one is not this call's.
constexpr std::int64_t INFO_FILE_MAX_AGE_SECONDS = DROP_FILE_MAX_AGE_SECONDS;

std::string messageFileOf(const InfoFileKind& kind, std::string_view messageOption) {
  if (!messageOption.empty()) return std::string(messageOption);
  if (kind.style == BbsStyle::wwiv && !dosFileExists(WWIV_MESSAGE_FILE)) return QUICKBBS_MESSAGE_FILE;
  return kind.messageFile;
}

// Why an information file was written for an earlier call: the BBS writes it just before
// it starts the editor, after the message file it pre-fills and with the drop file.
std::string staleInfoFile(const InfoFound& info, std::string_view messageOption) {
  const std::int64_t age = (wallClockNanoseconds() - info.written) / NANOSECONDS;
  if (age > INFO_FILE_MAX_AGE_SECONDS) return std::to_string(age / 60) + " minutes old";
  const std::string messageFile = messageFileOf(*info.kind, messageOption);
  for (const std::string& other : {messageFile, std::string("DOOR32.SYS"), std::string("DOOR.SYS")}) {
    const std::int64_t t = dosFileTime(other);
    if (t >= 0 && (t - info.written) / NANOSECONDS > DROP_FILE_EDITOR_FILE_SLACK_SECONDS)
      return "older than " + other;
  }
  return {};
}

bool readInfo(const InfoFileKind& kind, InfoFound& found, std::string& problem) {
  std::string bytes, why;
  found.kind = &kind;
  found.message.style = kind.style;
  found.message.infoFile = kind.name;
  found.written = dosFileTime(kind.name);
  ReadResult r = readSmallFile(kind.name, bytes, why, INFO_FILE_MAX_BYTES);
  if (r == ReadResult::Read && kind.parse(bytes, found.message, why)) return true;
  problem = std::string(kind.name) + " ignored: " + why;
  return false;
}

void addNotice(std::string& notices, const std::string& notice) {
  if (!notices.empty()) notices += "; ";
  notices += notice;
}

// The names a file gives the caller by; "Anonymous" names nobody.
void addName(std::vector<std::string>& names, const std::string& name, bool utf8) {
  if (name.empty() || equalsIgnoringCase(name, "Anonymous")) return;
  names.push_back(name);
  if (utf8) names.push_back(utf8TextToCp437(name));
}

}  // namespace

bool parseMsgInf(std::string_view text, BbsMessage& message, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem)) return false;
  if (!numberOrBlank(lines, 4)) {
    problem = "line 4 is not a message number";
    return false;
  }
  if (!yesNoOrBlank(lines, 6)) {
    problem = "line 6 is not YES or NO";
    return false;
  }
  BbsMessage m = message;
  m.from = fieldAt(lines, 1);
  m.anonymous = equalsIgnoringCase(m.from, "Anonymous");
  m.to = fieldAt(lines, 2);
  m.subject = fieldAt(lines, 3);
  m.area = fieldAt(lines, 5);
  m.privateMessage = equalsIgnoringCase(fieldAt(lines, 6), "YES");
  m.taglineFile = lines.size() >= 7 ? std::string(trim(lines[6])) : std::string();
  m.utf8File = equalsIgnoringCase(fieldAt(lines, 8), "UTF-8");
  m.replyAuthor = replyAuthorOf(m.to);
  message = m;
  return true;
}

bool parseEditorInf(std::string_view text, BbsMessage& message, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem)) return false;
  while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
  for (std::size_t n : EDITOR_INF_NUMBER_LINES) {
    if (numberOrBlank(lines, n)) continue;
    problem = "line " + std::to_string(n) + " is not a number";
    return false;
  }
  BbsMessage m = message;
  m.subject = fieldAt(lines, 1);
  if (lines.size() > EDITOR_INF_RECIPIENT_LINES) {
    m.area = fieldAt(lines, 2);
  } else {
    m.to = fieldAt(lines, 2);
    m.replyAuthor = replyAuthorOf(m.to);
  }
  m.from = fieldAt(lines, 4);
  m.realName = fieldAt(lines, 5);
  if (m.from.empty()) m.from = m.realName;
  message = m;
  return true;
}

std::string findBbsFiles(std::string_view messageOption, BbsMessage& message) {
  static constexpr InfoFileKind KINDS[] = {
      {MSGINF_FILE, BbsStyle::quickBbs, parseMsgInf, QUICKBBS_MESSAGE_FILE},
      {EDITOR_INF_FILE, BbsStyle::wwiv, parseEditorInf, WWIV_MESSAGE_FILE},
  };
  std::string notices;
  std::vector<InfoFound> found;
  for (const InfoFileKind& kind : KINDS) {
    if (!dosFileExists(kind.name)) continue;
    InfoFound info;
    std::string problem;
    if (!readInfo(kind, info, problem)) {
      addNotice(notices, problem);
      continue;
    }
    const std::string stale = staleInfoFile(info, messageOption);
    if (!stale.empty()) {
      addNotice(notices, std::string(kind.name) + " ignored: " + stale);
      continue;
    }
    found.push_back(info);
  }
  // A package rewrites only the file of the editor type in use: the newest is this call's.
  const InfoFound* chosen = nullptr;
  for (const InfoFound& info : found)
    if (!chosen || info.written > chosen->written) chosen = &info;
  for (const InfoFound& info : found)
    if (&info != chosen)
      addNotice(notices, std::string(info.kind->name) + " ignored: older than " + chosen->kind->name);

  BbsMessage m;
  if (chosen) {
    m = chosen->message;
    m.lowerCaseNames = inLowerCase(dosFindExisting(chosen->kind->name));
    m.messageFile = foundOr(messageFileOf(*chosen->kind, messageOption), m.lowerCaseNames);
    if (dosFileExists(QUOTES_FILE) && writtenWith(QUOTES_FILE, chosen->kind->name))
      m.quoteFile = dosFindExisting(QUOTES_FILE);
  } else {
    m.messageFile = foundOr(messageOption.empty() ? std::string_view("MSGTMP.") : messageOption, false);
  }
  message = m;
  return notices;
}

std::string dropFileOfAnotherCaller(const DropFileInfo& drop, const BbsMessage& message) {
  if (message.infoFile.empty()) return {};
  std::vector<std::string> callers, named;
  addName(callers, message.anonymous ? std::string() : message.from, message.utf8File);
  addName(callers, message.realName, message.utf8File);
  addName(named, drop.callerName, false);
  addName(named, drop.realName, false);
  if (callers.empty() || named.empty()) return {};
  for (const std::string& caller : callers)
    for (const std::string& name : named)
      if (equalsIgnoringCase(caller, name)) return {};
  return "names " + named.front() + ", not " + message.infoFile + "'s " + callers.front();
}

namespace {

// A word cut at the width was saved with 8Dh alone after it: a whole line's width of
// text since the last line end. Anywhere else the byte is the code page's letter and
// stays. The pieces between those ends, each but the last a line ending inside a word.
std::vector<std::string_view> cutWordPieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t pieceStart = 0, lineStart = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != SOFT_LINE_END) continue;
    if (i > 0 && line[i - 1] == ' ') {
      lineStart = i + 1;
    } else if (i - lineStart == static_cast<std::size_t>(LINE_WIDTH)) {
      pieces.push_back(line.substr(pieceStart, i - pieceStart));
      pieceStart = lineStart = i + 1;
    }
  }
  // A cut word ending the line ends the message's last line: no empty one after it.
  if (pieces.empty() || pieceStart < line.size()) pieces.push_back(line.substr(pieceStart));
  return pieces;
}

}  // namespace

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
    const std::vector<std::string_view> pieces = utf8 ? std::vector<std::string_view>{line} : cutWordPieces(line);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      std::string piece = expandTabsUncut(pieces[p], 8);
      for (char& c : piece)
        if (static_cast<std::uint8_t>(c) < 0x20) c = ' ';
      std::vector<std::string> shown = replyLines(piece, LINE_WIDTH);
      if (shown.empty()) shown.emplace_back();
      // A piece cut at a blank keeps it; one cut inside a word longer than the line does
      // not, and must join its next piece with nothing between.
      const bool lastPiece = p + 1 == pieces.size();
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool last = i + 1 == shown.size();
        const bool atBlank = !shown[i].empty() && shown[i].back() == ' ';
        LineEnd kind = atBlank ? soft : forced;
        if (last) kind = lastPiece ? hard : forced;
        out.push_back(StartingLine{shown[i], kind});
      }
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

bool wantsResultEd(const BbsMessage& message) {
  return message.style == BbsStyle::wwiv || (message.style != BbsStyle::plain && message.subjectChanged);
}

void writeResultEdOnLocalSaves() {
  setMessageSavedHandler([] {
    if (wantsResultEd(bbsMessage)) writeResultEd(bbsMessage);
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
