/*
 * Takes drawings, with their size, grid and picture, through the file writer and reader and
 * compares both ends. A file is a nine-character magic, a two-byte version and a key-value store
 * whose "rorod-idev-bytes" entry holds the drawing. Save and Load run whole files through memory
 * streams, while StoreOf and DrawingFile convert between a file and its store so that tests can
 * look at or alter single keys. A load error leaves the rest of the result empty, whereas a
 * warning still comes with the drawing. The last tests hold the in-memory writer to the plain
 * writer's output and check the buffers kept between files.
 */
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "PictureTestSupport.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/ZoltRecords.h"
#include "draw/io/KeyValueStore.h"
#include "draw/io/NodeChunks.h"
#include "fundamentals/ArchiverStreams.h"

namespace document_file_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Bytes;
using DocumentTest::DrawingFile;
using DocumentTest::RootChunk;
using DocumentTest::Square;
using KyvSoftware::KeyValueStore;
using KyvSoftware::KVSEmpty;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;
using Stream = KyvSoftware::Archivers::MemoryStreamRW<>;

namespace {

constexpr bool kSaved = false;  // SaveLXFFV1 answers false on success

// In order: renew the UUIDs, replace cardinal paths, and which line style fix to apply. All are
// off here, while default parameters do renew and replace, as DocumentThroughTheFile relies on.
const LoadLXFFParams kAsStored{false, false, FixUnexpectedStylesNone};

// Takes a std::string because its length can cover zero bytes. A bare literal ends at its first
// zero, so a caller that needs the zeros must construct the string with an explicit length.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A store holding a drawing of one square, and whatever the test adds.
KeyValueStore StoreWithDrawing() {
  CRoot root;
  root.ChildAdd(Square(0, 0, 10));
  KeyValueStore store;
  // The one key a file cannot do without: with it alone the file loads, and without it the reader
  // answers DataIsCorrupt.
  store["rorod-idev-bytes"] = RootChunk(root);
  return store;
}

// Skips the 11 bytes of magic and version to get at the store. The file must be at least that
// long, so pass only the result of a successful save.
KeyValueStore StoreOf(const Bytes& file) {
  Stream s(Bytes(file.begin() + 11, file.end()));
  return KyvSoftware::SerializeReadV1(s, {});
}

// Each call reads from a new stream over its own copy, so the same bytes can be loaded repeatedly
// with different parameters.
LoadLXFFResult Load(const Bytes& bytes, LoadLXFFParams params = kAsStored) {
  Stream s(bytes);
  return LoadLXFF(s, params);
}

// Uses EXPECT because the fatal ASSERT macros work only in functions returning void; after a
// failed save the caller still gets whatever was written.
Bytes Save(const SaveLXFFSource& source) {
  Stream s;
  EXPECT_EQ(SaveLXFFV1(s, source), kSaved);
  return s.Bytes();
}

// Checks that a failed load hands over no part of the file. The error itself is left to the caller
// to compare.
void ExpectNothingButTheError(const LoadLXFFResult& r) {
  EXPECT_FALSE(r.warnings.has_value());
  EXPECT_EQ(r.picture.bitmap, nullptr);
  EXPECT_EQ(r.picture.bytes, nullptr);
  EXPECT_EQ(r.picture.size, (SizeI{0, 0}));
  EXPECT_EQ(r.root, nullptr);
  EXPECT_FALSE(r.documentSize.has_value());
  EXPECT_FALSE(r.showGrid.has_value());
  EXPECT_FALSE(r.gridOrigin.has_value());
  EXPECT_FALSE(r.gridSize.has_value());
  EXPECT_FALSE(r.gridDivisions.has_value());
}

// Keeps the order of Entries(), so that a test can compare the order of the keys as well as their
// presence.
std::vector<std::string> Keys(const KeyValueStore& store) {
  std::vector<std::string> keys;
  for (const auto& entry : store.Entries()) keys.push_back(entry.first);
  return keys;
}

// Accepts only the first `limit` bytes in all.
class LimitedStream : public Stream {
 public:
  explicit LimitedStream(std::size_t limit) : m_limit(limit) {}
  // Writes as much as still fits and returns that short count, so the caller learns of the failure
  // only by checking it. With a limit of 10 and 9 bytes written, a write of 2 puts down 1 byte.
  std::size_t Write(const void* data, std::size_t count) override {
    // Taking the smaller of the two keeps the unsigned subtraction from wrapping round.
    const std::size_t room = m_limit - std::min(m_limit, m_written);
    const std::size_t n = std::min(room, count);
    m_written += n;
    return Stream::Write(data, n);
  }

 private:
  std::size_t m_limit;
  // Counts bytes over all writes, not the position, so seeking back does not win room again.
  std::size_t m_written = 0;
};

// Two triples of handle, anchor, handle: a smooth anchor at (0, 0) and a corner at (25, 10). The
// name has a character outside ASCII, so that the round trip covers its encoding too.
std::shared_ptr<CKyvBezierPath> Curve() {
  auto path = std::make_shared<CKyvBezierPath>();
  const PointF points[6] = {{-5, 0}, {0, 0}, {5, 5}, {20, 5}, {25, 10}, {30, 20}};
  const StatesBezierPoint states[6] = {StatesBezierPoint::Handle, StatesBezierPoint::Smooth, StatesBezierPoint::Handle,
                                       StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  path->AddCurveWithPointTriples(points, states, 6);
  path->SetName(L"curve \u00e9");
  return path;
}

// Makes a path of the kind that loading can replace by a KyvCurvePath. The name comes from the
// caller because the replacement has to keep it.
std::shared_ptr<CCardinalPath> Cardinal(const wchar_t* name) {
  std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
  const PointF points[3] = {{0, 0}, {10, 5}, {20, 0}};
  const int types[3] = {1, 0, 1};
  path->AddCurve(points, types, 3);
  path->SetName(name);
  return path;
}

}  // namespace

TEST(DocumentFile, RoundTrip) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->SetName(L"group");
  // A transform other than the identity, so that losing it on the way would change the chunk
  // compared at the end.
  group->SetMatrix(CMatrix3x3::MakeTranslation(3, -4));
  group->ChildAdd(Square(1, 2, 30, L"inner"));
  group->ChildAdd(Curve());
  root.ChildAdd(group);
  root.ChildAdd(Cardinal(L"cardinal"));
  root.ChildAdd(Square(-50, -50, 5, L"outer"));

  const Bytes png = DocumentTest::EncodedPng(DocumentTest::Gradient(6, 4));
  SaveLXFFSource source;
  source.documentSize = SizeI{1234, 567};
  source.grid = GridSettings{true, std::uint8_t{1}, 12.5f, std::uint8_t{6}};
  // Only the encoded bytes are given and the bitmap stays null: the file holds the bytes, and the
  // reader makes the bitmap by decoding them. They must therefore be a real PNG here.
  source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(png);
  source.picture.size = {6, 4};
  source.root = &root;
  const Bytes file = Save(source);
  // The explicit length of 11 keeps the two zero bytes of version 0 in the string.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 11), Text(std::string("%LXFF-v1%\0\0", 11)));

  const LoadLXFFResult r = Load(file);
  EXPECT_FALSE(r.error.has_value());
  EXPECT_FALSE(r.warnings.has_value());
  EXPECT_EQ(r.documentSize, (SizeI{1234, 567}));
  EXPECT_EQ(r.showGrid, true);
  EXPECT_EQ(r.gridOrigin, std::uint8_t{1});
  EXPECT_EQ(r.gridSize, 12.5f);
  EXPECT_EQ(r.gridDivisions, std::uint8_t{6});
  ASSERT_NE(r.picture.bytes, nullptr);
  EXPECT_EQ(*r.picture.bytes, png);
  EXPECT_EQ(r.picture.size, (SizeI{6, 4}));
  EXPECT_TRUE(r.picture.bitmap->IsPremultiplied());
  EXPECT_EQ(DocumentTest::PixelsOf(*r.picture.bitmap), DocumentTest::PixelsOf(*DocumentTest::Decoded(png)));
  ASSERT_NE(r.root, nullptr);
  // Comparing the serialized chunks covers the whole tree at once, with its nesting, order and
  // everything else that is stored.
  EXPECT_EQ(RootChunk(*r.root), RootChunk(root));
  // Holds only because kAsStored leaves the UUIDs alone.
  EXPECT_EQ(r.root->GetKids().back()->GetUuid(), root.GetKids().back()->GetUuid());
}

TEST(DocumentFile, KeysInTheWritersOrder) {
  CRoot root;
  SaveLXFFSource source;
  source.root = &root;
  // Size, grid and picture are all unset, and each leaves out its keys rather than writing empty
  // ones.
  EXPECT_EQ(Keys(StoreOf(Save(source))), (std::vector<std::string>{"rorod-idev-bytes"}));

  source.documentSize = SizeI{-3, 40};
  source.grid = GridSettings{false, std::uint8_t{0}, 100.0f, std::uint8_t{3}};
  // Not a picture at all: the writer stores the bytes without decoding them, so such a source
  // still saves.
  source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(Bytes{1, 2, 3});
  source.picture.size = {7, 8};
  const KeyValueStore store = StoreOf(Save(source));
  EXPECT_EQ(Keys(store),
            (std::vector<std::string>{"document-width", "document-height", "image-bytes", "image-width", "image-height",
                                      "show-grid", "grid-start", "grid-size", "grid-divisions", "rorod-idev-bytes"}));
  // Whole numbers are stored as signed 64-bit integers, so a negative width keeps its sign.
  EXPECT_EQ(store.find("document-width")->int64Value, std::int64_t{-3});
  EXPECT_EQ(store.find("image-width")->int64Value, std::int64_t{7});
  EXPECT_EQ(store.find("show-grid")->boolValue, false);
  // The float is widened to a double in the store; 100 is exact in both.
  EXPECT_EQ(store.find("grid-size")->doubleValue, 100.0);
  EXPECT_EQ(store.find("grid-divisions")->int64Value, std::int64_t{3});
  EXPECT_EQ(*store.find("rorod-idev-bytes")->bytesValue, RootChunk(root));

  // A grid record with nothing in it writes no grid key.
  source.grid = GridSettings{};
  EXPECT_FALSE(StoreOf(Save(source)).contains("show-grid"));
}

TEST(DocumentFile, SaveReportsStreamsThatFallShort) {
  CRoot root;
  SaveLXFFSource source;
  source.root = &root;
  const std::size_t whole = Save(source).size();
  // One limit for each place where a write can fall short: before anything, inside the nine bytes
  // of magic, inside the version, and on the very last byte of the file.
  for (std::size_t limit : {std::size_t{0}, std::size_t{8}, std::size_t{10}, whole - 1}) {
    LimitedStream s(limit);
    EXPECT_TRUE(SaveLXFFV1(s, source)) << limit;
  }
  // Exactly the size of the file is enough, which shows that the failure at one byte less comes
  // from the missing byte.
  LimitedStream enough(whole);
  EXPECT_EQ(SaveLXFFV1(enough, source), kSaved);
}

// What the reader would refuse is not written, and the refusal says why: a point beyond
// the drawing range (as a conversion once drew a handle out to), a gradient point beyond
// it, a transform that is not finite. The file written before opened never again.
TEST(DocumentFile, ADrawingThatWouldNotOpenAgainIsNotSaved) {
  // Coordinates are in tenths of a millimetre: 1.754e7 is reported as 1754000.0 mm, and the limit
  // of 16777216 as 1677721.6 mm.
  const auto far = [] {
    std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
    const PointF points[3] = {{0, 0}, {100, 100}, {0, 1.754e7f}};
    const int kinds[3] = {1, 0, 0};
    path->AddCurve(points, kinds, 3);
    return path;
  };
  auto point = std::make_unique<CRoot>();
  auto leaf = far();
  leaf->SetName(L"Leaf");
  // The path sits inside a group, so the check has to go below the root's own children to find it.
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(leaf);
  point->ChildAdd(group);

  auto gradient = std::make_unique<CRoot>();
  std::shared_ptr<CKyvCurvePath> glow = Square(0, 0, 10, L"Glow");
  glow->GetFill().m_type = FillGradient;
  // The square itself lies well within range; only the gradient's end is out, at -2e7 or
  // -2000000.0 mm. The y of 5 appears as 0.5 mm.
  glow->GetFill().m_gradientEnd = {-2e7f, 5};
  gradient->ChildAdd(glow);

  auto transform = std::make_unique<CRoot>();
  auto turned = std::make_shared<CGroup>();
  turned->SetName(L"Turned");
  turned->GetMatrix()[3] = std::numeric_limits<float>::infinity();
  turned->ChildAdd(Square(0, 0, 10));
  transform->ChildAdd(turned);

  auto notANumber = std::make_unique<CRoot>();
  // With an empty name the refusal says "a path" instead of quoting one.
  std::shared_ptr<CKyvCurvePath> nan = Square(0, 0, 10, L"");
  // Comparisons with NaN are false, so a check that only asks whether a coordinate exceeds the
  // limit would let this point through.
  nan->GetCurves()[0].m_points[2] = {std::nanf(""), 1};
  notANumber->ChildAdd(nan);

  const struct {
    // Points into the unique_ptrs above, which must outlive the table.
    const CRoot* root;
    std::string refusal;
  } cases[] = {
      {point.get(),
       "The drawing reaches too far: the path \u201CLeaf\u201D has a point at x 0.0 mm, y 1754000.0 mm, beyond the "
       "1677721.6 mm that drawing files hold either side of the origin; a file of it would never open again."},
      {gradient.get(),
       "The drawing reaches too far: the path \u201CGlow\u201D has a gradient point at x -2000000.0 mm, y 0.5 mm, "
       "beyond the 1677721.6 mm that drawing files hold either side of the origin; a file of it would never open "
       "again."},
      {transform.get(), "The transform of the group \u201CTurned\u201D is not finite; a file of it would never open again."},
      {notANumber.get(),
       "The drawing reaches too far: a path has a point at x not a number, y 0.1 mm, beyond the 1677721.6 mm that "
       "drawing files hold either side of the origin; a file of it would never open again."},
  };
  for (const auto& c : cases) {
    SaveLXFFSource source;
    source.root = c.root;
    Stream s;
    EXPECT_TRUE(SaveLXFFV1(s, source)) << c.refusal;
    // Not even the magic is written: the drawing is checked before the first byte goes out, so a
    // refusal leaves the stream as it was.
    EXPECT_TRUE(s.Bytes().empty()) << c.refusal;
    const KyvSoftware::optional<std::string> refusal = DrawingSaveRefusal(*c.root);
    ASSERT_TRUE(refusal.has_value()) << c.refusal;
    EXPECT_EQ(*refusal, c.refusal);
  }
  // Within the range, up to its edge, all is saved.
  CRoot edge;
  // The corners lie exactly on the limit: x reaches 16777206 + 10 = 16777216 and y starts at
  // -16777216. The limit itself is therefore allowed, and the reader must agree.
  edge.ChildAdd(Square(16777206, -16777216, 10));
  EXPECT_FALSE(DrawingSaveRefusal(edge).has_value());
  SaveLXFFSource source;
  source.root = &edge;
  const LoadLXFFResult r = Load(Save(source));
  ASSERT_NE(r.root, nullptr);
  EXPECT_EQ(r.root->GetKids().size(), 1u);
}

TEST(DocumentFile, RefusedFiles) {
  KeyValueStore noDrawing;
  noDrawing["document-width"] = 5;
  KeyValueStore drawingAsInteger;
  drawingAsInteger["rorod-idev-bytes"] = 5;
  KeyValueStore newerRoot;
  newerRoot["rorod-idev-bytes"] = Bytes{0x01, 0x01, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00};
  KeyValueStore emptyDrawing;
  // The key is there and of the right kind but holds no bytes, which is refused just like a
  // missing key.
  emptyDrawing["rorod-idev-bytes"] = Bytes{};
  const Bytes magic = Text("%LXFF-v1%");

  // The version follows the magic with its low byte first: {1, 0} is 1 and {0, 1} is 256, so a
  // reader that looked at one byte only would miss one of them. Any file with the full magic is
  // recognised, so being cut short after it counts as corrupt, not as unrecognised.
  const struct {
    const char* what;
    Bytes bytes;
    ELoadLXFFError error;
  } cases[] = {
      {"nothing", {}, ELoadLXFFError::UnrecognisedFile},
      {"magic cut short", Text("%LXFF-v1"), ELoadLXFFError::UnrecognisedFile},
      {"other magic", Text("%LXFF-v2%\0\0"), ELoadLXFFError::UnrecognisedFile},
      {"magic alone", magic, ELoadLXFFError::DataIsCorrupt},
      {"version cut short", DocumentTest::Bytes{'%', 'L', 'X', 'F', 'F', '-', 'v', '1', '%', 0}, ELoadLXFFError::DataIsCorrupt},
      {"version 1", DocumentTest::Bytes{'%', 'L', 'X', 'F', 'F', '-', 'v', '1', '%', 1, 0}, ELoadLXFFError::NewerVersion},
      {"version 256", DocumentTest::Bytes{'%', 'L', 'X', 'F', 'F', '-', 'v', '1', '%', 0, 1}, ELoadLXFFError::NewerVersion},
      {"no store", DocumentTest::Bytes{'%', 'L', 'X', 'F', 'F', '-', 'v', '1', '%', 0, 0}, ELoadLXFFError::DataIsCorrupt},
      {"store beyond its limit", DocumentTest::Bytes{'%', 'L', 'X', 'F', 'F', '-', 'v', '1', '%', 0, 0, 1, 0, 0, 8},
       ELoadLXFFError::DataIsCorrupt},
      {"no drawing", DrawingFile(noDrawing), ELoadLXFFError::DataIsCorrupt},
      {"drawing of another kind", DrawingFile(drawingAsInteger), ELoadLXFFError::DataIsCorrupt},
      {"newer root chunk", DrawingFile(newerRoot), ELoadLXFFError::DataIsCorrupt},
      {"empty drawing bytes", DrawingFile(emptyDrawing), ELoadLXFFError::DataIsCorrupt},
  };
  for (const auto& c : cases) {
    // Names the case for failures inside ExpectNothingButTheError too, where a message streamed
    // onto the check here would not reach.
    SCOPED_TRACE(c.what);
    const LoadLXFFResult r = Load(c.bytes, {});
    EXPECT_EQ(r.error, c.error);
    ExpectNothingButTheError(r);
  }
}

TEST(DocumentFile, DrawingAloneLoadsWithNothingElse) {
  const LoadLXFFResult r = Load(DrawingFile(StoreWithDrawing()));
  EXPECT_FALSE(r.error.has_value());
  // Missing optional parts are neither an error nor a warning; they stay empty, so the caller can
  // tell them from stored values.
  EXPECT_FALSE(r.warnings.has_value());
  EXPECT_FALSE(r.documentSize.has_value());
  EXPECT_FALSE(r.showGrid.has_value() || r.gridOrigin.has_value() || r.gridSize.has_value() ||
               r.gridDivisions.has_value());
  EXPECT_EQ(r.picture.bitmap, nullptr);
  ASSERT_NE(r.root, nullptr);
  EXPECT_EQ(r.root->GetKids().size(), 1u);
}

TEST(DocumentFile, SizeAndGridAsTheReaderTakesThem) {
  KeyValueStore store = StoreWithDrawing();
  // This is 2^32 + 5. Only the low 32 bits are taken, so the width comes back as 5 once a height
  // is there as well.
  store["document-width"] = 0x100000005LL;
  store["grid-start"] = 5;
  // Cut down to one byte: 260 - 256 = 4. The grid start is treated differently: 5 comes back as 1,
  // not as 5.
  store["grid-divisions"] = 260;
  store["show-grid"] = 1;  // an integer, not a bool
  // Far beyond the range of a float; it is not refused but comes back as infinity.
  store["grid-size"] = 1e300;
  // Keys the reader does not know are passed over without a warning.
  store["unknown"] = KVSEmpty{};
  LoadLXFFResult r = Load(DrawingFile(store));
  EXPECT_FALSE(r.error.has_value());
  EXPECT_FALSE(r.documentSize.has_value());  // no height
  EXPECT_EQ(r.gridOrigin, std::uint8_t{1});
  EXPECT_EQ(r.gridDivisions, std::uint8_t{4});
  // A value of the wrong kind counts as missing and is not converted. For the drawing itself the
  // same mistake is an error.
  EXPECT_FALSE(r.showGrid.has_value());
  EXPECT_EQ(r.gridSize, std::numeric_limits<float>::infinity());

  // Width and height count only as a pair, so adding the height makes the width stored earlier
  // visible. A negative height is passed on as it is.
  store["document-height"] = -7;
  store["grid-start"] = 0;
  r = Load(DrawingFile(store));
  EXPECT_EQ(r.documentSize, (SizeI{5, -7}));
  EXPECT_EQ(r.gridOrigin, std::uint8_t{0});
}

TEST(DocumentFile, PicturesThatDoNotDecodeAreWarnedAbout) {
  const Bytes claimed = DocumentTest::PngClaiming(200, 200);
  const struct {
    const char* what;
    Bytes bytes;
    ELoadLXFFWarning warning;
    // Stays 0 unless the picture was turned down for its size; a picture that merely fails to
    // decode reports no size, even when its header claims one.
    std::uint32_t declaredSide;
  } cases[] = {
      {"garbage", {1, 2, 3, 4, 5}, ELoadLXFFWarning::CannotDecodePicture, 0},
      {"a PNG cut short after its header", Bytes(claimed.begin(), claimed.begin() + 40),
       ELoadLXFFWarning::CannotDecodePicture, 0},
      // Over the pixel limit: the warning says so, with the size, so that the user learns why.
      {"a PNG claiming 20000 x 20000", DocumentTest::PngClaiming(20000, 20000), ELoadLXFFWarning::PictureTooLarge,
       20000},
  };
  for (const auto& c : cases) {
    KeyValueStore store = StoreWithDrawing();
    store["image-bytes"] = c.bytes;
    const LoadLXFFResult r = Load(DrawingFile(store));
    EXPECT_FALSE(r.error.has_value()) << c.what;
    EXPECT_EQ(r.warnings, (std::vector<ELoadLXFFWarning>{c.warning})) << c.what;
    EXPECT_EQ(r.undecodedPictureSize.width, c.declaredSide) << c.what;
    EXPECT_EQ(r.undecodedPictureSize.height, c.declaredSide) << c.what;
    EXPECT_EQ(r.picture.bitmap, nullptr) << c.what;
    // The encoded bytes go along with the bitmap, so saving this result again would not carry the
    // unreadable picture on.
    EXPECT_EQ(r.picture.bytes, nullptr) << c.what;
    // A bad picture costs only the picture; the drawing still opens.
    EXPECT_NE(r.root, nullptr) << c.what;
  }
}

TEST(DocumentFile, StoredPictureSizeIsNotRead) {
  KeyValueStore store = StoreWithDrawing();
  store["image-bytes"] = DocumentTest::EncodedJpg(DocumentTest::Gradient(9, 2));
  // Deliberately at odds with the real 9 by 2 picture: the size has to come from the decoded
  // image, although the writer does store these keys.
  store["image-width"] = 100;
  store["image-height"] = 100;
  const LoadLXFFResult r = Load(DrawingFile(store));
  EXPECT_EQ(r.picture.size, (SizeI{9, 2}));
  EXPECT_EQ(r.picture.bitmap->GetSize(), (SizeI{9, 2}));
  // The file has no key for the mode, so a loaded picture comes with mode 0.
  EXPECT_EQ(r.picture.mode, EBitmapMode{0});
}

TEST(DocumentFile, UnexpectedLineStylesAreReset) {
  CRoot root;
  auto robot = Square(0, 0, 10, L"robot");
  LineProperties& line = robot->GetLine();
  // One path has an unexpected type and the other an unexpected join and cap, so each of the three
  // resets has something to do.
  line.m_type = LineZolt;
  line.m_zoltLine = std::make_shared<GenericZoltLine>();
  line.m_colour = 0xFF123456;
  root.ChildAdd(robot);
  auto mitred = Square(0, 0, 10, L"mitred");
  mitred->GetLine().m_join = 3;
  mitred->GetLine().m_cap = 0;
  root.ChildAdd(mitred);
  SaveLXFFSource source;
  source.root = &root;
  const Bytes file = Save(source);

  const LoadLXFFResult r = Load(file, {false, false, FixUnexpectedStylesDocumentLoad});
  ASSERT_EQ(r.root->GetKids().size(), 2u);
  for (const auto& kid : r.root->GetKids()) {
    // Casting to a reference throws if a child is not a path, so a node of the wrong type fails
    // the test instead of being skipped.
    const LineProperties& fixed = dynamic_cast<const CPathBase&>(*kid).GetLine();
    EXPECT_EQ(fixed.m_type, 0);
    EXPECT_EQ(fixed.m_join, 2);
    EXPECT_EQ(fixed.m_cap, 2);
  }
  // Without fixing, the styles come back as stored; fixing changes nothing else.
  const LoadLXFFResult kept = Load(file);
  const LineProperties& stored = dynamic_cast<const CPathBase&>(*kept.root->GetKids().front()).GetLine();
  EXPECT_EQ(stored.m_type, LineZolt);
  EXPECT_EQ(dynamic_cast<const CPathBase&>(*kept.root->GetKids().back()).GetLine().m_join, 3);
  const LineProperties& fixed = dynamic_cast<const CPathBase&>(*r.root->GetKids().front()).GetLine();
  EXPECT_EQ(fixed.m_colour, 0xFF123456u);
  EXPECT_EQ(fixed.m_colour, stored.m_colour);
  EXPECT_EQ(fixed.m_width, stored.m_width);
  EXPECT_EQ(fixed.m_miterLimit, stored.m_miterLimit);
  EXPECT_EQ(fixed.m_visible, stored.m_visible);
  // The fix changes the type but leaves the Zolt record attached.
  EXPECT_NE(fixed.m_zoltLine, nullptr);
}

TEST(DocumentFile, CardinalPathsAreReplacedInPlace) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(0, 0, 1, L"before"));
  group->ChildAdd(Cardinal(L"cardinal"));
  group->ChildAdd(Square(0, 0, 1, L"after"));
  root.ChildAdd(group);
  root.ChildAdd(Cardinal(L"top"));
  SaveLXFFSource source;
  source.root = &root;
  const Bytes file = Save(source);

  // Only the replacement is switched on, so the type change seen below cannot come from another
  // option.
  const LoadLXFFResult converted = Load(file, {false, true, FixUnexpectedStylesNone});
  const CNode& loadedGroup = *converted.root->GetKids().front();
  std::vector<std::string> types;
  std::vector<std::wstring> names;
  for (const auto& kid : loadedGroup.GetKids()) {
    types.push_back(kid->GetTypeName());
    names.push_back(kid->GetName());
    // The new node has to be linked to the group like its siblings, or walking up from it would go
    // wrong.
    EXPECT_EQ(kid->GetParent(), &loadedGroup);
  }
  // The replacement takes the old path's place between its siblings rather than going to the end,
  // which keeps the order of the group's children.
  EXPECT_EQ(types, (std::vector<std::string>{"KyvCurvePath", "KyvCurvePath", "KyvCurvePath"}));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"before", L"cardinal", L"after"}));
  EXPECT_EQ(converted.root->GetKids().back()->GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(converted.root->GetKids().back()->GetName(), L"top");

  const LoadLXFFResult kept = Load(file);
  // The second child of the group, the one that was replaced above, keeps its type when the option
  // is off.
  EXPECT_EQ((*std::next(kept.root->GetKids().front()->GetKids().begin()))->GetTypeName(), "CardinalPath");
  EXPECT_EQ(kept.root->GetKids().back()->GetTypeName(), "CardinalPath");
}

TEST(DocumentFile, RenewedUuidsAreNeverShared) {
  const Bytes file = DrawingFile(StoreWithDrawing());
  const LoadLXFFParams renew{true, false, FixUnexpectedStylesNone};
  // Two renewed loads and one as stored: renewed UUIDs must differ from each other and from those
  // in the file.
  const LoadLXFFResult a = Load(file, renew), b = Load(file, renew), kept = Load(file);
  std::set<KyvSoftware::UUID> seen;
  std::size_t count = 0;
  for (const LoadLXFFResult* r : {&a, &b, &kept})
    for (CNode& node : NodeRange(*r->root)) {
      seen.insert(node.GetUuid());
      ++count;
    }
  // The set is as large as the count only if no UUID occurs twice, within one load or between the
  // three.
  EXPECT_EQ(seen.size(), count);
  // Loaded after the count because it is meant to repeat UUIDs: without renewal the same file
  // gives the same ones each time.
  const LoadLXFFResult again = Load(file);
  EXPECT_EQ(again.root->GetKids().front()->GetUuid(), kept.root->GetKids().front()->GetUuid());
}

TEST(DocumentFile, FixUnexpectedStylesWalksFromTheNodeGiven) {
  CGroup group;
  auto path = Square(0, 0, 1);
  // Cast from a number, so the fix also has to cope with a type set this way; it becomes 0.
  path->GetLine().m_type = static_cast<LineType>(3);
  group.ChildAdd(path);
  auto outside = Square(0, 0, 1);
  outside->GetLine().m_cap = 1;
  // Reaches the path below the group but not the one outside it.
  FixUnexpectedStyles(group, FixUnexpectedStylesSvgImport);
  EXPECT_EQ(path->GetLine().m_type, 0);
  EXPECT_EQ(outside->GetLine().m_cap, 1);
  // Given a path directly, the fix applies to that node itself, not just to nodes below it.
  FixUnexpectedStyles(*outside, FixUnexpectedStylesSvgImport);
  EXPECT_EQ(outside->GetLine().m_cap, 2);
}

// What a window does on saving and opening: the document's state through the file into
// another document.
TEST(DocumentFile, DocumentThroughTheFile) {
  const auto document = MakeDocument();
  IProperties& properties = *document->Properties();
  properties.SetDocumentSize({2000, 1500});
  properties.SetGridIsVisible(false);
  properties.SetGridOrigin(IProperties::GridOriginCorner);
  properties.SetGridSize(40);
  properties.SetGridDivisions(IProperties::GridDivisions2);
  const Bytes png = DocumentTest::EncodedPng(DocumentTest::Gradient(8, 8));
  // Keeps the encoded bytes with the decoded bitmap, and it is those bytes that the save below
  // writes.
  ASSERT_FALSE(document->Bitmap()->SetBitmapFromBytes(png.data(), static_cast<std::uint32_t>(png.size())).error);
  DocumentTest::Root(*document).ChildAdd(Square(5, 5, 20, L"first"));
  DocumentTest::Root(*document).ChildAdd(Cardinal(L"second"));

  SaveLXFFSource source;
  source.documentSize = properties.GetDocumentSize();
  // The file keeps the two enumerations as plain bytes; they are cast back to the same types when
  // the second document is filled.
  source.grid = GridSettings{properties.GetGridIsVisible(), static_cast<std::uint8_t>(properties.GetGridOrigin()),
                             properties.GetGridSize(), static_cast<std::uint8_t>(properties.GetGridDivisions())};
  source.picture = document->Bitmap()->GetBitmap();
  source.root = document->RootNode()->Get();
  const Bytes file = Save(source);

  // Default parameters, as for opening a document: UUIDs are renewed and cardinal paths replaced.
  // The result is not const because its root is moved out below.
  LoadLXFFResult loaded = Load(file, {});
  ASSERT_FALSE(loaded.error.has_value());
  const auto opened = MakeDocument();
  IProperties& openedProperties = *opened->Properties();
  // The optionals can be read unchecked only because this file was saved with a size and a full
  // grid; a file of the drawing alone leaves them empty.
  openedProperties.SetDocumentSize(*loaded.documentSize);
  openedProperties.SetGridIsVisible(*loaded.showGrid);
  openedProperties.SetGridOrigin(static_cast<IProperties::GridOrigin>(*loaded.gridOrigin));
  openedProperties.SetGridSize(*loaded.gridSize);
  openedProperties.SetGridDivisions(static_cast<IProperties::GridDivisions>(*loaded.gridDivisions));
  // Takes the bitmap already decoded by the load, so the bytes are not decoded a second time. The
  // answered commit function is dropped, which keeps opening a file out of the undo history.
  opened->Bitmap()->SetBitmap(loaded.picture.bitmap, loaded.picture.bytes, loaded.picture.size);
  // Hands the tree over to the document; loaded.root must not be used after this.
  opened->RootNode()->Set(std::move(loaded.root));

  EXPECT_EQ(openedProperties.GetDocumentSize(), (SizeI{2000, 1500}));
  EXPECT_FALSE(openedProperties.GetGridIsVisible());
  EXPECT_EQ(openedProperties.GetGridOrigin(), IProperties::GridOriginCorner);
  EXPECT_EQ(openedProperties.GetGridSize(), 40.0f);
  EXPECT_EQ(openedProperties.GetGridDivisions(), IProperties::GridDivisions2);
  EXPECT_EQ(*opened->Bitmap()->GetBitmap().bytes, png);
  // Compares pixels, as each document decoded the bytes into a bitmap of its own.
  EXPECT_EQ(DocumentTest::PixelsOf(*opened->Bitmap()->GetBitmap().bitmap),
            DocumentTest::PixelsOf(*document->Bitmap()->GetBitmap().bitmap));
  // An opened document starts without anything to undo, although every part of it has just been
  // set.
  EXPECT_FALSE(opened->UndoRedo()->CanUndo().has_value());

  const CRoot& root = DocumentTest::Root(*opened);
  ASSERT_EQ(root.GetKids().size(), 2u);
  EXPECT_EQ(root.GetKids().front()->GetName(), L"first");
  // The first document still exists, so the copy needs UUIDs of its own to be told apart from it.
  EXPECT_NE(root.GetKids().front()->GetUuid(), DocumentTest::Root(*document).GetKids().front()->GetUuid());
  EXPECT_EQ(root.GetKids().back()->GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(dynamic_cast<const CPathBase&>(*root.GetKids().front()).GetCurveCount(), 1u);
}

// A drawing of that many squares and curves, some in groups, from the seed.
std::unique_ptr<CRoot> RandomDrawing(std::uint32_t seed, int shapes, bool far = false) {
  // Everything is drawn from this one generator, so adding or removing a draw anywhere changes all
  // the shapes that follow.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> at(-5000, 5000), side(0.5f, 300);
  auto root = std::make_unique<CRoot>();
  std::shared_ptr<CGroup> group;
  for (int i = 0; i < shapes; ++i) {
    std::shared_ptr<CNode> shape;
    if (random() % 5 == 0) {
      shape = Curve();
    } else {
      // The order in which the arguments are drawn is up to the compiler, so a seed need not give
      // the same drawing in every build. That is enough here, since both writers are given the
      // same tree.
      shape = Square(at(random), at(random), side(random), i % 3 == 0 ? L"" : L"a square of a long name");
    }
    if (random() % 4 == 0) {
      // The first shape to be grouped always starts a group. Later ones join the latest group, or
      // start a new one in about one case of three.
      if (!group || random() % 3 == 0) {
        group = std::make_shared<CGroup>();
        group->SetMatrix(CMatrix3x3::MakeTranslation(at(random), at(random)));
        root->ChildAdd(group);
      }
      group->ChildAdd(shape);
    } else {
      root->ChildAdd(shape);
    }
  }
  // At y 1.9e7 it lies beyond the 16777216 that files hold, so the whole drawing must be refused.
  if (far) root->ChildAdd(Square(0, 1.9e7f, 10));
  return root;
}

// The file written in place in memory, into memory kept from earlier files of other sizes
// and contents, is the file the plain writer gives, and so are its refusals.
TEST(DocumentFile, WrittenInMemoryAsThePlainWriterWrites) {
  const Bytes png = DocumentTest::EncodedPng(DocumentTest::Gradient(5, 3));
  struct Case {
    int shapes;
    bool picture, grid, size, far;
    std::size_t before;  // bytes the stream holds already
  };
  // Large and small files alternate, so the memory kept from one is at times too small and at
  // times far too large for the next. The refused drawing sits between them, to show that a
  // failure does not spoil what follows.
  const Case cases[] = {{0, false, false, false, false, 0}, {1, true, true, true, false, 0},
                        {3000, false, true, true, false, 0}, {40, true, false, true, false, 7},
                        {2500, true, true, false, false, 0}, {5, false, false, false, false, 0},
                        {900, false, true, true, true, 0},   {1200, true, true, true, false, 100000},
                        {2, false, true, false, false, 0},   {3000, false, true, true, false, 3}};
  std::uint32_t seed = 17;
  // In the second round even the first, empty case meets memory left by earlier files, and new
  // seeds give other contents.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      ++seed;
      SCOPED_TRACE(testing::Message() << "shapes " << c.shapes << " seed " << seed << " round " << round);
      const std::unique_ptr<CRoot> root = RandomDrawing(seed, c.shapes, c.far);
      SaveLXFFSource source;
      // Without shapes there is no root at all, and saving that succeeds too.
      source.root = c.shapes > 0 || c.far ? root.get() : nullptr;
      if (c.size) source.documentSize = SizeI{1000 + c.shapes, 700};
      if (c.grid) source.grid = GridSettings{c.shapes % 2 == 0, std::uint8_t{1}, 2.5f, std::uint8_t{4}};
      if (c.picture) {
        source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(png);
        source.picture.size = {5, 3};
      }
      // Both streams begin with the same filler, and the file goes behind it. Comparing the whole
      // streams then also shows whether a writer touched the bytes before its start.
      const Bytes held(c.before, 0xa5);
      Stream plain(held), inMemory(held);
      plain.SetPos(c.before);
      inMemory.SetPos(c.before);
      const bool plainFailed = SaveLXFFV1(plain, source);
      EXPECT_EQ(SaveLXFFV1InMemory(inMemory, source), plainFailed);
      // The result is true on failure, so it has to match the cases with a shape out of range.
      EXPECT_EQ(plainFailed, c.far);
      EXPECT_EQ(inMemory.Bytes(), plain.Bytes());
      // The position must agree as well, since a caller may go on writing from there.
      EXPECT_EQ(inMemory.GetPos(), plain.GetPos());
      // The next file's memory: what this one leaves, of whatever size and contents.
      std::vector<std::uint8_t> spent = std::move(inMemory.Bytes());
      // Overwrites the old contents but keeps the size, so a byte the next in-memory save forgets
      // to write shows up as a difference.
      std::fill(spent.begin(), spent.end(), std::uint8_t{0x5a});
      KeepFileBuffer(std::move(spent));
    }
  }
}

// Kept memory comes back empty with the room asked for, the smallest that holds it first;
// no more than two are kept, and none too large.
TEST(DocumentFile, KeptFileMemoryComesBackEmptyWithTheRoomAsked) {
  // Whatever earlier tests left goes first.
  for (int i = 0; i < 4; ++i) (void)TakeFileBuffer(0);
  std::vector<std::uint8_t> small(1000, 1), large(50000, 2), huge;
  // Empty but with room for one byte more than 32 MiB: it is turned away for its capacity, not its
  // size.
  huge.reserve((std::size_t{32} << 20) + 1);
  // Moving a vector hands over its allocation, so the address shows later which buffer came back.
  const std::uint8_t* smallAt = small.data();
  const std::uint8_t* largeAt = large.data();
  KeepFileBuffer(std::move(huge));
  KeepFileBuffer(std::move(small));
  KeepFileBuffer(std::move(large));
  std::vector<std::uint8_t> third(200, 3);
  KeepFileBuffer(std::move(third));  // smaller than both: not kept

  // Both kept buffers have room for 900 bytes; the one of 1000 is chosen, which leaves the one of
  // 50000 for a larger file.
  std::vector<std::uint8_t> taken = TakeFileBuffer(900);
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(taken.data(), smallAt);
  // More than the remaining buffer's 50000, so the room has to be enlarged before it is handed
  // out.
  std::vector<std::uint8_t> next = TakeFileBuffer(60000);
  EXPECT_TRUE(next.empty());
  EXPECT_GE(next.capacity(), 60000u);  // the largest, grown
  (void)largeAt;
  // Both buffers are out now, so this one is newly made and has only modest room.
  const std::vector<std::uint8_t> none = TakeFileBuffer(10);
  EXPECT_TRUE(none.empty());
  EXPECT_GE(none.capacity(), 10u);
  EXPECT_LT(none.capacity(), 1000u);  // nothing was left to take
  KeepFileBuffer(std::move(taken));
  // The single buffer kept again was made for 1000 bytes. Asking for 5000 must still give an empty
  // buffer with the full room.
  const std::vector<std::uint8_t> again = TakeFileBuffer(5000);
  EXPECT_TRUE(again.empty());
  EXPECT_GE(again.capacity(), 5000u);
}

}  // namespace document_file_test
