#pragma once
// The texts of a file's items, made on the cores and written in the items' order: the
// file's bytes are those of one item after another made on one thread.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::Graphics {

// make(item, text) appends the text of one item; write(stream, text) writes a stretch of
// items' texts. At most a window of items is held as text at a time, so that the file is
// not held twice over.
template <class Items, class Make, class Write>
void WriteItemsOnCores(IArchiverStream& stream, const Items& items, const Make& make, const Write& write) {
  constexpr std::size_t kWindow = 4096;
  constexpr std::size_t kStretch = 64;
  std::vector<std::string> texts;
  for (std::size_t start = 0; start < items.size(); start += kWindow) {
    const std::size_t count = std::min(kWindow, items.size() - start);
    texts.assign((count + kStretch - 1) / kStretch, std::string());
    ForEachStretchOnCores(count, kStretch, [&](std::size_t from, std::size_t to) {
      std::string& text = texts[from / kStretch];
      for (std::size_t i = from; i < to; ++i) make(items[start + i], text);
    });
    for (const std::string& text : texts) write(stream, text);
  }
}

template <class Items, class Make>
void WriteItemsOnCores(IArchiverStream& stream, const Items& items, const Make& make) {
  WriteItemsOnCores(stream, items, make,
                    [](IArchiverStream& to, const std::string& text) { to.Write(text.data(), text.size()); });
}

}  // namespace KyvSoftware::Graphics
