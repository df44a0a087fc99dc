/*
 * Checks the density value that holds a base density plus markers along a position range, with
 * marker densities kept as multiples of the base. The first tests cover defaults, setters,
 * clamping and sorting. The rest write the value to a memory archiver and read it back, through
 * both the classic record form and the Zr4 chunk form. A table of member function pointers lets
 * one test body run both forms, and damaged input must throw without changing the target.
 */
#include "designobjects/base/FillDensityData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/base/ColourDataArchive.h"
#include "designobjects/base/DefaultThreads.h"
#include "zr4/io/Zr4Exception.h"

namespace fill_density_data_test {

using namespace ShapeListObjects::Properties;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Archivers::ReadRanOutOfBytes;
using KyvSoftware::Zr4::CEmbThread;
using Bytes = std::vector<std::uint8_t>;

namespace {

using SerializeFn = void (FillDensityData2::*)(CBaseArchiver&);

// The name labels a failure through SCOPED_TRACE, since the function pointer alone would not show
// which form broke.
struct Form {
  const char* name;
  SerializeFn serialize;
};

const Form kForms[] = {{"classic records", &FillDensityData2::SerializeCD},
                       {"Zr4 chunks", &FillDensityData2::SerializeEmb}};

// Takes the value by copy because the serializing member is non-const: the same function writes or
// reads depending on the archiver it gets.
Bytes Written(FillDensityData2 data, SerializeFn serialize) {
  MemoryWriteArchiverT<> archiver;
  (data.*serialize)(archiver);
  return archiver.TakeBytes();
}

// Also checks that the read used up the whole buffer, so a form that writes more than it reads
// fails here even if the fields match.
FillDensityData2 ReadBack(const Bytes& bytes, SerializeFn serialize) {
  MemoryReadArchiverT<> archiver(bytes);
  FillDensityData2 data;
  (data.*serialize)(archiver);
  EXPECT_EQ(archiver.BytesRemaining(), 0u);
  return data;
}

std::vector<float> Positions(const FillDensityData2& data) {
  std::vector<float> out;
  for (const auto& m : data.markers) out.push_back(m.position);
  return out;
}

std::vector<float> Densities(const FillDensityData2& data) {
  std::vector<float> out;
  for (const auto& m : data.markers) out.push_back(m.density);
  return out;
}

std::vector<std::string> ThreadNames(const FillDensityData2& data) {
  std::vector<std::string> out;
  for (const auto& m : data.markers) out.push_back(m.thread.nickName);
  return out;
}

void ExpectSameThread(const CEmbThread& a, const CEmbThread& b) {
  EXPECT_EQ(a.colours, b.colours);
  EXPECT_EQ(a.manufacturerName, b.manufacturerName);
  EXPECT_EQ(a.serialNumber, b.serialNumber);
  EXPECT_EQ(a.nickName, b.nickName);
  EXPECT_EQ(a.materialType, b.materialType);
  EXPECT_EQ(a.threadWeight, b.threadWeight);
  EXPECT_EQ(a.blend, b.blend);
}

// Three markers, multi-colour, with a variegated blended thread in the middle.
FillDensityData2 MultiColour() {
  FillDensityData2 data;
  // The smallest entry becomes the base: 6, 3, 12 give base 3 and marker densities 2, 1, 4.
  const int densities[] = {6, 3, 12};
  data.SetMultiDensity(densities, 3);
  // Must follow SetMultiDensity, which sets the type itself and would overwrite this one.
  data.type = FillDensityData2::eMultiColour;
  data.markers[1].halfWayPosition = 0.25f;
  CEmbThread& thread = data.markers[1].thread;
  thread.colours = {{0x123456, 3}, {0x654321, 200}};
  thread.blend = 1;
  thread.nickName = "Sunset";
  return data;
}

}  // namespace

TEST(FillDensityData, DefaultAndSingleDensity) {
  const FillDensityData2 data;
  EXPECT_EQ(data.type, 0u);
  EXPECT_EQ(data.baseDensity, 2);
  EXPECT_EQ(Positions(data), (std::vector<float>{0, 1}));
  EXPECT_EQ(Densities(data), (std::vector<float>{1, 4}));
  EXPECT_EQ(ThreadNames(data), (std::vector<std::string>{"Goldenlite", "Hazel"}));
  EXPECT_EQ(data.markers[0].halfWayPosition, 0);

  // Replaces just the base density; the default marker densities 1 and 4 stay, unlike
  // SetSingleDensity below, which levels both to 1.
  const FillDensityData2 single = FillDensityData2::FromSingleDensity(7);
  EXPECT_EQ(single.baseDensity, 7);
  EXPECT_EQ(single.type, 0u);
  EXPECT_EQ(Densities(single), (std::vector<float>{1, 4}));

  FillDensityData2 five;
  five.SetSingleDensity(5);
  EXPECT_EQ(five.baseDensity, 5);
  EXPECT_EQ(five.type, 0u);
  EXPECT_EQ(Positions(five), (std::vector<float>{0, 1}));
  EXPECT_EQ(Densities(five), (std::vector<float>{1, 1}));

  FillDensityData2 pair;
  // With two values the smaller is the base: 9 and 3 give base 3 and densities 9/3 = 3 and 3/3 =
  // 1.
  pair.SetSingleDensity(std::array<int, 2>{9, 3});
  EXPECT_EQ(pair.baseDensity, 3);
  EXPECT_EQ(pair.type, 0u);
  EXPECT_EQ(Densities(pair), (std::vector<float>{3, 1}));
}

TEST(FillDensityData, SetMultiDensity) {
  FillDensityData2 data;
  // Base 2 turns 4, 8, 2 into 2, 4, 1, and three markers are spread evenly at 0, 0.5 and 1. The
  // added third marker carries the same thread as the second.
  const int densities[] = {4, 8, 2};
  data.SetMultiDensity(densities, 3);
  EXPECT_EQ(data.baseDensity, 2);
  EXPECT_EQ(data.type, 1u);
  EXPECT_EQ(Positions(data), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(Densities(data), (std::vector<float>{2, 4, 1}));
  EXPECT_EQ(ThreadNames(data), (std::vector<std::string>{"Goldenlite", "Hazel", "Hazel"}));

  // One density falls back to the single form: type 0 and two markers again, although the object
  // held three.
  const int one[] = {6};
  data.SetMultiDensity(one, 1);
  EXPECT_EQ(data.type, 0u);
  EXPECT_EQ(data.baseDensity, 6);
  EXPECT_EQ(Densities(data), (std::vector<float>{1, 1}));

  // Bad arguments are refused before anything changes, so the two markers of the previous call
  // remain.
  EXPECT_THROW(data.SetMultiDensity(one, 0), std::invalid_argument);
  EXPECT_THROW(data.SetMultiDensity(nullptr, 2), std::invalid_argument);
  EXPECT_EQ(data.markers.size(), 2u);
}

TEST(FillDensityData, FixDensityOutOfRangeAndSort) {
  FillDensityData2 data;
  // The factors 0.25 and 20 are pulled to 0.5 and 10, while 3 is within range and stays. With base
  // 4 the limits amount to 2 and 40.
  data.baseDensity = 4;
  data.markers[0].density = 0.25f;
  data.markers[1].density = 20;
  data.markers.push_back(data.markers[0]);
  data.markers[2].density = 3;
  data.markers[2].position = 0.5f;
  data.FixDensityOutOfRange();
  EXPECT_EQ(Densities(data), (std::vector<float>{0.5f, 10, 3}));

  // The markers stand at 0, 1, 0.5 before the sort. Whole markers move, so density 3 travels with
  // position 0.5.
  data.SortByPosition();
  EXPECT_EQ(Positions(data), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(Densities(data), (std::vector<float>{0.5f, 3, 10}));
}

TEST(FillDensityData, KnownBytesOfTheHead) {
  // The type is stored as two flag bytes rather than as a number: 2 gives 1,1, type 1 gives 1,0
  // and type 0 gives 0,0.
  const struct {
    std::uint32_t type;
    std::uint8_t varies, colours;
  } cases[] = {{2, 1, 1}, {1, 1, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FillDensityData2 data;
    data.type = c.type;
    data.baseDensity = 3;
    data.markers[0].position = 0.5f;
    data.markers[0].halfWayPosition = -0.25f;
    data.markers[0].density = 1.5f;
    const Bytes bytes = Written(data, &FillDensityData2::SerializeCD);
    // Two flags, then base density and marker count as little-endian 32-bit numbers, then the
    // first marker. Positions are signed 16-bit fixed point scaled by 16384; the density 1.5 is a
    // plain 32-bit float.
    const Bytes head{c.varies, c.colours, 3, 0, 0, 0, 2, 0, 0, 0,
                     0x00, 0x20,  // 0.5 as 8192
                     0x00, 0xF0,  // -0.25 as -4096
                     0x00, 0x00, 0xC0, 0x3F};
    // Stops the test before the slice below could run past the end of a short buffer.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(ReadBack(bytes, &FillDensityData2::SerializeCD).type, c.type);
  }
  // 1.0 as 16384 in the second marker, after the first marker's classic record.
  const Bytes bytes = Written(FillDensityData2(), &FillDensityData2::SerializeCD);
  MemoryWriteArchiverT<> first;
  KyvSoftware::Write(first, KyvSoftware::LookupThread6D(KyvSoftware::eLookupGoldenlite));
  // 10 bytes of flags, base and count, 8 bytes of marker numbers, then the thread record, whose
  // length is measured by writing the same thread separately.
  const std::size_t second = 10 + 8 + first.Bytes().size();
  ASSERT_GT(bytes.size(), second + 1);
  EXPECT_EQ(bytes[second], 0x00);
  EXPECT_EQ(bytes[second + 1], 0x40);
}

TEST(FillDensityData, BothFormsRoundTrip) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const FillDensityData2 data = MultiColour();
    const FillDensityData2 read = ReadBack(Written(data, form.serialize), form.serialize);
    EXPECT_EQ(read.type, data.type);
    EXPECT_EQ(read.baseDensity, data.baseDensity);
    EXPECT_EQ(Positions(read), Positions(data));
    EXPECT_EQ(Densities(read), Densities(data));
    ASSERT_EQ(read.markers.size(), data.markers.size());
    // Exact comparison works because 0.25 * 16384 = 4096 is whole, so fixed point loses nothing.
    EXPECT_EQ(read.markers[1].halfWayPosition, 0.25f);
    for (std::size_t i = 0; i < data.markers.size(); ++i) ExpectSameThread(read.markers[i].thread, data.markers[i].thread);
  }
}

TEST(FillDensityData, CountOfZeroOrLessEndsTheRead) {
  for (const std::int32_t count : {0, -1}) {
    SCOPED_TRACE(count);
    Bytes bytes{1, 0, 5, 0, 0, 0};
    // Appends the count low byte first; -1 becomes four 0xFF bytes. The unsigned cast keeps the
    // shift well defined for negative counts.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> shift));
    const FillDensityData2 read = ReadBack(bytes, &FillDensityData2::SerializeEmb);
    // A default value starts with two markers, so an empty list shows that the read replaced them.
    EXPECT_TRUE(read.markers.empty());
    EXPECT_EQ(read.type, 1u);
    EXPECT_EQ(read.baseDensity, 5);
  }
}

TEST(FillDensityData, TruncatedDataThrowsAndLeavesTheValueAlone) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const Bytes whole = Written(MultiColour(), form.serialize);
    // Tries each proper prefix, from no bytes up to one byte short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      SCOPED_TRACE(size);
      MemoryReadArchiverT<> archiver(whole.data(), size);
      FillDensityData2 data;
      // Base 9 and two markers differ from the stored base 3 and three markers, so a partial
      // assignment would show.
      data.SetSingleDensity(9);
      // Where the cut falls may decide which of the two exceptions arrives; both are accepted, but
      // returning normally is a failure.
      try {
        (data.*form.serialize)(archiver);
        ADD_FAILURE() << "read a truncated value";
      } catch (const ReadRanOutOfBytes&) {
      } catch (const KyvSoftware::libZr4::Zr4Exception&) {
      }
      EXPECT_EQ(data.baseDensity, 9);
      EXPECT_EQ(data.markers.size(), 2u);
    }
  }
}

TEST(FillDensityData, MarkerCountBeyondTheBytesThrowsBeforeResizing) {
  // The count is 0x7FFFFFFF with four bytes left. Resizing first would fail with an allocation or
  // length error, not the exception expected below.
  const Bytes bytes{1, 1, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    MemoryReadArchiverT<> archiver(bytes);
    FillDensityData2 data;
    EXPECT_THROW((data.*form.serialize)(archiver), ReadRanOutOfBytes);
  }
}

}  // namespace fill_density_data_test
