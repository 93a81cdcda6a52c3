// The whole editor back to what the program starts with, every layer's state at once:
// where a fuzzer or a benchmark begins each session.
#pragma once

void resetEditorState();
