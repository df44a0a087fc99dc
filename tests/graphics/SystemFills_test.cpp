/*
 * Checks the fill pattern catalogue CSystemFills and the TIFF reader CTiffDb below it. The fixture
 * registers two paths, one for the pattern file and one for the icon hints; a test writes the
 * files it wants there and then asks a new CSystemFills, which opens them on first use. Indexes
 * below 20 belong to the engine, so page k from the first 1-bit page on answers to 20 + k, and a
 * count of 20 means that nothing was read. The TiffDb tests skip the catalogue and hand bytes to
 * the reader through a temporary file.
 */
#include "graphics/SystemFills.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/StorePathsTestSupport.h"
#include "graphics/TiffTestFiles.h"

namespace system_fills_test {

using namespace StoreTests;
using namespace TiffTests;
using KyvSoftware::CSystemFills;
using KyvSoftware::CTiffDb;
using KyvSoftware::FillMock;
using KyvSoftware::Graphics::BWMap;

namespace {

// Page k of a pattern file sets pixel k % 8 of its only row.
TiffPage MarkedPage(int k) { return BilevelPage({static_cast<std::uint8_t>(0x80u >> (k % 8))}); }

// Truncates what an earlier step wrote. The stream closes on return, so the bytes are on disk
// before a reader opens the file.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// Pages 0 to 2 RGB, 3 to 9 1-bit; page 0 describes the categories.
std::vector<TiffPage> TenPages() {
  std::vector<TiffPage> pages;
  for (int k = 0; k < 10; ++k) pages.push_back(k < 3 ? RgbPage() : MarkedPage(k));
  // One line for each rule of the parser: \x3a stands for a colon inside a name, the carriage
  // return is dropped, a line without a number or with the number 0 is skipped, as is a blank one,
  // text after a second colon is ignored, and negative numbers are kept.
  pages[0].description = "12:a\\x3ab\r\nword:skipped\n0:zero\n\n7:plain:extra\n-3:negative\n";
  return pages;
}

// Looks at row 0 only, which is the whole picture for marked pages. -1 means that no pixel is set.
int FirstSetPixel(const BWMap& map) {
  for (std::uint32_t x = 0; x < map.width; ++x) {
    if (map.GetPixel(static_cast<int>(x), 0)) return static_cast<int>(x);
  }
  return -1;
}

class SystemFillsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    m_tiff = File("fills.tif");
    m_hints = File("iconify.txt");
    // Only the paths are registered here; a test that writes no file therefore runs against a
    // missing one.
    InstallPaths({{"SystemFills", Wide(m_tiff)}, {"SysFillsIconify", Wide(m_hints)}});
  }

  fs::path m_tiff, m_hints;
};

// A reader over bytes of the test's making.
struct OpenedTiff {
  explicit OpenedTiff(const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::tmpfile();
    // The position is left at the end of the written bytes, so the reader cannot count on starting
    // at the header.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    opened = db.Open(file);
  }
  CTiffDb db;
  bool opened = false;
};

}  // namespace

TEST_F(SystemFillsTest, PatternsArePagesFromTheFirstBilevelPageOn) {
  WriteFile(m_tiff, MakeTiff(TenPages()));
  CSystemFills fills;
  // 20 engine numbers plus the 7 pages from 3 to 9; the three RGB pages in front do not count.
  EXPECT_EQ(fills.GetNumberFillPatterns(), 27);
  for (int index = 20; index <= 26; ++index) {
    const auto map = fills.GetBitmap(index);
    ASSERT_NE(map, nullptr) << index;
    // Index 20 is page 3 and shows pixel 3. The marks repeat after eight pages, so index 25, page
    // 8, shows pixel 0 again.
    EXPECT_EQ(FirstSetPixel(*map), (index - 20 + 3) % 8) << index;
    EXPECT_EQ(map->width, 8u);
    EXPECT_EQ(map->height, 1u);
  }
  EXPECT_EQ(fills.GetBitmap(27), nullptr);
  // The engine's own numbers are never the catalogue's.
  EXPECT_EQ(fills.GetBitmap(19), nullptr);
  EXPECT_EQ(fills.GetBitmap(0), nullptr);
  EXPECT_EQ(fills.GetBitmap(-5), nullptr);
}

TEST_F(SystemFillsTest, CategoriesComeFromTheFirstPageDescription) {
  WriteFile(m_tiff, MakeTiff(TenPages()));
  CSystemFills fills;
  EXPECT_TRUE(fills.GetSystemFillsCategories().empty());  // before the file was opened
  // Called for its side effect: counting opens the file, and that fills the categories.
  fills.GetNumberFillPatterns();
  EXPECT_EQ(fills.GetSystemFillsCategories(),
            (std::vector<std::string>{"a:b", "plain", "negative"}));
  EXPECT_EQ(fills.GetSystemFillsCategoryValue("a:b"), 12u);
  EXPECT_EQ(fills.GetSystemFillsCategoryValue("plain"), 7u);
  // The number is stored unsigned, so -3 comes back as its wrapped value.
  EXPECT_EQ(fills.GetSystemFillsCategoryValue("negative"), static_cast<unsigned>(-3));
  // An unknown name gives 0. Entries with the number 0 are left out of the list, so 0 is not the
  // value of any listed category.
  EXPECT_EQ(fills.GetSystemFillsCategoryValue("skipped"), 0u);
  EXPECT_EQ(fills.GetSystemFillsCategoryValue("zero"), 0u);
}

TEST(SystemFillsCategories, EscapesAndRepeatedNames) {
  // \x41 and \x6a become A and j, while \xZZ and \x4 lack two hex digits and stay as text.
  // Repeated names are both kept, in file order, and blanks around the number do no harm.
  const auto parsed = CSystemFills::ParseCategories("1:\\x41\\x6a\\xZZ\\x4\n2:twice\n3:twice\n 4 :x");
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_EQ(parsed[0].first, "Aj\\xZZ\\x4");  // a sequence that does not match stays
  EXPECT_EQ(parsed[1], (std::pair<std::string, unsigned>{"twice", 2}));
  EXPECT_EQ(parsed[2], (std::pair<std::string, unsigned>{"twice", 3}));
  EXPECT_EQ(parsed[3], (std::pair<std::string, unsigned>{"x", 4}));
}

TEST_F(SystemFillsTest, AFileWithoutBilevelPagesHasNoSystemFills) {
  WriteFile(m_tiff, MakeTiff({RgbPage(), RgbPage()}));
  CSystemFills fills;
  EXPECT_EQ(fills.GetNumberFillPatterns(), 20);
  EXPECT_EQ(fills.GetBitmap(20), nullptr);
}

TEST_F(SystemFillsTest, FilesThatAreNotReadGiveNoSystemFills) {
  std::vector<std::uint8_t> bigEndian = MakeTiff({MarkedPage(0)});
  // Only the byte order mark changes; the rest of the file stays as it was.
  bigEndian[0] = bigEndian[1] = 'M';
  const std::vector<std::vector<std::uint8_t>> files = {
      bigEndian,
      {'I', 'I', 42, 0, 200, 0, 0, 0},                       // directory past the end
      MakeTiff({MarkedPage(0), MarkedPage(1)}, true),        // a chain that comes back
      [] {
        const std::vector<std::uint8_t> whole = MakeTiff({MarkedPage(0)});
        // Losing the last six bytes costs the whole catalogue, not just one page: the count is 20
        // instead of 21.
        return std::vector<std::uint8_t>(whole.begin(), whole.end() - 6);
      }(),
      {},
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    WriteFile(m_tiff, files[i]);
    // A new object for each file, because one that has opened its file keeps it.
    CSystemFills fills;
    EXPECT_EQ(fills.GetNumberFillPatterns(), 20) << i;
    EXPECT_EQ(fills.GetBitmap(20), nullptr) << i;
    EXPECT_TRUE(fills.GetSystemFillsCategories().empty()) << i;
  }
  fs::remove(m_tiff);
  CSystemFills missing;
  EXPECT_EQ(missing.GetNumberFillPatterns(), 20);
  // Now the path itself is unknown, which has to end like a path without a file.
  InstallPaths({});
  CSystemFills noPath;
  EXPECT_EQ(noPath.GetNumberFillPatterns(), 20);
}

TEST_F(SystemFillsTest, DecodedPagesAreKeptAndTheFileStaysOpen) {
  WriteFile(m_tiff, MakeTiff({MarkedPage(1), MarkedPage(2)}));
  CSystemFills fills;
  // Decodes only index 20. Index 21 is first asked for after the file has been removed, so it
  // cannot come from the cache.
  ASSERT_EQ(FirstSetPixel(*fills.GetBitmap(20)), 1);
  fs::remove(m_tiff);
  EXPECT_EQ(FirstSetPixel(*fills.GetBitmap(20)), 1);  // from the cache
  EXPECT_EQ(FirstSetPixel(*fills.GetBitmap(21)), 2);  // from the file still open
}

TEST_F(SystemFillsTest, AMockAnswersInPlaceOfTheFile) {
  InstallPaths({});
  auto pattern = std::make_shared<BWMap>();
  pattern->SetSizeAndClear(3, 3);
  pattern->SetPixel(1, 1);
  CSystemFills fills;
  // A marker that is never dereferenced. It differs from null, so the later check proves that the
  // mock ran and was handed a null fromFile.
  const BWMap* seen = reinterpret_cast<const BWMap*>(1);
  // The lambda holds seen by reference, so that variable has to live as long as the mock is used.
  fills.SetMock([pattern, &seen](const FillMock::Data& query) {
    FillMock::Result answer;
    // The mock counts only the system fills; the 20 engine numbers are added on top, giving 220.
    if (query.kind == FillMock::kCount) answer.count = 200;
    if (query.kind == FillMock::kBitmap && query.index == 35) {
      seen = query.fromFile;
      // The answer owns its bitmap, so it gets a copy and the pattern stays available for the
      // comparison.
      answer.bitmap = std::make_unique<BWMap>(*pattern);
    }
    return answer;
  });
  EXPECT_EQ(fills.GetNumberFillPatterns(), 220);
  const auto map = fills.GetBitmap(35);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->bits, pattern->bits);
  EXPECT_EQ(seen, nullptr);
  // No bitmap from the mock and no file behind it leaves nothing to return, although 36 lies below
  // the count.
  EXPECT_EQ(fills.GetBitmap(36), nullptr);
  EXPECT_EQ(fills.GetBitmap(20), nullptr);
  // An empty function takes the mock away, and the count falls back to the bare 20.
  fills.SetMock({});
  EXPECT_EQ(fills.GetNumberFillPatterns(), 20);
}

TEST_F(SystemFillsTest, AMockWithoutABitmapLeavesTheFilesOne) {
  WriteFile(m_tiff, MakeTiff({MarkedPage(4)}));
  CSystemFills fills;
  int handed = -1;
  fills.SetMock([&handed](const FillMock::Data& query) {
    // The page is decoded before the mock is asked, so the mock can look at it and either replace
    // it or, by returning no bitmap, let it through.
    if (query.kind == FillMock::kBitmap && query.fromFile) handed = FirstSetPixel(*query.fromFile);
    return FillMock::Result{};
  });
  EXPECT_EQ(fills.GetNumberFillPatterns(), 20);  // the mock's count, not the file's
  const auto map = fills.GetBitmap(20);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(FirstSetPixel(*map), 4);
  EXPECT_EQ(handed, 4);
}

TEST_F(SystemFillsTest, IconHintsApplyByTheirSizeConditions) {
  // A line counts with four to seven fields, of which angle and offsets may be missing. Empty
  // fields are removed before counting, so the line for 44 reads as 44, -1, -1, 50, 2.5, 12.5.
  // Whole-number fields round halves up: 45.5 becomes index 46 and the angle 2.5 becomes 3.
  WriteText(m_hints,
            "# index, width, height, scale, angle, x, y\n"
            "40,64,-1,150,30,10,20\n"
            "41,64,32,80\n"
            "41,1,1,999\n"           // a later line for an index already read
            "42,1,2\n"               // three fields
            "43,1,2,3,4,5,6,7\n"     // eight fields
            "44,-1,-1,,50,,2.5,12.5\n"
            "45.5,-1,-1,100\n");
  CSystemFills fills;
  // For a line that was read, the hint is withheld here only when the width matches and the height
  // does not. 41 names 64 x 32: 64 x 33 fails, but 63 x 33 passes because its width differs. 40
  // names height -1, so 64 x 10 fails and 65 x 10 passes.
  const struct {
    int index, width, height;
    bool found;
  } cases[] = {{40, 64, 10, false}, {40, 65, 10, true}, {41, 64, 32, true}, {41, 64, 33, false},
               {41, 63, 33, true},  {42, 5, 5, false},  {43, 5, 5, false},  {39, 5, 5, false},
               {46, 5, 5, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(fills.LookupIconify(c.index, c.width, c.height).found, c.found)
        << c.index << " " << c.width << " x " << c.height;
  }
  const auto first = fills.LookupIconify(40, 65, 10);
  EXPECT_FLOAT_EQ(first.scale, 150);
  EXPECT_EQ(first.angle, 30);
  EXPECT_FLOAT_EQ(first.xOffset, 10);
  EXPECT_FLOAT_EQ(first.yOffset, 20);
  const auto noAngle = fills.LookupIconify(41, 64, 32);
  // 80 and not 999: the first line for an index wins. An angle left out reads as -1 and an offset
  // left out as 0.
  EXPECT_FLOAT_EQ(noAngle.scale, 80);
  EXPECT_EQ(noAngle.angle, -1);
  EXPECT_FLOAT_EQ(noAngle.xOffset, 0);
  const auto skippedEmpty = fills.LookupIconify(44, 1, 1);  // empty fields are dropped
  EXPECT_FLOAT_EQ(skippedEmpty.scale, 50);
  EXPECT_EQ(skippedEmpty.angle, 3);
  EXPECT_FLOAT_EQ(skippedEmpty.xOffset, 12.5f);
}

TEST_F(SystemFillsTest, AnUnreadableHintFileIsNotAskedAgain) {
  CSystemFills fills;
  EXPECT_FALSE(fills.LookupIconify(40, 1, 1).found);  // no file: failed for good
  // The second object below finds this very line, so the miss that follows comes from the
  // remembered failure and not from the hint.
  WriteText(m_hints, "40,-1,-1,100\n");
  EXPECT_FALSE(fills.LookupIconify(40, 1, 1).found);

  InstallPaths({});
  CSystemFills later;
  EXPECT_FALSE(later.LookupIconify(40, 1, 1).found);  // no path: asked again next time
  InstallPaths({{"SysFillsIconify", Wide(m_hints)}});
  EXPECT_TRUE(later.LookupIconify(40, 1, 1).found);
}

TEST(TiffDb, BilevelRowsTakeTheHighBitFirst) {
  TiffPage page = BilevelPage({0x80, 0x01, 0xFF});
  // Ten pixels take two bytes a row, and the low six bits of the second byte are padding. In the
  // middle row 0x01 sets pixel 7 and 0x40 sets pixel 9.
  page.width = 10;
  page.rows = {0x80, 0x00, 0x01, 0x40, 0xFF, 0xC0};
  OpenedTiff tiff(MakeTiff({page}));
  ASSERT_TRUE(tiff.opened);
  BWMap map;
  ASSERT_TRUE(CSystemFills::GetTiffPage(&tiff.db, 0, map));
  ASSERT_EQ(map.width, 10u);
  std::string rows;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) rows += map.GetPixel(x, y) ? '#' : '.';
    rows += '|';
  }
  EXPECT_EQ(rows, "#.........|.......#.#|##########|");
}

TEST(TiffDb, PaletteAndRgbPagesGiveTheirColours) {
  // Records the calls in the order they arrive, a pixel as x, y, alpha, red, green, blue, so the
  // tests can check both the order and the values.
  struct Sink : CTiffDb::IReadImage {
    void SetSize(unsigned w, unsigned h) override { size = {w, h}; }
    void SetPixel(unsigned x, unsigned y, unsigned char a, unsigned char r, unsigned char g,
                  unsigned char b) override {
      pixels.push_back({x, y, a, r, g, b});
    }
    std::vector<unsigned> size;
    std::vector<std::vector<unsigned>> pixels;
  };
  TiffPage palette;
  palette.width = 2;
  palette.height = 2;
  palette.bits = 8;
  palette.rowsPerStrip = 2;
  palette.rows = {1, 0, 0, 1};
  // Two entries, stored as a block for each colour. Index 1 takes the second value of each block,
  // 0xFF00, 0x0000 and 0x8000, and the high bytes give FF 00 80.
  palette.colourMap = {0x1100, 0xFF00, 0x2200, 0x0000, 0x3300, 0x8000};  // reds, greens, blues
  TiffPage rgb = RgbPage();
  rgb.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  OpenedTiff tiff(MakeTiff({palette, rgb}));
  ASSERT_TRUE(tiff.opened);
  Sink a;
  ASSERT_TRUE(tiff.db.ReadImage(0, a));
  EXPECT_EQ(a.size, (std::vector<unsigned>{2, 2}));
  ASSERT_EQ(a.pixels.size(), 4u);
  EXPECT_EQ(a.pixels[0], (std::vector<unsigned>{0, 0, 255, 0xFF, 0x00, 0x80}));
  EXPECT_EQ(a.pixels[1], (std::vector<unsigned>{1, 0, 255, 0x11, 0x22, 0x33}));
  Sink b;
  ASSERT_TRUE(tiff.db.ReadImage(1, b));
  // Pixels come row by row, so the fourth is (1, 1) and takes bytes 10 to 12.
  EXPECT_EQ(b.pixels[3], (std::vector<unsigned>{1, 1, 255, 10, 11, 12}));
  EXPECT_EQ(tiff.db.GetImageBpp(0), 8);
  // A page number past the end gives 0 instead of failing.
  EXPECT_EQ(tiff.db.GetImageBpp(2), 0);
}

TEST(TiffDb, PagesWithAnUnusableLayoutGiveNoBitmap) {
  // Starts from a page that decodes and changes one thing, so the failure can be put down to that
  // change.
  const auto page = [](auto change) {
    TiffPage p = BilevelPage({0x80, 0x40, 0x20});
    change(p);
    return p;
  };
  // Its second pixel uses index 2. The first case leaves out the colour map; the other supplies
  // six values, which make two entries, so index 2 lies just past them.
  TiffPage paletteBase;
  paletteBase.width = 2;
  paletteBase.bits = 8;
  paletteBase.rows = {0, 2};
  const struct {
    const char* what;
    TiffPage page;
  } cases[] = {
      {"LZW", page([](TiffPage& p) { p.compression = 5; })},
      {"no rows per strip", page([](TiffPage& p) { p.omitRowsPerStrip = true; })},
      {"rows per strip 0", page([](TiffPage& p) { p.rowsPerStrip = 0; })},
      {"too few strips", page([](TiffPage& p) { p.dropStrips = 1; })},
      {"cut short", page([](TiffPage& p) {
         p.rowsPerStrip = 3;
         p.stripPastEnd = true;
       })},
      {"16 bits", page([](TiffPage& p) { p.bits = 16; })},
      {"above the size limit", page([](TiffPage& p) { p.width = 80000; p.height = 1000; })},
      {"palette without colour map", paletteBase},
      {"palette index past the map",
       [&] { TiffPage p = paletteBase; p.colourMap = {0, 0, 0, 0, 0, 0}; return p; }()},
      {"bits lowest first", page([](TiffPage& p) { p.shortTags = {{266, 2}}; })},
      {"fill order of no known value", page([](TiffPage& p) { p.shortTags = {{266, 0}}; })},
      {"RGB planes stored apart", [] { TiffPage p = RgbPage(); p.shortTags = {{284, 2}}; return p; }()},
  };
  for (const auto& c : cases) {
    OpenedTiff tiff(MakeTiff({c.page}));
    // The file itself opens, since its directory can be read; the layout is refused only when the
    // page is decoded.
    ASSERT_TRUE(tiff.opened) << c.what;
    BWMap map;
    EXPECT_FALSE(CSystemFills::GetTiffPage(&tiff.db, 0, map)) << c.what;
  }
}

TEST(TiffDb, TheLayoutsTiffTakesWhenUnstatedAreDecoded) {
  // Fill order 1 and contiguous planes stated outright, and one plane stated apart on a
  // page of one sample: the same bytes either way.
  for (const auto& tags : std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>>{
           {{266, 1}}, {{284, 1}}, {{284, 2}}}) {
    TiffPage page = BilevelPage({0x80});
    page.shortTags = tags;
    OpenedTiff tiff(MakeTiff({page}));
    ASSERT_TRUE(tiff.opened);
    BWMap map;
    ASSERT_TRUE(CSystemFills::GetTiffPage(&tiff.db, 0, map)) << tags[0].first;
    EXPECT_EQ(FirstSetPixel(map), 0);
  }
  // Three samples a pixel, with tag 284 set to 1 for contiguous storage; the value 2 on such a
  // page is refused in the test above.
  TiffPage rgb = RgbPage();
  rgb.shortTags = {{284, 1}};
  OpenedTiff tiff(MakeTiff({rgb}));
  BWMap map;
  EXPECT_TRUE(CSystemFills::GetTiffPage(&tiff.db, 0, map));
}

TEST_F(SystemFillsTest, APageThatFailsIsNotCached) {
  std::vector<TiffPage> pages = {MarkedPage(0), MarkedPage(1)};
  // Compression 5 is LZW, which the reader does not decode.
  pages[1].compression = 5;
  WriteFile(m_tiff, MakeTiff(pages));
  CSystemFills fills;
  // Every page from the first bilevel one on counts, whatever it holds.
  EXPECT_EQ(fills.GetNumberFillPatterns(), 22);
  EXPECT_NE(fills.GetBitmap(20), nullptr);
  EXPECT_EQ(fills.GetBitmap(21), nullptr);
  // Asked twice because a failed page stored in the cache could answer the second call with a
  // bitmap.
  EXPECT_EQ(fills.GetBitmap(21), nullptr);
}

TEST(TiffDb, DirectoryValuesByFieldType) {
  TiffPage page = BilevelPage({0, 0, 0, 0});
  // Three letters and the closing zero make four bytes, just what the value field of an entry
  // holds; longer text would be stored elsewhere with an offset here.
  page.description = "abc";  // held in the entry itself
  page.rowsPerStrip = 1;
  OpenedTiff tiff(MakeTiff({page}));
  ASSERT_TRUE(tiff.opened);
  // Filled beforehand to show that the description replaces the text and is not appended to it.
  std::string text = "old";
  ASSERT_TRUE(tiff.db.ReadImageDescription(0, text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(tiff.db.ReadImageDescription(1, text));
  const auto& directory = tiff.db.PageDirectory(0);
  // Four rows at one row a strip make four strips, and so four offsets.
  EXPECT_EQ(tiff.db.GetValues(directory, CTiffDb::StripOffsets).size(), 4u);
  EXPECT_EQ(tiff.db.GetValues(directory, CTiffDb::ImageLength), (std::vector<std::uint64_t>{4}));
  EXPECT_TRUE(tiff.db.GetValues(directory, CTiffDb::ColorMap).empty());
  CTiffDb::Directory shorts;
  // The entry holds tag, type, count and value. Type 3 is a 16-bit number, so two of them share
  // the value field, the low half first: 0x00030008 gives 8, then 3.
  shorts[CTiffDb::BitsPerSample] = {258, 3, 2, 0x00030008};
  EXPECT_EQ(tiff.db.GetValues(shorts, CTiffDb::BitsPerSample), (std::vector<std::uint64_t>{8, 3}));
  shorts[CTiffDb::BitsPerSample] = {258, 3, 1000000, 8};  // more values than the file holds
  EXPECT_TRUE(tiff.db.GetValues(shorts, CTiffDb::BitsPerSample).empty());
  // Type 5 is a fraction, not a plain whole number, and yields no values.
  shorts[CTiffDb::BitsPerSample] = {258, 5, 1, 8};
  EXPECT_TRUE(tiff.db.GetValues(shorts, CTiffDb::BitsPerSample).empty());
}

}  // namespace system_fills_test
