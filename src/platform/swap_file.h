// The swap file, where the editor's memory image waits while another program runs.
// Nodes that swap to the same drive share its name, so each holds the file under an
// exclusive lock from before it is emptied until it is deleted, and never touches a
// file that another live process holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

struct SwapFile {
  int fd = -1;
  std::string path;  // the host path, kept for the delete
  DosError lastError = DOS_OK;  // of the last write or read, for the sysop
};

// Creates the file, or takes over one an ended run left behind (whatever mode it was
// left in), locked and empty, readable by this user alone. DOS_SHARING_VIOLATION when
// another live process holds it; nothing is changed then.
DosError swapFileCreate(SwapFile& file, std::string_view dosName);
DosError swapFileRewind(SwapFile& file);
// A short write (disk full) is DOS_WRITE_FAULT, a short read DOS_READ_FAULT.
DosError swapFileWrite(SwapFile& file, const void* bytes, std::size_t count);
DosError swapFileRead(SwapFile& file, void* bytes, std::size_t count);
// Deletes the file, still under the lock, and closes it. Safe when nothing is open.
void swapFileRelease(SwapFile& file);
// Deletes the file and leaves the rest to the end of the process: async-signal-safe.
void swapFileRemoveAtSignal(const SwapFile& file);
