// The line store's part of penlark_bench: a 20000-line message loaded, paged, read
// and written out, and single edits at its head. False when a target is missed (the
// program then ends with 1).
#pragma once

bool lineStoreBench();
