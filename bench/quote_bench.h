// The quote window's part of penlark_bench: loading a replied message of 20000 lines
// and quoting a line into a message of 20000 lines, at its head and near its end.
#pragma once

void quoteBench();
