#pragma once

namespace rt {

// While the game loads, each of its threads grows a heap of its own, by default a page at a time
// once past its first few, and every step is an mprotect call that stops every core the game runs
// on to flush its page tables: thousands of them while the assets load. A heap made while
// GrowHeapsForLoading() holds takes kLoadingTopPad at once (address space, not memory, until it
// is used). GrowHeapsAsUsual() brings back glibc's own pad and gives back the slack freed at the
// heaps' tops.
constexpr int kLoadingTopPad = 16 << 20;
constexpr int kUsualTopPad = 128 << 10;

void GrowHeapsForLoading();
void GrowHeapsAsUsual();

}  // namespace rt
