#include "editor/loop/draft_keeper.h"

#include <string>

#include "editor/loop/caller_identity.h"
#include "editor/loop/draft_store.h"
#include "editor/loop/editor_loop.h"
#include "editor/loop/saving.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_questions.h"
#include "editor/tools/message_files.h"
#include "platform/dos_file.h"

namespace {

// The caller's name on the first line, so that a draft is only ever given back to its
// writer; then the message as ^K O writes it, one line per paragraph, so that reading
// it back wraps the same text as it was. Empty when there is no text.
std::string draftText() {
  std::string out = exportText();
  if (out.find_first_not_of(" \r\n") == std::string::npos) return {};
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out.append("\r\n");
  return draftOwnerLine(session.callerName.view()) + "\r\n" + out;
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

// The caller's text as their draft now; false when there is no text, the session keeps
// no drafts, or no directory would take it.
bool keepDraftAt(std::string* where) {
  if (!callerFilesKept()) return false;
  storeWorkingLine();
  std::string text = draftText();
  return !text.empty() && saveDraft(session.callerName.view(), text, where) == DOS_OK;
}

void keepDraft() { keepDraftAt(nullptr); }

}  // namespace

void keepDraftsOfCutOffCalls() {
  setCallCutOffHandler(keepDraft);
  saving.keepDraft = keepDraftAt;
}

void offerDraft() {
  if (!callerFilesKept() || !draftWaiting(session.callerName.view())) return;
  if (askQuestion(DRAFT_QUESTION, "YN") == 'Y') restoreDraft();
  deleteDraft(session.callerName.view());
  restoreStatusLine();
}
