/*
 * Holds the one shared quote window state, starting with the window hidden.
 */
#include "editor/tools/quote_state.h"

QuoteState quote;
