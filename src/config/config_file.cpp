#include "config/config_file.h"

#include <cstring>
#include <string>

ConfigReadResult readConfigFile(std::string_view dosName, ConfigRecord& record) {
  ConfigReadResult r;
  DosFile f;
  r.error = dosOpen(dosName, DosOpenMode::Read, f);
  if (r.error != DOS_OK) return r;
  // Read into a copy so that a failed read cannot leave half a record behind it.
  ConfigRecord buf = record;
  r.error = dosRead(f, recordBytes(buf), CONFIG_SIZE, r.count);
  DosError closed = dosClose(f);
  if (r.error == DOS_OK) r.error = closed;
  std::memcpy(recordBytes(record), recordBytes(buf), r.count);
  return r;
}

DosError writeConfigFile(std::string_view dosName, const ConfigRecord& record) {
  // Whole or not at all: a full disk or a crash leaves the old file, never a cut one the
  // editor would refuse.
  return dosReplaceFile(dosName, std::string_view(reinterpret_cast<const char*>(recordBytes(record)), CONFIG_SIZE));
}

bool editorAcceptsConfig(const ConfigReadResult& result, const ConfigRecord& record) {
  if (result.error != DOS_OK || result.count != CONFIG_SIZE) return false;
  char want[10];
  std::memcpy(want, CONFIG_TAG, 7);
  std::memcpy(want + 7, CONFIG_VERSION, 3);
  return std::memcmp(record.signature, want, 10) == 0;
}
