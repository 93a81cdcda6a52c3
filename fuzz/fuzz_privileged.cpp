// PENLARK.PRV as the door reads it: whether the caller is listed.
#include <cstdlib>

#include "editor/loop/caller_identity.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("PENLARK.PRV", data, size);
  listedAsPrivileged("Jane Doe");
  // Whatever else the file holds, a name no line can equal is never privileged.
  if (listedAsPrivileged("")) std::abort();
  return 0;
}
