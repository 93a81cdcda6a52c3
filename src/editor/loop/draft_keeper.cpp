#include "editor/loop/draft_keeper.h"

#include <string>

#include "editor/loop/caller_identity.h"
#include "editor/loop/draft_store.h"
#include "editor/loop/editor_loop.h"
#include "editor/loop/saving.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_questions.h"
#include "editor/tools/message_files.h"
#include "platform/dos_file.h"

namespace {

bool draftsKept() {
  return !session.demoMode && !session.localFileMode && session.callerName.view() != UNKNOWN_CALLER;
}

// The caller's name on the first line, so that a draft is only ever given back to its
// writer; then the message with one line per paragraph, so that reading it back wraps
// it as it was. Empty when there is no text.
std::string draftText() {
  std::string out;
  String255 text;
  LineEnd kind = hard;
  for (std::int32_t i = 1, n = lineCount(messageStore); i <= n; ++i) {
    fetchLine(i, text, kind);
    trimRight(text);
    out.append(text.view());
    out.append(kind == soft ? " " : "\r\n");
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  if (out.empty()) return out;
  return draftOwnerLine(session.callerName.view()) + "\r\n" + out + "\r\n";
}

// The caller's draft into the empty message.
void restoreDraft() {
  DosTextReader reader;
  if (!openDraft(session.callerName.view(), reader)) return;
  std::int32_t line = 0;
  importLines(reader, line, MAX_LINES);
  reader.close();
  editor.currentLine = 1;
  drawTextArea();
}

void keepDraft() {
  if (!draftsKept()) return;
  storeWorkingLine();
  std::string text = draftText();
  if (!text.empty()) saveDraft(session.callerName.view(), text);
}

}  // namespace

void keepDraftsOfCutOffCalls() { setCallCutOffHandler(keepDraft); }

void offerDraft() {
  if (!draftsKept() || !draftWaiting(session.callerName.view())) return;
  if (askQuestion(DRAFT_QUESTION, "YN") == 'Y') restoreDraft();
  deleteDraft(session.callerName.view());
  restoreStatusLine();
}
