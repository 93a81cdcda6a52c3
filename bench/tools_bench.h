// The tools' part of penlark_bench: importing a long text file, searching a long message.
#pragma once

void filesAndSearch();
