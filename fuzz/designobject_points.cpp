// The point records of design objects (chosen by the first byte: point list, line with
// kinds, outline with holes, group of lines): whatever reads must write, read back and
// write again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "designobjects/base/PointContainers.h"
#include "fundamentals/BaseArchiver.h"

using namespace ShapeListObjects;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using Bytes = std::vector<std::uint8_t>;

namespace {

void Serialize(MyObjPts& c, CBaseArchiver& a) { c.Serialize(a); }
void Serialize(MyObjPtsWithCorners& c, CBaseArchiver& a) { c.Serialize(a); }
void Serialize(MyObjShapeWithHoles& c, CBaseArchiver& a) { c.Serialize(a); }
void Serialize(Private::MyObjMultiLines& c, CBaseArchiver& a) { c.Serialize(a, 0); }

template <class Container>
bool Read(const Bytes& bytes, Container& container) {
  MemoryReadArchiverT<> archiver(bytes);
  try {
    Serialize(container, archiver);
  } catch (const KyvSoftware::Archivers::ReadRanOutOfBytes&) {
    return false;
  }
  return true;
}

template <class Container>
Bytes Write(Container& container) {
  MemoryWriteArchiverT<> archiver;
  Serialize(container, archiver);
  return archiver.TakeBytes();
}

template <class Container>
void RoundTrip(const Bytes& bytes) {
  Container first;
  if (!Read(bytes, first)) return;
  const Bytes written = Write(first);
  Container second;
  if (!Read(written, second)) std::abort();
  if (Write(second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Bytes bytes(data + 1, data + size);
  switch (data[0] % 4) {
    case 0: RoundTrip<MyObjPts>(bytes); break;
    case 1: RoundTrip<MyObjPtsWithCorners>(bytes); break;
    case 2: RoundTrip<MyObjShapeWithHoles>(bytes); break;
    default: RoundTrip<Private::MyObjMultiLines>(bytes); break;
  }
  return 0;
}
