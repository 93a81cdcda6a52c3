/*
 * Holds a pointer to the service in use, which starts at a host object that refuses or ignores its
 * requests.
 */
#include "platform/expanded_memory.h"

namespace {

class NoExpandedMemory final : public ExpandedMemory {
 public:
  bool present() override { return false; }
  std::uint8_t* pageFrame() override { return nullptr; }
  bool allocatePages(std::uint16_t, std::uint16_t&) override { return false; }
  bool mapPage(std::uint16_t, std::uint16_t) override { return false; }
  bool savePageMap(std::uint16_t) override { return false; }
  bool restorePageMap(std::uint16_t) override { return false; }
  void releasePages(std::uint16_t) override {}
};

NoExpandedMemory hostService;
ExpandedMemory* current = &hostService;

}  // namespace

ExpandedMemory& expandedMemory() { return *current; }
// Only the pointer is kept, so a service must stay alive until another or nullptr replaces it.
void setExpandedMemory(ExpandedMemory* service) { current = service ? service : &hostService; }
