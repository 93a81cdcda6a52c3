// PENLARK.CFG on disk: the record read and written as one block of CONFIG_SIZE bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/config_record.h"
#include "platform/dos_file.h"

struct ConfigReadResult {
  DosError error = DOS_OK;  // open, read or close
  std::size_t count = 0;    // bytes read, at most CONFIG_SIZE
};

// Reads up to CONFIG_SIZE bytes into record; bytes the file lacks keep what the record
// held (the installer starts from the defaults). Bytes past the record are ignored.
ConfigReadResult readConfigFile(std::string_view dosName, ConfigRecord& record);

// Writes the record as one block into a new file that then replaces the old one, so the
// file is written whole or not at all.
DosError writeConfigFile(std::string_view dosName, const ConfigRecord& record);

// What the editor accepts: read without error, all CONFIG_SIZE bytes, and the
// signature of the current version.
bool editorAcceptsConfig(const ConfigReadResult& result, const ConfigRecord& record);
