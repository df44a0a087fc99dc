// The records design objects keep inside their own (chosen by the first byte): a classic
// thread record, fill density data with classic or Zr4 threads, and whole object records
// of a class whose body is density data or of any enrolled class, and groups of records.
// Whatever reads must write, read back and write again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "designobjects/ColourDataArchive.h"
#include "designobjects/FillDensityData.h"
#include "designobjects/MyObject.h"
#include "designobjects/ObjectFactory.h"
#include "designobjects/ObjectRecords.h"
#include "fundamentals/BaseArchiver.h"
#include "zr4/io/Zr4Exception.h"

using namespace ShapeListObjects;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using Properties::FillDensityData2;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Schema 0 keeps classic threads, 1 Zr4 threads; others are refused.
class DensityObject final : public MyObjectT<eFillStitch, 1> {
 public:
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override { return std::make_unique<DensityObject>(); }
  void CopyProperties(const MyObject*) override {}
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  std::unique_ptr<MyObject> Clone() const override { return nullptr; }
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override {
    return m_schema;
  }
  void Serialize(CBaseArchiver& archiver, SerializationTuple tuple) override {
    const unsigned schema = archiver.IsStoring() ? std::get<1>(tuple) : std::get<0>(tuple);
    if (schema > 1) throw CBaseArchiver::BadSchema{};
    m_schema = schema;
    if (schema == 0)
      density.SerializeCD(archiver);
    else
      density.SerializeEmb(archiver);
  }
  void WriteKeyValue(IKeyValueTreeWriter&) const override {}
  const PointI* GetFirstPoint(std::string*) const override { return nullptr; }
  const PointI* GetLastPoint(std::string*) const override { return nullptr; }
  void CreateStitches(ICreateStitchesContext&) const override {}
  void Accept(MyObjectVisitorBase&) override {}
  void AcceptConst(MyObjectVisitorBase&) const override {}

  FillDensityData2 density;

 private:
  unsigned m_schema = 1;
};

std::unique_ptr<MyObject> MakeDensityObject() { return std::make_unique<DensityObject>(); }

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
  static const bool registered = [] {
    Factory::FactoryLock lock;
    Factory::FactorySingleton::instance()->Register(eFillStitch, MakeDensityObject);
    return true;
  }();
  (void)registered;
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
