#pragma once
// The texts of a file's items, made on the cores and written in the items' order: the
// file's bytes are those of one item after another made on one thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::Graphics {

namespace TextOnCoresDetail {

// A file's fresh bytes cost the system's clearing of every page: asked for on the cores at
// once, a few pieces for each core, they cost less than faulted in page by page as the
// bytes are first written.
inline void FaultInFreshBytes(std::uint8_t* data, std::size_t bytes) noexcept {
  constexpr std::size_t kLeast = std::size_t{256} << 10;
  if (bytes < kLeast) return;
  FaultInOnCores(data, bytes, std::max(kLeast, bytes / (2 * WorkPool::Shared().Threads())));
}

// Into a plain memory stream at its end the texts are laid on the cores, the bytes they
// take faulted in on the cores first: the bytes and position of one write after another.
// False, nothing done, for any other stream, which takes them in writes. The texts are of
// items items, and later ones of about as long are to follow: room for those is taken at
// once, since every growth copies all the bytes before on one thread.
inline bool LayIntoMemory(IArchiverStream& stream, const std::vector<std::string>& texts, std::size_t items = 0,
                          std::size_t later = 0) {
  if (typeid(stream) != typeid(Archivers::MemoryStreamRW<>)) return false;
  auto& memory = static_cast<Archivers::MemoryStreamRW<>&>(stream);
  std::vector<std::uint8_t>& bytes = memory.Bytes();
  if (memory.GetPos() != bytes.size()) return false;
  std::vector<std::size_t> at(texts.size() + 1, bytes.size());
  for (std::size_t i = 0; i < texts.size(); ++i) at[i + 1] = at[i] + texts[i].size();
  const std::size_t end = at.back();
  if (end > bytes.capacity()) {
    // Room for a little more after them; growing by half at least, for many windows.
    constexpr std::size_t kTail = std::size_t{1} << 16;
    const std::size_t room = std::max(end + kTail, bytes.capacity() + bytes.capacity() / 2);
    // A sixteenth more, for later texts a little longer; pages never written cost nothing.
    const double ahead = items > 0 ? static_cast<double>(end - bytes.size()) / static_cast<double>(items) *
                                         static_cast<double>(later) * (17.0 / 16.0)
                                   : 0.0;
    bool reserved = false;
    if (ahead >= 1.0 && ahead < static_cast<double>(std::size_t{1} << 40)) {
      try {
        bytes.reserve(std::max(room, end + kTail + static_cast<std::size_t>(ahead)));
        reserved = true;
      } catch (const std::bad_alloc&) {
        // Too much at once: the later texts grow it as they come.
      } catch (const std::length_error&) {
      }
    }
    if (!reserved) bytes.reserve(room);
  }
  FaultInFreshBytes(bytes.data() + bytes.size(), end - bytes.size());
  bytes.resize(end);
  ForEachOnCores(texts.size(), [&](std::size_t i) {
    if (!texts[i].empty()) std::memcpy(bytes.data() + at[i], texts[i].data(), texts[i].size());
  });
  memory.SetPos(end);
  return true;
}

}  // namespace TextOnCoresDetail

// make(item, text) appends the text of one item; write(stream, text) writes a stretch of
// items' texts into any stream but a plain memory stream, which takes them as they are;
// room(item) is about the length of an item's text, reserved for a stretch at once. At most
// a window of items is held as text at a time, so that the file is not held twice over.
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
      // Made in a text of the thread's own and moved in whole: the texts lie side by side,
      // and every append to one of them would take their cache line from the other cores.
      std::string text;
      std::size_t length = 0;
      for (std::size_t i = from; i < to; ++i) length += room(items[start + i]);
      text.reserve(length);
      for (std::size_t i = from; i < to; ++i) make(items[start + i], text);
      texts[from / kStretch] = std::move(text);
    });
    if (TextOnCoresDetail::LayIntoMemory(stream, texts, count, items.size() - start - count)) continue;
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
