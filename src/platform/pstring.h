// Length-prefixed byte strings with a fixed capacity: one length byte and N bytes, as
// stored in PENLARK.CFG and used for every text of the editor. Every assignment and
// append is cut at the capacity, so a string can never hold more than its type says.
// Bytes are code page 437; positions count from 1 where the editor's logic does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a length-prefixed string holds 1 to 255 bytes");
  static constexpr std::size_t capacity = N;

  std::uint8_t len;
  std::uint8_t data[N];

  // Zero-filled by default, as the factory defaults of the configuration are.
  constexpr PString() : len(0), data{} {}
  PString(std::string_view s) : len(0), data{} { assign(s); }  // NOLINT: implicit on purpose
  PString(const char* s) : PString(std::string_view(s)) {}     // NOLINT
  template <std::size_t M>
  PString(const PString<M>& o) : len(0), data{} { assign(o.view()); }  // NOLINT

  // A length byte read from a file may exceed the capacity: the string is then its
  // whole capacity, and nothing beyond it is ever read or written.
  std::size_t length() const { return len < N ? len : N; }
  bool empty() const { return len == 0; }

  // 1-based access, as the editor counts columns; no bounds check beyond the capacity.
  std::uint8_t& at(std::size_t pos) { return data[pos - 1]; }
  std::uint8_t at(std::size_t pos) const { return data[pos - 1]; }

  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(data), length());
  }
  std::string str() const { return std::string(view()); }

  void clear() { len = 0; }

  void assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    if (n) std::memmove(data, s.data(), n);  // an empty view may have no data at all
    len = static_cast<std::uint8_t>(n);
  }
  void assign(const void* bytes, std::size_t n) {
    assign(std::string_view(static_cast<const char*>(bytes), n));
  }
  PString& operator=(std::string_view s) { assign(s); return *this; }
  PString& operator=(const char* s) { assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  PString& operator=(const PString<M>& o) { assign(o.view()); return *this; }

  void append(std::string_view s) {
    std::size_t used = length();
    std::size_t n = s.size() < N - used ? s.size() : N - used;
    if (n) std::memmove(data + used, s.data(), n);
    len = static_cast<std::uint8_t>(used + n);
  }
  template <std::size_t M>
  void append(const PString<M>& o) { append(o.view()); }
  void push_back(std::uint8_t c) {
    if (len < N) data[len++] = c;
  }

  // Cut to at most n bytes.
  void truncate(std::size_t n) {
    if (n < length()) len = static_cast<std::uint8_t>(n);
  }

  // Insert bytes before 1-based position pos (pos = length + 1 appends); what would pass
  // the capacity is dropped from the end.
  void insert(std::size_t pos, std::string_view s) {
    if (pos < 1) pos = 1;
    if (pos > length() + 1) pos = length() + 1;
    std::string tmp(view().substr(0, pos - 1));
    tmp.append(s);
    tmp.append(view().substr(pos - 1));
    assign(tmp);
  }
  // Delete count bytes from 1-based position pos; nothing beyond the end.
  void erase(std::size_t pos, std::size_t count) {
    std::size_t used = length();
    if (pos < 1 || pos > used || count == 0) return;
    if (count > used - pos + 1) count = used - pos + 1;
    std::memmove(data + pos - 1, data + pos - 1 + count, used - (pos - 1) - count);
    len = static_cast<std::uint8_t>(used - count);
  }

  template <std::size_t M>
  bool operator==(const PString<M>& o) const { return view() == o.view(); }
  bool operator==(std::string_view s) const { return view() == s; }
};

// The longest string the editor handles (a line as stored, a path).
using String255 = PString<255>;
