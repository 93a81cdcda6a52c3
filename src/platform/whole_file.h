// Files written whole or not at all: the bytes go to a new file beside the old one,
// which is renamed over it only once everything is on the disk. A failure leaves the
// old file (or no file) as it was.
#pragma once

#include <string_view>

#include "platform/dos_file.h"

DosError dosWriteWhole(std::string_view dosName, std::string_view bytes);
// Deletes a file; DOS_FILE_NOT_FOUND when there was none.
DosError dosDelete(std::string_view dosName);
