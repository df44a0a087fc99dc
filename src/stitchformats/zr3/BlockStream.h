#pragma once
// A read-only view of a stream that ends where a class block ends, so that no record
// reads into the bytes of its neighbours and every block is parsed once.
#include <algorithm>
#include <cstdint>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::Zr3Lib {

class BlockStream final : public IArchiverStream {
 public:
  // Ends at end or at the end of outer, whichever comes first; views of views read the
  // stream beneath directly.
  BlockStream(IArchiverStream& outer, std::uint64_t end)
      : m_inner(Beneath(outer)), m_end(std::min(end, outer.GetSize())) {}

  std::size_t Read(void* buffer, std::size_t count) override {
    const std::uint64_t pos = m_inner.GetPos();
    if (pos >= m_end) return 0;
    return m_inner.Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, m_end - pos)));
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::uint64_t GetPos() override { return m_inner.GetPos(); }
  void SetPos(std::uint64_t position) override { m_inner.SetPos(position); }
  bool Flush() override { return true; }
  std::uint64_t GetSize() override { return m_end; }
  bool IsEOF() override { return m_inner.GetPos() >= m_end; }

 private:
  static IArchiverStream& Beneath(IArchiverStream& outer) {
    auto* view = dynamic_cast<BlockStream*>(&outer);
    return view ? view->m_inner : outer;
  }

  IArchiverStream& m_inner;
  std::uint64_t m_end;
};

}  // namespace KyvSoftware::Zr3Lib
