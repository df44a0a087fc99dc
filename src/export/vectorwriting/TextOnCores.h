#pragma once
// The texts of a file's items, made on the cores and written in the items' order: the
// file's bytes are those of one item after another made on one thread.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::Graphics {

namespace TextOnCoresDetail {

// A memory stream about to take texts gets room for them at once, rather than doubling its
// bytes (and faulting in each new copy) on one thread while they are written; a little more
// for what follows them.
inline void MakeRoomFor(IArchiverStream& stream, const std::vector<std::string>& texts) {
  auto* memory = dynamic_cast<Archivers::MemoryStreamRW<>*>(&stream);
  if (memory == nullptr) return;
  std::size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  std::vector<std::uint8_t>& bytes = memory->Bytes();
  const std::size_t end = std::max<std::size_t>(bytes.size(), static_cast<std::size_t>(memory->GetPos()) + total);
  if (end <= bytes.capacity()) return;
  constexpr std::size_t kTail = std::size_t{1} << 16;
  bytes.reserve(std::max(end + kTail, bytes.capacity() + bytes.capacity() / 2));
}

}  // namespace TextOnCoresDetail

// make(item, text) appends the text of one item; write(stream, text) writes a stretch of
// items' texts; room(item) is about the length of an item's text, reserved for a stretch
// at once. At most a window of items is held as text at a time, so that the file is not
// held twice over.
template <class Items, class Make, class Write, class Room>
void WriteItemsOnCores(IArchiverStream& stream, const Items& items, const Make& make, const Write& write,
                       const Room& room) {
  constexpr std::size_t kWindow = 4096;
  constexpr std::size_t kStretch = 64;
  std::vector<std::string> texts;
  for (std::size_t start = 0; start < items.size(); start += kWindow) {
    const std::size_t count = std::min(kWindow, items.size() - start);
    texts.assign((count + kStretch - 1) / kStretch, std::string());
    ForEachStretchOnCores(count, kStretch, [&](std::size_t from, std::size_t to) {
      std::string& text = texts[from / kStretch];
      std::size_t length = 0;
      for (std::size_t i = from; i < to; ++i) length += room(items[start + i]);
      text.reserve(length);
      for (std::size_t i = from; i < to; ++i) make(items[start + i], text);
    });
    TextOnCoresDetail::MakeRoomFor(stream, texts);
    for (const std::string& text : texts) write(stream, text);
  }
}

template <class Items, class Make, class Write>
void WriteItemsOnCores(IArchiverStream& stream, const Items& items, const Make& make, const Write& write) {
  WriteItemsOnCores(stream, items, make, write, [](const auto&) { return std::size_t{0}; });
}

template <class Items, class Make>
void WriteItemsOnCores(IArchiverStream& stream, const Items& items, const Make& make) {
  WriteItemsOnCores(stream, items, make,
                    [](IArchiverStream& to, const std::string& text) { to.Write(text.data(), text.size()); });
}

}  // namespace KyvSoftware::Graphics
