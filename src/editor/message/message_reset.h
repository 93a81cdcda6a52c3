// Puts every state of the message layer back to what the program starts with: the
// editing position, the quote window, the BBS's message and the three line stores
// (which hold nothing until initLineStores builds them on a fresh heap). The layers
// above call it from their own reset, so a test, a fuzzer or a benchmark starts a
// session from one call and no module's state is left from the run before.
#pragma once

void resetMessageState();
