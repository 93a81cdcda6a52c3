// Expanded memory for tests: pages behind one physical page. Mapping writes the frame
// back to the page it held and loads the new one, as a real page frame behaves to its
// user.
#pragma once

#include <cstring>
#include <vector>

#include "platform/expanded_memory.h"

class TestExpandedMemory final : public ExpandedMemory {
 public:
  std::size_t freePages = 1000;
  int failMapAt = -1;  // the map call with this number (from 0) fails
  std::vector<std::vector<std::uint8_t>> pages;
  std::uint8_t frame[EMS_PAGE_SIZE];
  int mapped = -1;
  int mapCalls = 0;
  bool mapSaved = false;
  bool allocated = false;

  bool present() override { return true; }
  std::uint8_t* pageFrame() override { return frame; }
  bool allocatePages(std::uint16_t n, std::uint16_t& handle) override {
    if (n > freePages) return false;
    pages.assign(n, std::vector<std::uint8_t>(EMS_PAGE_SIZE, 0xEE));
    handle = 7;
    return allocated = true;
  }
  bool mapPage(std::uint16_t handle, std::uint16_t logical) override {
    if (handle != 7 || logical >= pages.size() || mapCalls++ == failMapAt) return false;
    writeBack();
    mapped = logical;
    std::memcpy(frame, pages[logical].data(), EMS_PAGE_SIZE);
    return true;
  }
  bool savePageMap(std::uint16_t) override { return mapSaved = true; }
  bool restorePageMap(std::uint16_t) override {
    writeBack();
    mapped = -1;
    mapSaved = false;
    return true;
  }
  void releasePages(std::uint16_t) override {
    pages.clear();
    allocated = false;
  }

 private:
  void writeBack() {
    if (mapped >= 0) std::memcpy(pages[mapped].data(), frame, EMS_PAGE_SIZE);
  }
};
