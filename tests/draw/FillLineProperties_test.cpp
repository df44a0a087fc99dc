/*
 * Pins down the stored bytes of fill and line records, what reading them back restores, and how
 * the outline modes change fills and lines. RecordBytes turns an object into bytes through
 * WriteChunk, while Frame builds records by hand for versions and damage that the writer does not
 * produce. Reading goes through ReadChunk, whose status, stream position and effect on the fields
 * are checked separately. The byte offsets in the tests count from the start of the record, header
 * included.
 */
#include <gtest/gtest.h>

#include "draw/TestBytes.h"
#include "draw/FillProperties.h"
#include "draw/LineProperties.h"

namespace fill_line_properties_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Written;

namespace {

template <class Record>
Bytes RecordBytes(const Record& r) {
  return Written([&](Stream& s) { r.WriteChunk(s); });
}

// Puts the version byte and a little-endian length before the body. The length counts its own four
// bytes but not the version: a body of 6 bytes gives length 10 and a record of 11 bytes.
Bytes Frame(std::uint8_t version, const Bytes& body) {
  const auto length = static_cast<std::uint32_t>(body.size() + 4);
  Bytes out{version, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::shared_ptr<GenericZoltLine> RobotLine(std::uint8_t type, Bytes params) {
  return std::make_shared<GenericZoltLine>(type, std::move(params));
}

}  // namespace

// Length 0x0A is 4 for the length field plus 6 for the body: four colour bytes, then option, then
// type. The second record sets option 1 and type none, which shows that order in its last two
// bytes.
TEST(FillRecord, DefaultBytes) {
  EXPECT_EQ(RecordBytes(FillProperties()), (Bytes{0x01, 0x0A, 0, 0, 0, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x01}));
  FillProperties none;
  none.m_type = FillNone;
  none.m_option = 1;
  EXPECT_EQ(RecordBytes(none), (Bytes{0x01, 0x0A, 0, 0, 0, 0xFF, 0x00, 0x00, 0xFF, 0x01, 0x00}));
}

// A fraction is stored as one byte, scaled by 255, rounded and held at 0 from below. So 0.5 gives
// 127.5, is stored as 128 and reads back as 128/255, about 0.502, not as 0.5.
TEST(FillRecord, GradientStopsAreStoredAsBytes) {
  const struct {
    float fraction;
    std::uint8_t stored;
    float readBack;
  } cases[] = {
      {0.5f, 128, 128 / 255.0f},
      {1.0f, 255, 1.0f},
      {-0.3f, 0, 0.0f},
      {0.0f, 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    FillProperties fill;
    fill.m_type = FillGradient;
    fill.m_gradientColours.push_back({0x11223344, 7, c.fraction, c.fraction});
    const Bytes bytes = RecordBytes(fill);
    // colour, option, type, option B, option A, count, then the stop
    ASSERT_GE(bytes.size(), 22u);
    // The header and the fields up to the count take bytes 0 to 13. The stop then fills 14 to 20,
    // with a fraction at each end and the colour and byte parameter between them.
    EXPECT_EQ(bytes[14], c.stored);
    EXPECT_EQ(bytes[20], c.stored);

    FillProperties back;
    Stream in(bytes);
    EXPECT_EQ(back.ReadChunk(in), 0u);
    ASSERT_EQ(back.m_gradientColours.size(), 1u);
    EXPECT_EQ(back.m_gradientColours[0].position, c.readBack);
    EXPECT_EQ(back.m_gradientColours[0].secondFraction, c.readBack);
    EXPECT_EQ(back.m_gradientColours[0].colour, 0x11223344u);
    EXPECT_EQ(in.GetPos(), bytes.size());
  }
}

TEST(FillRecord, GradientRoundTrip) {
  FillProperties fill;
  fill.m_type = FillGradient;
  fill.m_gradientOptionA = 3;
  fill.m_gradientOptionB = 4;
  fill.m_gradientStart = {1.5f, -2};
  fill.m_gradientEnd = {30, 40.25f};
  // With 130 stops the count no longer fits in seven bits. It is stored low bits first, the high
  // bit marking that more follows: 0x82 holds 2 and 0x01 adds 128.
  for (int i = 0; i < 130; ++i) fill.m_gradientColours.push_back({0xFF000000u + i, 1, 0, 0});
  const Bytes bytes = RecordBytes(fill);
  EXPECT_EQ(bytes[13], 0x82);
  EXPECT_EQ(bytes[14], 0x01);

  FillProperties back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in), 0u);
  EXPECT_EQ(back.m_gradientColours.size(), 130u);
  EXPECT_EQ(back.m_gradientColours[129].colour, 0xFF000000u + 129);
  EXPECT_EQ(back.m_gradientOptionA, 3);
  EXPECT_EQ(back.m_gradientOptionB, 4);
  EXPECT_EQ(back.m_gradientStart, fill.m_gradientStart);
  EXPECT_EQ(back.m_gradientEnd, fill.m_gradientEnd);
}

TEST(FillRecord, RobotFillRoundTripAndSharing) {
  FillProperties fill;
  fill.m_type = FillZolt;
  fill.m_zoltFillParams[0] = 300;
  fill.m_zoltFillParams[3] = 0xFFFFFFFFu;
  fill.m_zoltFill = std::make_shared<GenericZoltFill>(4, Bytes{1, 2, 3});
  const FillProperties copy = fill;
  // Copying a fill shares the robot fill object, so the pointers are equal. The fill read back has
  // an object of its own and is compared by content with Equals.
  EXPECT_EQ(copy.m_zoltFill, fill.m_zoltFill);

  const Bytes bytes = RecordBytes(fill);
  FillProperties back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in), 0u);
  EXPECT_EQ(back.m_zoltFillParams[0], 300u);
  EXPECT_EQ(back.m_zoltFillParams[3], 0xFFFFFFFFu);
  ASSERT_TRUE(back.m_zoltFill);
  EXPECT_TRUE(back.m_zoltFill->Equals(fill.m_zoltFill.get()));
  EXPECT_EQ(RecordBytes(back), bytes);
}

// A fill may have the robot type with no robot object set. Writing it must still give a complete
// record, and the reader then ends up with an object, of type 0xF8, where the writer had none.
TEST(FillRecord, RobotFillWithoutItsRecordStaysReadable) {
  FillProperties fill;
  fill.m_type = FillZolt;
  FillProperties back;
  Stream in(RecordBytes(fill));
  EXPECT_EQ(back.ReadChunk(in), 0u);
  ASSERT_TRUE(back.m_zoltFill);
  EXPECT_EQ(back.m_zoltFill->GetType(), 0xF8);
}

// Status 3 reports a malformed record. The type is checked after failures too: an unknown type 7
// is already stored when the read fails, while a record that ends before its type leaves the
// default 1. Version 0 puts the type first, ahead of the colour, and for type 0 nothing else is
// needed.
TEST(FillRecord, ReadStatuses) {
  const Bytes colourOption{0xFF, 0x10, 0x20, 0x30, 0x00};
  auto withType = [&](std::uint8_t type, Bytes more = {}) {
    Bytes b = colourOption;
    b.push_back(type);
    b.insert(b.end(), more.begin(), more.end());
    return b;
  };
  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t status;
    std::int32_t type;  // after the read
  } cases[] = {
      {"solid", Frame(1, withType(1)), 0, 1},
      {"type above 3", Frame(1, withType(7)), 3, 7},
      {"newer version skipped", Frame(2, {9, 9, 9}), 0, 1},
      {"version 0 solid", Frame(0, {1, 0xFF, 1, 2, 3, 0}), 0, 1},
      {"version 0 none", Frame(0, {0}), 0, 0},
      {"version 0 type above 3", Frame(0, {7}), 3, 7},
      {"robot record ending before its type byte", Frame(1, withType(3, {0, 0, 0, 0})), 3, 3},
      {"gradient count beyond the data", Frame(1, withType(2, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})), 3, 2},
      {"length below its own field", Bytes{1, 2, 0, 0, 0, 1, 2}, 3, 1},
      {"cut short", Bytes{1, 10, 0, 0, 0, 0xFF}, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillProperties fill;
    Stream in(c.bytes);
    EXPECT_EQ(fill.ReadChunk(in), c.status);
    EXPECT_EQ(fill.m_type, c.type);
  }
}

// The record is 8 bytes long, and the byte 0x42 after it belongs to whatever comes next. The
// reader has to use the length to land exactly there, and must not touch its own fields on the
// way.
TEST(FillRecord, NewerVersionLeavesTheStreamAfterTheRecord) {
  const Bytes record = Frame(2, {9, 9, 9});
  Bytes bytes = record;
  bytes.push_back(0x42);
  Stream in(bytes);
  FillProperties fill;
  fill.m_colour = 0x01020304;
  EXPECT_EQ(fill.ReadChunk(in), 0u);
  EXPECT_EQ(in.GetPos(), record.size());
  EXPECT_EQ(fill.m_colour, 0x01020304u);
}

// Each call adds three stops without clearing the list, so two calls give six. Index 5 is
// therefore the last stop of the second call.
TEST(FillRecord, DefaultGradientColoursAppend) {
  FillProperties fill;
  fill.InitializeDefaultGradientColours();
  fill.InitializeDefaultGradientColours();
  ASSERT_EQ(fill.m_gradientColours.size(), 6u);
  EXPECT_EQ(fill.m_gradientColours[1].colour, 0xFF00FF00u);
  EXPECT_EQ(fill.m_gradientColours[1].byteParam, 100);
  EXPECT_EQ(fill.m_gradientColours[2].position, 1.0f);
  EXPECT_EQ(fill.m_gradientColours[5].secondFraction, 0.5f);
}

// The body is visible flag, colour, type, width, mitre limit, cap and join. The width 5 takes one
// byte, and 00 00 20 41 is the float 10 in little-endian order.
TEST(LineRecord, DefaultBytes) {
  EXPECT_EQ(RecordBytes(LineProperties()),
            (Bytes{0x01, 0x11, 0, 0, 0, 0x01, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x05, 0x00, 0x00, 0x20, 0x41, 0x02, 0x02}));
}

// Halves round up, so 2.5 gives 3. Just under a half must give 0, which adding 0.5 in float and
// cutting off would miss, since that sum rounds to 1. Negative widths become 0 and huge ones stop
// at 2147483647, the five bytes FF FF FF FF 07. Width 300 is 44 + 2 * 128, hence AC 02.
TEST(LineRecord, WidthIsStoredRounded) {
  const struct {
    float width;
    Bytes stored;
  } cases[] = {
      {2.5f, {3}}, {2.4f, {2}}, {300, {0xAC, 0x02}}, {-4, {0}}, {0.49999997f, {0}}, {5e12f, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    LineProperties line;
    line.m_width = c.width;
    const Bytes bytes = RecordBytes(line);
    // The width starts at byte 11: five header bytes, the visible flag, four colour bytes and the
    // type come before it.
    EXPECT_EQ(Bytes(bytes.begin() + 11, bytes.begin() + 11 + static_cast<long>(c.stored.size())), c.stored);
  }
}

// A hidden line is written as its visible flag alone, so the record says nothing about the other
// fields. The reader is given unusual values first, so that any reset to defaults would show.
TEST(LineRecord, InvisibleLineKeepsTheReadersFields) {
  LineProperties hidden;
  hidden.m_visible = false;
  const Bytes bytes = RecordBytes(hidden);
  EXPECT_EQ(bytes, (Bytes{0x01, 0x05, 0, 0, 0, 0x00}));
  LineProperties reader;
  reader.m_colour = 0x11111111;
  reader.m_width = 12;
  reader.m_type = static_cast<LineType>(3);
  reader.m_cap = 0;
  reader.m_join = 1;
  reader.m_miterLimit = 4;
  Stream in(bytes);
  EXPECT_EQ(reader.ReadChunk(in), 0u);
  EXPECT_FALSE(reader.m_visible);
  EXPECT_EQ(reader.m_colour, 0x11111111u);
  EXPECT_EQ(reader.m_width, 12);
  EXPECT_EQ(reader.m_type, 3);
  EXPECT_EQ(reader.m_cap, 0);
  EXPECT_EQ(reader.m_join, 1);
  EXPECT_EQ(reader.m_miterLimit, 4);
}

TEST(LineRecord, PlainRoundTrip) {
  LineProperties line;
  line.m_colour = 0x7F00FF80;
  line.m_width = 17;
  line.m_type = static_cast<LineType>(4);
  line.m_cap = 1;
  line.m_join = 3;
  line.m_miterLimit = 2.5f;
  LineProperties back;
  Stream in(RecordBytes(line));
  EXPECT_EQ(back.ReadChunk(in), 0u);
  EXPECT_TRUE(back.m_visible);
  EXPECT_EQ(back.m_colour, line.m_colour);
  EXPECT_EQ(back.m_width, 17);
  EXPECT_EQ(back.m_type, 4);
  EXPECT_EQ(back.m_cap, 1);
  EXPECT_EQ(back.m_join, 3);
  EXPECT_EQ(back.m_miterLimit, 2.5f);
}

// The count of parameter bytes is not stored: they run from the robot type byte 11 to the end of
// the record. Here the body is 17 bytes, 7 of them before the parameters, which leaves 10.
TEST(LineRecord, RobotLineIsKeptByteForByte) {
  const Bytes params{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Bytes body{0x01, 0xFF, 0, 0, 0, 0x05, 0x0B};
  body.insert(body.end(), params.begin(), params.end());
  const Bytes record = Frame(1, body);
  LineProperties line;
  line.m_width = 9;
  Stream in(record);
  EXPECT_EQ(line.ReadChunk(in), 0u);
  EXPECT_EQ(line.m_type, LineZolt);
  // The record holds no width, yet the 9 set before does not survive: reading a robot line puts
  // the width at 5.
  EXPECT_EQ(line.m_width, 5);
  ASSERT_TRUE(line.m_zoltLine);
  EXPECT_EQ(line.m_zoltLine->GetType(), 11);
  EXPECT_EQ(RecordBytes(line), record);

  const LineProperties copy = line;
  EXPECT_EQ(copy.m_zoltLine, line.m_zoltLine);
  EXPECT_TRUE(RobotLine(11, params)->Equals(line.m_zoltLine.get()));
  EXPECT_FALSE(RobotLine(11, Bytes{1, 2, 3})->Equals(line.m_zoltLine.get()));
  EXPECT_FALSE(RobotLine(12, params)->Equals(line.m_zoltLine.get()));
  EXPECT_FALSE(RobotLine(11, params)->Equals(nullptr));
  auto clone = line.m_zoltLine->Clone();
  EXPECT_TRUE(clone->Equals(line.m_zoltLine.get()));
}

// Unlike the fill, the line reports a skipped newer version with 0x10000 instead of 0, and still
// moves past the record. A type above 5 is accepted here, where the fill rejects types above 3.
TEST(LineRecord, ReadStatuses) {
  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t status;
  } cases[] = {
      {"newer version skipped with a note", Frame(2, {1, 2, 3}), 0x10000},
      {"version 0", Frame(0, {1, 0xFF, 0, 0, 0, 7, 0, 0, 0x20, 0x41, 2, 1, 0}), 0},
      {"type above 5", Frame(1, {1, 0xFF, 0, 0, 0, 9}), 0},
      {"robot record ending before its type byte", Frame(1, {1, 0xFF, 0, 0, 0, 5}), 3},
      {"robot record ending beyond the data", Bytes{1, 0xFF, 0xFF, 0, 0, 1, 0xFF, 0, 0, 0, 5, 11, 1}, 3},
      {"cut short", Bytes{1, 0x11, 0, 0, 0, 1, 0xFF, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LineProperties line;
    Stream in(c.bytes);
    EXPECT_EQ(line.ReadChunk(in), c.status);
    if (c.status == 0x10000) {
      EXPECT_EQ(in.GetPos(), c.bytes.size());
    }
  }
}

// A later line type: what follows its type byte is understood only when it is exactly the
// width, mitre limit, cap and join; the bytes after the record are never taken for them.
TEST(LineRecord, LaterLineTypesAreSteppedOver) {
  LineProperties later;
  later.m_type = static_cast<LineType>(6);
  later.m_width = 300;
  const Bytes record = RecordBytes(later);
  ASSERT_EQ(record.size(), 19u);  // width 300 takes two bytes
  Bytes bytes = record;
  bytes.push_back(0x42);
  LineProperties back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in), 0u);
  EXPECT_EQ(in.GetPos(), record.size());
  EXPECT_EQ(back.m_type, 6);
  EXPECT_EQ(back.m_width, 300);

  // Other bytes after the type are stepped over and leave the reader's fields.
  LineProperties kept;
  kept.m_width = 8;
  // Eight bytes follow the type 9, but width, mitre limit, cap and join would take seven when the
  // width fits in one byte. The lengths disagree, so none is taken and the width stays 8.
  Stream other(Frame(1, {1, 0xFF, 0, 0, 0, 9, 7, 0, 0, 0x20, 0x41, 1, 0, 0x42}));
  EXPECT_EQ(kept.ReadChunk(other), 0u);
  EXPECT_EQ(other.GetPos(), 19u);
  EXPECT_EQ(kept.m_type, 9);
  EXPECT_EQ(kept.m_width, 8);

  // A record too short for the bytes already read is malformed.
  LineProperties bad;
  // Length 5 covers only the visible flag, while colour and type have already been read from the
  // bytes behind it. The read position is then past the record's end, which must give status 3.
  Stream shortRecord(Bytes{1, 5, 0, 0, 0, 1, 0xFF, 0, 0, 0, 9, 0x42});
  EXPECT_EQ(bad.ReadChunk(shortRecord), 3u);
}

// Whatever the reader accepts is written so that reading and writing it again gives the
// same bytes and the same line.
TEST(LineRecord, SecondSaveEqualsTheFirst) {
  // Version 0 stores width and mitre limit before the type, version 1 after it. The first entry is
  // read again by index below the loop, so it has to stay first.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"version 0, later type", Frame(0, {1, 0xFF, 1, 2, 3, 7, 0, 0, 0x20, 0x41, 9, 1, 0})},
      {"version 0, type 6", Frame(0, {1, 0xFF, 1, 2, 3, 0xAC, 0x02, 0, 0, 0x80, 0x3F, 6, 0, 3})},
      {"version 0, plain type", Frame(0, {1, 0xFF, 1, 2, 3, 7, 0, 0, 0x20, 0x41, 2, 1, 0})},
      {"version 0, robot type", Frame(0, {1, 0xFF, 1, 2, 3, 7, 0, 0, 0x20, 0x41, 5, 1, 0})},
      {"version 1, later type alone", Frame(1, {1, 0xFF, 0, 0, 0, 9})},
      {"version 1, later type with other bytes", Frame(1, {1, 0xFF, 0, 0, 0, 9, 1, 2})},
      {"version 1, later type with its fields", Frame(1, {1, 0xFF, 0, 0, 0, 200, 3, 0, 0, 0x80, 0x3F, 0, 1})},
      {"version 0, widest width", Frame(0, {1, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0x80, 0x3F, 8, 0, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LineProperties first;
    Stream in(c.bytes);
    ASSERT_EQ(first.ReadChunk(in), 0u);
    const Bytes saved = RecordBytes(first);
    LineProperties second;
    Stream again(saved);
    ASSERT_EQ(second.ReadChunk(again), 0u);
    // The second save is compared with the first and not with the input, because an input in the
    // version 0 layout need not come back in the same bytes.
    EXPECT_EQ(RecordBytes(second), saved);
    EXPECT_EQ(second.m_type, first.m_type);
    // A robot line stores none of the four values.
    if (first.m_type == LineZolt) continue;
    EXPECT_EQ(second.m_width, first.m_width);
    EXPECT_EQ(second.m_miterLimit, first.m_miterLimit);
    EXPECT_EQ(second.m_cap, first.m_cap);
    EXPECT_EQ(second.m_join, first.m_join);
  }
  // The four values of a version-0 line of a later type survive the save.
  LineProperties line;
  Stream in(cases[0].bytes);
  ASSERT_EQ(line.ReadChunk(in), 0u);
  LineProperties back;
  Stream saved(RecordBytes(line));
  ASSERT_EQ(back.ReadChunk(saved), 0u);
  EXPECT_EQ(back.m_type, 9);
  EXPECT_EQ(back.m_width, 7);
  EXPECT_EQ(back.m_miterLimit, 10);
  EXPECT_EQ(back.m_cap, 1);
  EXPECT_EQ(back.m_join, 0);
}

// Both filters change the object passed in. In these tables a robot type of 0 means that no robot
// object is attached, so the filter also meets fill type 3 with a null pointer and must cope with
// it.
TEST(OutlineFilters, Table) {
  auto robotFill = [](std::uint8_t t) { return std::make_shared<GenericZoltFill>(t, Bytes{}); };
  const struct {
    FillProperties::OutlineMode mode;
    std::int32_t fillBefore;
    std::uint8_t robotFillType;
    std::int32_t fillAfter;
  } fills[] = {
      {FillProperties::OutlineMode0, 3, 2, 0}, {FillProperties::OutlineMode1, 2, 0, 0},
      {FillProperties::OutlineMode1, 3, 0, 3}, {FillProperties::OutlineMode2, 3, 2, 1},
      {FillProperties::OutlineMode2, 0, 0, 0}, {FillProperties::OutlineMode3, 3, 2, 1},
      {FillProperties::OutlineMode3, 3, 4, 3}, {static_cast<FillProperties::OutlineMode>(9), 2, 0, 2},
  };
  for (const auto& c : fills) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.fillBefore);
    FillProperties fill;
    fill.m_type = static_cast<FillType>(c.fillBefore);
    if (c.robotFillType != 0) fill.m_zoltFill = robotFill(c.robotFillType);
    // In mode 3 the robot type decides: a robot fill of type 2 becomes solid while type 4 is kept.
    // Mode 9 is not a known mode and leaves the fill as it was.
    FillProperties::FilterFillForOutlineMode(fill, c.mode);
    EXPECT_EQ(fill.m_type, c.fillAfter);
  }
  const struct {
    FillProperties::OutlineMode mode;
    std::int32_t lineBefore;
    std::uint8_t robotLineType;
    std::int32_t lineAfter;
  } lines[] = {
      {FillProperties::OutlineMode0, 5, 11, 5}, {FillProperties::OutlineMode1, 3, 0, 3},
      {FillProperties::OutlineMode2, 3, 0, 0},  {FillProperties::OutlineMode3, 5, 11, 0},
      {FillProperties::OutlineMode3, 5, 10, 5},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.lineBefore);
    LineProperties line;
    line.m_type = static_cast<LineType>(c.lineBefore);
    if (c.robotLineType != 0) line.m_zoltLine = RobotLine(c.robotLineType, {});
    // The same holds for lines in mode 3: robot type 11 turns the line type to 0, and robot type
    // 10 stays 5.
    LineProperties::FilterLineForOutlineMode(line, c.mode);
    EXPECT_EQ(line.m_type, c.lineAfter);
  }
}

}  // namespace fill_line_properties_test
