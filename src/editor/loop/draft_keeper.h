// The draft kept for a caller whose call was cut off, and offered back on the caller's
// next message. Only a caller's call keeps one: the demonstration, local-file mode and a
// caller the BBS did not name have no draft.
#pragma once

// Start-up: from now on a cut-off call or a failed save keeps its text as the caller's
// draft.
void keepDraftsOfCutOffCalls();
// At the start of the message: a draft of this caller's is offered on row 2; Y loads it,
// and either answer deletes it.
void offerDraft();
