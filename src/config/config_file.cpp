#include "config/config_file.h"

#include <cstring>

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
  DosFile f;
  DosError e = dosCreate(dosName, f);
  if (e != DOS_OK) return e;
  e = dosWrite(f, recordBytes(record), CONFIG_SIZE);
  DosError closed = dosClose(f);
  return e != DOS_OK ? e : closed;
}

bool editorAcceptsConfig(const ConfigReadResult& result, const ConfigRecord& record) {
  if (result.error != DOS_OK || result.count != CONFIG_SIZE) return false;
  char want[10];
  std::memcpy(want, CONFIG_TAG, 7);
  std::memcpy(want + 7, CONFIG_VERSION, 3);
  return std::memcmp(record.signature, want, 10) == 0;
}
