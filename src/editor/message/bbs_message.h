// What the BBS tells the editor about the message being written: the files it names
// (the message to edit and save back, the replied text) and what its message-information
// file says (from, to, subject, area). Start-up fills it; with none of the BBS's own
// files present it keeps its defaults, and the editor works with MSGTMP alone.
#pragma once

#include <string>

// Which package's files the BBS left, and so what it reads back after the editor.
enum class BbsStyle {
  plain,     // MSGTMP alone
  quickBbs,  // MSGINF and MSGTMP (QUOTES.TXT beside them)
  wwiv,      // EDITOR.INF, the message file the command line names, RESULT.ED back
};

struct BbsMessage {
  BbsStyle style = BbsStyle::plain;
  // Host paths as found in the node directory (whatever their case), written back
  // under the same names.
  std::string messageFile = "MSGTMP.";  // the message edited and saved
  std::string quoteFile;                // QUOTES.TXT where there is one, else empty:
                                        // the quote window reads messageFile
  std::string infoFile;  // the information file of this call ("MSGINF"), empty: none
  std::string from, to, subject, area;
  std::string realName;     // the caller's real name where the file gives it beside `from`
  std::string replyAuthor;  // who wrote the message being answered, where known
  bool subjectChanged = false;  // the caller gave a new subject: RESULT.ED tells the BBS
  bool privateMessage = false;
  bool anonymous = false;
  std::string taglineFile;  // where the BBS lets the editor write a tagline, if anywhere
  bool utf8File = false;    // the message file is UTF-8, not code page 437
  bool lowerCaseNames = false;  // the BBS wrote its files in lower case: new ones follow
};
extern BbsMessage bbsMessage;
