/*
 * Moves the used part of the heap, as one run of bytes from heapBase(), to a swap file or to
 * expanded memory and back. One helper per medium serves both directions, so the two ways cannot
 * differ in layout. The outward calls give the heap's pages back once the copy has succeeded; the
 * inward calls only copy. The byte count must be the same both ways.
 */
#include "platform/swap_image.h"

#include <algorithm>
#include <cstring>

#include "platform/heap.h"

namespace {

enum class Direction { out, in };

bool copyThroughFile(SwapFile& file, std::size_t bytes, Direction dir) {
  // Writing leaves the file position at the end, so each pass starts by going back to byte 0.
  if (swapFileRewind(file) != DOS_OK) return false;
  std::uint8_t* image = heapBase();
  for (std::size_t done = 0; done < bytes;) {
    // The last block may be short: 70000 bytes go as 32768, 32768 and 4464.
    std::size_t n = std::min(SWAP_FILE_BLOCK, bytes - done);
    DosError err = dir == Direction::out ? swapFileWrite(file, image + done, n)
                                         : swapFileRead(file, image + done, n);
    if (err != DOS_OK) return false;
    done += n;
  }
  return true;
}

// Maps the handle's pages one after another into the page frame, so page n holds the image from n
// * EMS_PAGE_SIZE. The caller must have allocated enough pages for bytes, rounded up. The page map
// saved first is restored on failure as well as at the end.
bool copyThroughPages(ExpandedMemory& ems, std::uint16_t handle, std::size_t bytes, Direction dir) {
  std::uint8_t* frame = ems.pageFrame();
  if (!frame || !ems.savePageMap(handle)) return false;
  std::uint8_t* image = heapBase();
  std::uint16_t page = 0;
  for (std::size_t done = 0; done < bytes; ++page) {
    if (!ems.mapPage(handle, page)) {
      ems.restorePageMap(handle);
      return false;
    }
    std::size_t n = std::min(EMS_PAGE_SIZE, bytes - done);
    if (dir == Direction::out)
      std::memcpy(frame, image + done, n);
    else
      std::memcpy(image + done, frame, n);
    done += n;
  }
  // A map that cannot be restored fails the copy, even with all bytes moved; on the way out the
  // heap then keeps its pages.
  return ems.restorePageMap(handle);
}

}  // namespace

std::size_t swapImageBytes() { return heapUsedBytes(); }

bool swapImageOutToFile(SwapFile& file, std::size_t bytes) {
  if (!copyThroughFile(file, bytes, Direction::out)) return false;
  heapReleasePages();
  return true;
}

bool swapImageOutToExpanded(ExpandedMemory& ems, std::uint16_t handle, std::size_t bytes) {
  if (!copyThroughPages(ems, handle, bytes, Direction::out)) return false;
  heapReleasePages();
  return true;
}

bool swapImageInFromFile(SwapFile& file, std::size_t bytes) {
  return copyThroughFile(file, bytes, Direction::in);
}

bool swapImageInFromExpanded(ExpandedMemory& ems, std::uint16_t handle, std::size_t bytes) {
  return copyThroughPages(ems, handle, bytes, Direction::in);
}
