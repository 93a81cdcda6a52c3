#include "platform/sent_file_names.h"

namespace {

constexpr char SOH = 0x01, STX = 0x02, EOT = 0x04;
constexpr std::size_t HEADER = 3, CHECK = 2;

std::size_t dataSize(char start) { return start == STX ? 1024 : 128; }

// Where a header block (block 0) may start: SOH or STX, then 00 and FF.
bool mayStartHeader(std::string_view s) {
  if (s.empty() || (s[0] != SOH && s[0] != STX)) return false;
  if (s.size() > 1 && s[1] != '\0') return false;
  if (s.size() > 2 && s[2] != '\xFF') return false;
  return true;
}

// A whole header block with a right check value whose name holds a path: the block
// with the name's last part instead.
void cutName(std::string& block) {
  const std::size_t size = dataSize(block[0]);
  std::string_view data(block.data() + HEADER, size);
  const auto check = static_cast<unsigned short>((static_cast<unsigned char>(block[HEADER + size]) << 8) |
                                                 static_cast<unsigned char>(block[HEADER + size + 1]));
  if (blockCrc(data) != check) return;
  const std::size_t end = data.find('\0');
  if (end == std::string_view::npos || end == 0) return;  // the end of a batch has no name
  const std::string_view name = data.substr(0, end);
  const std::string_view last = lastNamePart(name);
  if (last.size() == name.size() || last.empty()) return;
  std::string changed(last);
  changed.append(data.substr(end));
  changed.resize(size, '\0');
  const unsigned short crc = blockCrc(changed);
  changed.push_back(static_cast<char>(crc >> 8));
  changed.push_back(static_cast<char>(crc & 0xFF));
  block.replace(HEADER, size + CHECK, changed);
}

}  // namespace

std::string_view lastNamePart(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

unsigned short blockCrc(std::string_view data) {
  unsigned crc = 0;
  for (char c : data) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
  }
  return static_cast<unsigned short>(crc & 0xFFFF);
}

void filterSentBytes(SentNameFilter& filter, std::string_view bytes, std::string& out, long long nowMs) {
  std::string& s = filter.held;
  s.append(bytes);
  std::size_t from = 0;
  while (from < s.size()) {
    // Within a file only data blocks come (an Xmodem block number that wraps to 0 is
    // none of a header): nothing is held, so the last byte of a block never waits. The
    // sender's end of file, alone as it waits for the answer, ends it.
    if (filter.inFile) {
      out.append(s, from);
      from = s.size();
      if (s.back() == EOT) filter.inFile = false;
      break;
    }
    const std::size_t start = s.find_first_of(std::string_view("\x01\x02", 2), from);
    if (start == std::string::npos) {
      out.append(s, from);
      from = s.size();
      break;
    }
    out.append(s, from, start - from);
    std::string_view rest(s.data() + start, s.size() - start);
    if (!mayStartHeader(rest.substr(0, HEADER))) {
      if (rest.size() >= HEADER && static_cast<unsigned char>(rest[2]) == (~static_cast<unsigned char>(rest[1]) & 0xFF)) {
        filter.inFile = true;  // a data block, numbered and with its complement
        from = start;
        continue;
      }
      out.push_back(s[start]);
      from = start + 1;
      continue;
    }
    const std::size_t whole = HEADER + dataSize(s[start]) + CHECK;
    if (rest.size() < whole) {
      from = start;  // held until the rest comes
      break;
    }
    std::string block(rest.substr(0, whole));
    cutName(block);
    out.append(block);
    from = start + whole;
  }
  s.erase(0, from);
  if (s.empty())
    filter.heldSinceMs = -1;
  else if (filter.heldSinceMs < 0)
    filter.heldSinceMs = nowMs;
}

void releaseHeldBytes(SentNameFilter& filter, std::string& out, long long nowMs, bool always) {
  if (filter.held.empty() || (!always && nowMs - filter.heldSinceMs < HELD_BLOCK_MS)) return;
  out.append(filter.held);
  filter.held.clear();
  filter.heldSinceMs = -1;
}
