#include "designobjects/base/ObjectRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/shapelist/RegisterCanTypes.h"
#include "fundamentals/BaseArchiver.h"

namespace object_records_test {

using namespace ShapeListObjects;
using DesignObjectTests::FinishedLeaf;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Archivers::ReadRanOutOfBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An object whose body is one u32 value, readable at schemas up to 6; schema 99 stands
// for a reader that fails in another way. It answers its write schema from the table.
class RecordObject : public FinishedLeaf<MyObject> {
 public:
  explicit RecordObject(ObjectTypes type, unsigned schema = 0) : m_type(type), m_schema(schema) {}

  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return m_schema; }

  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override {
    adjustedWith.emplace_back(std::get<0>(tuple), std::get<1>(tuple), std::get<2>(tuple));
    return WriteSchemaFor(m_type, std::get<2>(tuple));
  }

  void Serialize(CBaseArchiver& archiver, SerializationTuple tuple) override {
    serializedWith.emplace_back(std::get<0>(tuple), std::get<1>(tuple), std::get<2>(tuple));
    if (archiver.IsStoring()) {
      archiver << value;
      return;
    }
    if (std::get<0>(tuple) == 99) throw std::runtime_error("reader failed");
    if (std::get<0>(tuple) > 6) throw CBaseArchiver::BadSchema{};
    archiver >> value;
  }

  std::uint32_t value = 0;
  mutable std::vector<std::tuple<unsigned, unsigned, unsigned>> adjustedWith;
  std::vector<std::tuple<unsigned, unsigned, unsigned>> serializedWith;

 private:
  ObjectTypes m_type;
  unsigned m_schema;
};

template <ObjectTypes Type>
std::unique_ptr<MyObject> MakeRecordObject() {
  return std::make_unique<RecordObject>(Type);
}

// Registers the record objects for the ids the tests read, and removes them again.
class ObjectRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Factory::FactoryLock lock;
    auto* factory = Factory::FactorySingleton::instance();
    // The test's class stands in for the enrolled ones while the test runs.
    factory->UnRegister(eRunningStitch);
    factory->UnRegister(eFillStitch);
    factory->Register(eRunningStitch, MakeRecordObject<eRunningStitch>);
    factory->Register(eFillStitch, MakeRecordObject<eFillStitch>);
  }
  void TearDown() override {
    Factory::FactoryLock lock;
    auto* factory = Factory::FactorySingleton::instance();
    factory->UnRegister(eRunningStitch);
    factory->UnRegister(eFillStitch);
    RegisterCanTypes(*factory);
  }
};

Bytes Written(const MyObject* object, SchemaWriteVersion version = eWriteCurrentSchemas) {
  MemoryWriteArchiverT<> archiver;
  WriteObject(archiver, object, SerializationTuple(0, 0, version));
  return archiver.TakeBytes();
}

// id, schema, length, body, little-endian.
Bytes Record(std::uint16_t id, std::uint16_t schema, const Bytes& body) {
  const auto length = static_cast<std::uint32_t>(body.size());
  Bytes bytes{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
              static_cast<std::uint8_t>(schema), static_cast<std::uint8_t>(schema >> 8),
              static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST_F(ObjectRecordsTest, NullObjectIsEightZeroBytes) {
  const Bytes bytes = Written(nullptr);
  EXPECT_EQ(bytes, Bytes(8, 0));
  MemoryReadArchiverT<> archiver(bytes);
  EXPECT_EQ(ReadObject(archiver), nullptr);
  EXPECT_EQ(archiver.GetPos(), 8u);
  EXPECT_EQ(archiver.GetState(), 0u);
}

TEST_F(ObjectRecordsTest, RecordHeaderAndRoundTrip) {
  RecordObject object(eRunningStitch);
  object.value = 0x0A0B0C0D;
  const Bytes bytes = Written(&object);
  EXPECT_EQ(bytes, Record(3, 3, {0x0D, 0x0C, 0x0B, 0x0A}));

  MemoryReadArchiverT<> archiver(bytes);
  const std::unique_ptr<MyObject> read = ReadObject(archiver);
  ASSERT_NE(read, nullptr);
  const auto& record = dynamic_cast<const RecordObject&>(*read);
  EXPECT_EQ(record.value, 0x0A0B0C0Du);
  ASSERT_EQ(record.serializedWith.size(), 1u);
  EXPECT_EQ(record.serializedWith[0], std::make_tuple(3u, 0u, 0u));
  EXPECT_EQ(archiver.BytesRemaining(), 0u);
}

TEST_F(ObjectRecordsTest, TupleReachesAdjustedWriteSchemaUnchangedAndSerializeWithTheSchema) {
  RecordObject object(eFillStitch);
  MemoryWriteArchiverT<> archiver;
  WriteObject(archiver, &object, SerializationTuple(7, 8, eWriteVersion2));
  ASSERT_EQ(object.adjustedWith.size(), 1u);
  EXPECT_EQ(object.adjustedWith[0], std::make_tuple(7u, 8u, 2u));
  ASSERT_EQ(object.serializedWith.size(), 1u);
  EXPECT_EQ(object.serializedWith[0], std::make_tuple(0u, 5u, 2u));
}

TEST_F(ObjectRecordsTest, StoredSchemaFollowsTheWriteVersion) {
  const struct {
    ObjectTypes type;
    unsigned ownSchema;
    SchemaWriteVersion version;
    std::uint16_t stored;
  } cases[] = {
      {eFillStitch, 6, eWriteVersion1, 4},  {eFillStitch, 6, eWriteVersion2, 5},
      {eFillStitch, 6, eWriteCurrentSchemas, 6}, {eMotifFill, 3, eWriteVersion1, 3},
      {eColourStitch, 3, eWriteVersion1, 2}, {eNormalStitch, 2, eWriteVersion1, 2},
      {eGroup, 0, eWriteVersion2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " at version " << c.version);
    RecordObject object(c.type, c.ownSchema);
    const Bytes bytes = Written(&object, c.version);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, c.type);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, c.stored);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 4);
  }
}

TEST(WriteSchemas, OneLookupByTypeId) {
  using Opt = KyvSoftware::optional<unsigned>;
  const struct {
    unsigned type;
    SchemaWriteVersion version;
    Opt schema;
  } cases[] = {
      {eFillStitch, eWriteVersion1, 4u},     {eFillStitch, eWriteVersion2, 5u},
      {eFillStitch, eWriteCurrentSchemas, 6u}, {eMotifFill, eWriteVersion1, 3u},
      {eColourStitch, eWriteVersion1, 2u},   {eColourStitch, eWriteVersion2, 3u},
      {eStopStitch, eWriteVersion1, 1u},     {eAlignment, eWriteVersion1, 0u},
      {eArea, eWriteVersion1, 0u},           {eArea, eWriteVersion2, 3u},
      {eAppliqueDrawing, eWriteVersion2, 2u}, {eRunningStitch, eWriteVersion2, 2u},
      {eNormalStitch, eWriteVersion1, Opt()}, {eTieStitch, eWriteVersion2, Opt()},
      {eLegacyColumnStitch, eWriteVersion1, Opt()}, {eGroup, eWriteCurrentSchemas, Opt()},
      {eSpecialityRadial, eWriteVersion1, Opt()}, {45, eWriteVersion1, Opt()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " at version " << c.version);
    EXPECT_EQ(WriteSchemaFor(c.type, c.version), c.schema);
  }
}

TEST_F(ObjectRecordsTest, RecordsWithoutAReaderAreSkippedByTheirLength) {
  RecordObject follower(eRunningStitch);
  follower.value = 77;
  const Bytes next = Written(&follower);
  for (const std::uint16_t id : {0, 36, 45, 500}) {
    SCOPED_TRACE(id);
    MemoryReadArchiverT<> archiver(Concat(Record(id, 1, {1, 2, 3, 4, 5}), next));
    EXPECT_EQ(ReadObject(archiver), nullptr);
    EXPECT_EQ(archiver.GetPos(), 13u);
    const std::unique_ptr<MyObject> read = ReadObject(archiver);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<const RecordObject&>(*read).value, 77u);
    EXPECT_EQ(archiver.GetState(), 0u);
  }
}

TEST_F(ObjectRecordsTest, RefusedSchemaSetsStateBitAndSkipsTheRecord) {
  MemoryReadArchiverT<> archiver(Concat(Record(eFillStitch, 7, {1, 2, 3, 4, 5, 6}), Bytes(8, 0)));
  archiver.SetState(4);
  EXPECT_EQ(ReadObject(archiver), nullptr);
  EXPECT_EQ(archiver.GetState(), 5u);
  EXPECT_EQ(archiver.GetPos(), 14u);
}

TEST_F(ObjectRecordsTest, OtherReaderFailuresPassThrough) {
  MemoryReadArchiverT<> archiver(Record(eFillStitch, 99, {1, 2, 3, 4}));
  EXPECT_THROW(ReadObject(archiver), std::runtime_error);
  EXPECT_EQ(archiver.GetState(), 0u);
}

TEST_F(ObjectRecordsTest, ReadStopsWhereTheBodyReaderStopped) {
  // The length promises six bytes; the reader takes four.
  MemoryReadArchiverT<> archiver(Record(eRunningStitch, 3, {1, 0, 0, 0, 9, 9}));
  ASSERT_NE(ReadObject(archiver), nullptr);
  EXPECT_EQ(archiver.GetPos(), 12u);
}

TEST_F(ObjectRecordsTest, TruncatedRecordsThrow) {
  RecordObject object(eRunningStitch);
  const Bytes whole = Written(&object);
  const Bytes cases[] = {
      Bytes(whole.begin(), whole.begin() + 0), Bytes(whole.begin(), whole.begin() + 3),
      Bytes(whole.begin(), whole.begin() + 7), Bytes(whole.begin(), whole.begin() + 8),
      Bytes(whole.begin(), whole.begin() + 11),
      Bytes{0, 0, 0, 0, 1, 0, 0, 0},  // id 0 promising a byte
      Bytes{45, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},  // would wrap in 32 bits
  };
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    MemoryReadArchiverT<> archiver(bytes);
    EXPECT_THROW(ReadObject(archiver), ReadRanOutOfBytes);
  }
}

}  // namespace object_records_test
