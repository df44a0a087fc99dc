/*
 * Exercises _SGroup_, an object holding an ordered list of wrapped child objects, through its
 * editing, copying, tree walk, binary record and key/value dump. The fixture swaps the factory's
 * creator for eRunningStitch with one that makes ValueObject, so children read back from bytes
 * carry a number the tests can compare. Written and Read pass objects through memory archivers,
 * while PutU32 and GroupRecord build expected or malformed bytes by hand. The factory is one
 * instance shared by the whole test program, so the fixture has to restore the normal creator
 * after each test.
 */
#include "designobjects/shapelist/Group.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/base/ObjectRecords.h"
#include "designobjects/base/StringKeyValueTreeWriter.h"
#include "designobjects/shapelist/RegisterCanTypes.h"
#include "fundamentals/BaseArchiver.h"

namespace group_test {

using namespace DesignObjectTests;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Archivers::ReadRanOutOfBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A registered object whose body is one u32 value and whose dump is that value.
class ValueObject : public FinishedLeaf<MyObject> {
 public:
  explicit ValueObject(std::uint32_t v = 0) : value(v) {}
  ObjectTypes ObjectName() const override { return eRunningStitch; }
  unsigned ObjectSchema() const override { return 0; }
  std::unique_ptr<MyObject> Clone() const override { return std::make_unique<ValueObject>(value); }
  // One method serves both directions, so the stored and loaded layouts must stay the same: a body
  // of four bytes.
  void Serialize(CBaseArchiver& archiver, SerializationTuple) override {
    if (archiver.IsStoring())
      archiver << value;
    else
      archiver >> value;
  }
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override {
    // The value 666 makes the dump fail before this object writes anything, which lets a test
    // interrupt a group halfway through its entries.
    if (value == 666) throw std::runtime_error("cannot describe");
    writer.WriteKeyValue("value", std::to_string(value));
  }
  std::uint32_t value;
};

std::unique_ptr<MyObject> MakeValueObject() { return std::make_unique<ValueObject>(); }

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's class stands in for the enrolled one while the test runs.
    Factory::FactoryLock lock;
    // Register keeps the creator an id already has, so without this removal MakeValueObject would
    // be ignored.
    Factory::FactorySingleton::instance()->UnRegister(eRunningStitch);
    Factory::FactorySingleton::instance()->Register(eRunningStitch, MakeValueObject);
  }
  void TearDown() override {
    Factory::FactoryLock lock;
    // The test's creator has to go first, because enrolling the normal types again does not
    // replace a creator that is still registered.
    Factory::FactorySingleton::instance()->UnRegister(eRunningStitch);
    RegisterCanTypes(*Factory::FactorySingleton::instance());
  }
};

// The entry must hold an object. One of another class makes the reference cast throw
// std::bad_cast, which fails the test instead of yielding a wrong number.
std::uint32_t ValueOf(const std::shared_ptr<MyObjectWrapper>& entry) {
  return dynamic_cast<const ValueObject&>(*entry->object).value;
}

Bytes Written(const MyObject* object) {
  MemoryWriteArchiverT<> archiver;
  WriteObject(archiver, object, SerializationTuple(0, 0, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Returns null when the record is skipped, so callers check the result before they cast it.
std::unique_ptr<MyObject> Read(const Bytes& bytes) {
  MemoryReadArchiverT<> archiver(bytes);
  return ReadObject(archiver);
}

// Appends the lowest byte first, whatever the host's byte order: 0x40000000 becomes 0, 0, 0, 0x40.
void PutU32(Bytes& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A group record's header and body.
Bytes GroupRecord(const Bytes& body, std::uint16_t schema = 0) {
  // The header is eight bytes: a two-byte type id, a two-byte schema and a four-byte body length.
  // Just the low byte of the schema is stored, so this helper suits schemas up to 255.
  Bytes bytes = {44, 0, static_cast<std::uint8_t>(schema), 0};
  PutU32(bytes, static_cast<std::uint32_t>(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

}  // namespace

TEST_F(GroupTest, InsertDeleteAndAccess) {
  _SGroup_ group;
  EXPECT_EQ(group.ObjectName(), eGroup);
  EXPECT_EQ(group.ObjectSchema(), 0u);
  // The test never deletes the raw pointers it hands over; the group has to own them.
  group.Add(new ValueObject(1));
  group.InsertAt(1, new ValueObject(3));  // equal to the count: appends
  // Inserting at 1 while two entries exist pushes the value 3 from index 1 to index 2, giving the
  // order 1, 2, 3.
  group.InsertAt(1, std::make_shared<MyObjectWrapper>(std::make_shared<ValueObject>(2), "two"));
  ASSERT_EQ(group.ElementCount(), 3u);
  EXPECT_EQ(ValueOf(group.GetAt(0)), 1u);
  EXPECT_EQ(group.GetAt(0)->name, "");
  EXPECT_EQ(group.GetAt(1)->name, "two");
  EXPECT_EQ(ValueOf(group.GetAt(2)), 3u);

  // With three entries, positions 0 to 3 are valid for inserting but just 0 to 2 for deleting, so
  // 4 and 3 are the first refused ones. The exceptions are caught by hand because their messages
  // are checked too.
  try {
    group.InsertAt(4, new ValueObject(9));
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "_SGroup_::InsertAt tried to insert in wrong position");
  }
  try {
    group.DeleteAt(3);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "_SGroup_::DeleteAt tried to delete a non-existent element");
  }
  EXPECT_THROW(group.GetAt(3), std::out_of_range);
  // The refused calls must leave the list as it was.
  EXPECT_EQ(group.ElementCount(), 3u);

  group.DeleteAt(0);
  ASSERT_EQ(group.ElementCount(), 2u);
  EXPECT_EQ(ValueOf(group.GetAt(0)), 2u);
}

TEST_F(GroupTest, ShallowCopySharesEntriesDeepCopyClones) {
  _SGroup_ group;
  group.SetID("g1");
  group.Add(std::make_shared<MyObjectWrapper>(std::make_shared<ValueObject>(5), "five"));

  // Passing true asks for a shallow copy: the comparison below is between shared pointers, so both
  // groups hold the very same wrapper and a change to it shows in both.
  const _SGroup_ shallow(group, true);
  EXPECT_EQ(shallow.GetID(), "g1");
  EXPECT_EQ(shallow.GetAt(0), group.GetAt(0));

  const std::unique_ptr<MyObject> clone = group.Clone();
  // The reference points into the object that clone owns, so clone has to stay alive for the rest
  // of the test.
  const auto& deep = dynamic_cast<const _SGroup_&>(*clone);
  EXPECT_EQ(deep.GetID(), "g1");
  ASSERT_EQ(deep.ElementCount(), 1u);
  EXPECT_NE(deep.GetAt(0), group.GetAt(0));
  EXPECT_NE(deep.GetAt(0)->object, group.GetAt(0)->object);
  EXPECT_EQ(deep.GetAt(0)->name, "five");
  EXPECT_EQ(ValueOf(deep.GetAt(0)), 5u);
}

TEST_F(GroupTest, IterateGroupIsDepthFirstInEntryOrder) {
  _SGroup_ root;
  root.Add(new ValueObject(1));  // A
  auto* sub = new _SGroup_;      // G
  sub->Add(new ValueObject(2));  // B
  sub->Add(new ValueObject(3));  // C
  root.Add(sub);
  root.Add(new ValueObject(4));  // D

  std::vector<std::string> visited;
  std::vector<const _SGroup_*> parents;
  // The root has no wrapper and so arrives as a null entry. The test for sub must come before
  // ValueOf, whose cast would throw on a group. Values 1 to 4 turn into the letters A to D.
  auto record = [&](std::shared_ptr<MyObjectWrapper> entry, const _SGroup_* parent) {
    if (entry == nullptr)
      visited.push_back("root");
    else if (entry->object.get() == sub)
      visited.push_back("G");
    else
      visited.push_back(std::string(1, static_cast<char>('A' + ValueOf(entry) - 1)));
    parents.push_back(parent);
  };
  // With false, the walk reports the leaves but not the groups. It still descends into G, and B
  // and C name it as their parent.
  IterateGroup(root, false, record);
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(parents, (std::vector<const _SGroup_*>{&root, sub, sub, &root}));

  visited.clear();
  parents.clear();
  // With true, the root comes first with a null parent, and G is reported just before its own
  // children.
  IterateGroup(root, true, record);
  EXPECT_EQ(visited, (std::vector<std::string>{"root", "A", "G", "B", "C", "D"}));
  EXPECT_EQ(parents, (std::vector<const _SGroup_*>{nullptr, &root, &root, sub, sub, &root}));
}

TEST_F(GroupTest, RecordRoundTripsByteForByte) {
  _SGroup_ group;
  group.SetID("ab");
  group.Add(new ValueObject(7));
  auto* sub = new _SGroup_;
  sub->Add(new ValueObject(8));
  group.Add(sub);

  const Bytes bytes = Written(&group);
  // The body starts with the id's length, its characters and the entry count, and the entries
  // follow as complete records. Here that is 10 bytes, then 12 for the value and 28 for the inner
  // group, 50 in all behind the outer header.
  Bytes body = {2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0};
  const Bytes value7 = {3, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0};
  body.insert(body.end(), value7.begin(), value7.end());
  // An empty id still takes its four length bytes, so the inner body is 4 + 4 + 12 = 20 bytes.
  const Bytes subBody = {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0};
  const Bytes subRecord = GroupRecord(subBody);
  body.insert(body.end(), subRecord.begin(), subRecord.end());
  EXPECT_EQ(bytes, GroupRecord(body));

  const std::unique_ptr<MyObject> back = Read(bytes);
  ASSERT_NE(back, nullptr);
  const auto& read = dynamic_cast<const _SGroup_&>(*back);
  EXPECT_EQ(read.GetID(), "ab");
  ASSERT_EQ(read.ElementCount(), 2u);
  EXPECT_EQ(ValueOf(read.GetAt(0)), 7u);
  EXPECT_EQ(read.GetAt(0)->name, "");
  // Writing the loaded group again would expose a lost or changed field that the checks above do
  // not look at.
  EXPECT_EQ(Written(back.get()), bytes);
}

TEST_F(GroupTest, UnregisteredEntryIsDroppedLaterEntriesKept) {
  _SGroup_ group;
  group.Add(new ValueObject(1));
  group.Add(new TestObject(static_cast<ObjectTypes>(26)));  // no creator registered for it
  group.Add(new ValueObject(3));
  // The entry of type 26 is written like the others, but on reading no object can be made for it.
  // The reader must still step over its whole record, or the value 3 behind it would be misread.
  const std::unique_ptr<MyObject> back = Read(Written(&group));
  ASSERT_NE(back, nullptr);
  const auto& read = dynamic_cast<const _SGroup_&>(*back);
  ASSERT_EQ(read.ElementCount(), 2u);
  EXPECT_EQ(ValueOf(read.GetAt(0)), 1u);
  EXPECT_EQ(ValueOf(read.GetAt(1)), 3u);
}

TEST_F(GroupTest, OtherSchemaIsASkippedRecord) {
  // Eight zero bytes are an empty id and no entries, a valid body at schema 0, so the schema
  // number alone causes the refusal.
  Bytes bytes = GroupRecord({0, 0, 0, 0, 0, 0, 0, 0}, 1);
  const ValueObject four(4);
  const Bytes after = Written(&four);
  bytes.insert(bytes.end(), after.begin(), after.end());
  MemoryReadArchiverT<> archiver(bytes);
  EXPECT_EQ(ReadObject(archiver), nullptr);
  // The null result is paired with the lowest state bit, which tells the caller that something was
  // left out.
  EXPECT_EQ(archiver.GetState() & 1u, 1u);
  // Reading goes on with the same archiver, which shows that the refused record was consumed to
  // its exact end.
  const auto next = ReadObject(archiver);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(dynamic_cast<const ValueObject&>(*next).value, 4u);
}

TEST_F(GroupTest, ShortOrOverCountedRecordsRunOutOfBytes) {
  struct Case {
    const char* what;
    Bytes body;
  };
  Bytes manyEntries = {0, 0, 0, 0};
  // The count claims 0x40000000 entries, but the 16 zero bytes behind it have room for two
  // eight-byte headers at most. The reader has to run out of data and not trust the count.
  PutU32(manyEntries, 0x40000000);
  manyEntries.resize(manyEntries.size() + 16, 0);
  // The cases cut the body at successive places: inside the id's length, inside its text, inside
  // the entry count, among the entries and inside an entry's header.
  const std::vector<Case> cases = {
      {"no id count", {1, 0}},
      {"id longer than the data", {0xff, 0xff, 0xff, 0x7f, 'a'}},
      {"no entry count", {1, 0, 0, 0, 'a', 3}},
      {"more entries than bytes", manyEntries},
      {"an entry cut short", {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    _SGroup_ group;
    MemoryReadArchiverT<> archiver(c.body);
    // Serialize gets the bare body without a record header, so the end of the data is the limit
    // that it meets.
    EXPECT_THROW(group.Serialize(archiver, SerializationTuple(0, 0, eWriteCurrentSchemas)), ReadRanOutOfBytes)
        << c.what;
  }
}

TEST_F(GroupTest, DeeplyNestedRecordIsRefusedNotOverflowed) {
  // Each level: empty id, one entry, the next group record.
  const ValueObject one(1);
  Bytes bytes = Written(&one);
  // Each turn wraps the bytes so far in one more group and adds 16 bytes, eight of header and
  // eight for the id length and count. The nesting ends ten levels beyond the limit.
  for (unsigned level = 0; level < _SGroup_::kMaxReadDepth + 10; ++level) {
    Bytes body = {0, 0, 0, 0, 1, 0, 0, 0};
    body.insert(body.end(), bytes.begin(), bytes.end());
    bytes = GroupRecord(body);
  }
  const std::unique_ptr<MyObject> back = Read(bytes);
  ASSERT_NE(back, nullptr);
  unsigned depth = 0;
  const _SGroup_* group = dynamic_cast<const _SGroup_*>(back.get());
  // Follows the chain while each group still has its single entry. An empty group, another class
  // or a null object ends the loop.
  while (group != nullptr && group->ElementCount() == 1) {
    ++depth;
    group = dynamic_cast<const _SGroup_*>(group->GetAt(0)->object.get());
  }
  // The outer levels survive and the excess is dropped, so the read returns a shortened tree
  // instead of failing as a whole.
  EXPECT_EQ(depth, _SGroup_::kMaxReadDepth - 1);
}

TEST_F(GroupTest, KeyValueScopesCloseEvenWhenAnEntryThrows) {
  _SGroup_ group;
  group.SetID("g");
  group.Add(new ValueObject(1));
  StringKeyValueTreeWriter writer;
  group.WriteKeyValue(writer);
  EXPECT_EQ(writer.Text(), "_SGroup_: \n  id: g\n  group_items: \n    value: 1\n");

  group.Add(new ValueObject(666));
  StringKeyValueTreeWriter failing;
  EXPECT_THROW(group.WriteKeyValue(failing), std::runtime_error);
  // This line must come out without indentation. A scope left open by the exception would push it
  // to the right, as with the two and four spaces above.
  failing.WriteKeyValue("after", "x");
  EXPECT_EQ(failing.Text(), "_SGroup_: \n  id: g\n  group_items: \n    value: 1\nafter: x\n");
}

TEST(RegisterCanTypesGroup, GroupIdCreatesAGroup) {
  // This test does not use the fixture and registers nothing itself, so eGroup must already be
  // enrolled.
  const std::unique_ptr<MyObject> made = Factory::FactorySingleton::Create(eGroup);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<_SGroup_*>(made.get()), nullptr);
}

}  // namespace group_test
