// The records design objects keep inside their own (chosen by the first byte): a classic
// thread record, fill density data with classic or Zr4 threads, and whole object records
// of any enrolled class (the pattern fill's body ends in density data), and groups of
// records.
// Whatever reads must write, read back and write again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "designobjects/base/ColourDataArchive.h"
#include "designobjects/base/FillDensityData.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectRecords.h"
#include "fundamentals/BaseArchiver.h"
#include "zr4/io/Zr4Exception.h"

using namespace ShapeListObjects;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using Properties::FillDensityData2;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One kind of record: read into a value and write it back.
struct Colour {
  KyvSoftware::ColourData value;
  void Read(CBaseArchiver& a) { KyvSoftware::Read(a, value); }
  void Write(CBaseArchiver& a) { KyvSoftware::Write(a, value); }
};

template <bool Emb>
struct Density {
  FillDensityData2 value;
  // Reads or writes as the archiver is storing.
  void Serialize(CBaseArchiver& a) { Emb ? value.SerializeEmb(a) : value.SerializeCD(a); }
  void Read(CBaseArchiver& a) { Serialize(a); }
  void Write(CBaseArchiver& a) { Serialize(a); }
};

struct Records {
  std::vector<std::unique_ptr<MyObject>> objects;
  void Read(CBaseArchiver& a) {
    while (a.BytesRemaining() > 0) objects.push_back(ReadObject(a));
  }
  void Write(CBaseArchiver& a) {
    for (const auto& object : objects) WriteObject(a, object.get(), SerializationTuple(0, 0, eWriteCurrentSchemas));
  }
};

template <class Kind>
bool Read(const Bytes& bytes, Kind& kind) {
  MemoryReadArchiverT<> archiver(bytes);
  try {
    kind.Read(archiver);
  } catch (const KyvSoftware::Archivers::ReadRanOutOfBytes&) {
    return false;
  } catch (const KyvSoftware::libZr4::Zr4Exception&) {
    return false;
  }
  return true;
}

template <class Kind>
Bytes Write(Kind& kind) {
  MemoryWriteArchiverT<> archiver;
  try {
    kind.Write(archiver);
  } catch (const KyvSoftware::libZr4::Zr4Exception&) {
    return {};  // a text too long for a chunk, refused as a whole
  }
  return archiver.TakeBytes();
}

template <class Kind>
void RoundTrip(const Bytes& bytes) {
  Kind first;
  if (!Read(bytes, first)) return;
  const Bytes written = Write(first);
  Kind second;
  if (!Read(written, second)) std::abort();
  if (Write(second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Bytes bytes(data + 1, data + size);
  switch (data[0] % 4) {
    case 0: RoundTrip<Colour>(bytes); break;
    case 1: RoundTrip<Density<false>>(bytes); break;
    case 2: RoundTrip<Density<true>>(bytes); break;
    default: RoundTrip<Records>(bytes); break;
  }
  return 0;
}
