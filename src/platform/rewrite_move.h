// The cheap way right along the cursor's row, for both terminals' writers: writing
// again what the cells in between already show, in the colours in use, often costs
// fewer bytes than a cursor positioning, and leaves the same picture.
#pragma once

// True when the cursor can go from column `from` to column `to` (to the right, at most
// maxGap columns) by writing the cells in between again: shownAsWanted(c) tells that
// cell c already shows what it should, in the colours now in use.
template <class ShownAsWanted>
bool canRewriteTo(int from, int to, int maxGap, ShownAsWanted shownAsWanted) {
  int gap = to - from;
  if (gap <= 0 || gap > maxGap) return false;
  for (int c = from; c < to; ++c)
    if (!shownAsWanted(c)) return false;
  return true;
}
