// LIM expanded memory, as far as the swapping launcher uses it: a page frame through
// which 16 KiB logical pages are reached one at a time. Linux has no expanded memory
// manager, so the host service answers "not installed"; tests put their own in place.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t EMS_PAGE_SIZE = 16384;

class ExpandedMemory {
 public:
  virtual ~ExpandedMemory() = default;
  // The manager is installed and its device (EMMXXXX0) is ready.
  virtual bool present() = 0;
  // The first physical page of the page frame (41h); nullptr when there is none.
  virtual std::uint8_t* pageFrame() = 0;
  // 43h: false when that many pages are not free.
  virtual bool allocatePages(std::uint16_t pages, std::uint16_t& handle) = 0;
  // 44h: logical page of the handle into physical page 0.
  virtual bool mapPage(std::uint16_t handle, std::uint16_t logicalPage) = 0;
  virtual bool savePageMap(std::uint16_t handle) = 0;     // 47h
  virtual bool restorePageMap(std::uint16_t handle) = 0;  // 48h
  virtual void releasePages(std::uint16_t handle) = 0;    // 45h
};

// The service in use: the host's unless a test has put another in its place.
ExpandedMemory& expandedMemory();
void setExpandedMemory(ExpandedMemory* service);  // nullptr restores the host's
