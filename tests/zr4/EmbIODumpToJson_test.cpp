/*
 * Checks the text that EmbIO::DumpToJson produces for a design file. Written makes file bytes from
 * low-level structures, or EmbIO::Save makes them from the model, and Dump returns the success
 * flag together with the text. Some tests compare exact text, tabs and trailing spaces included;
 * others look for fragments and check that brackets balance. Bytes that are damaged on purpose
 * show which faults reject the file and which leave the dump running.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "zr4/emb/EmbIO.h"
#include "zr4/emb/StopData.h"
#include "zr4/io/StitchReadWrite.h"
#include "zr4/io/Zr4ReadWrite.h"
#include "zr4/io/Zr4TestBytes.h"

namespace emb_io_dump_to_json_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using Zr4Test::Bytes;
using Zr4Test::Cat;

namespace {

// The dump's answer and text for the bytes; the text starts as a marker.
std::pair<bool, std::string> Dump(const Bytes& bytes) {
  libZr4::BufferStreamRO stream(bytes.data(), bytes.size());
  // The marker lets a test see whether a failed dump wrote to the text at all.
  std::string out = "untouched";
  const bool ok = EmbIO::DumpToJson(stream, out);
  return {ok, out};
}

// A null hoop or background is left out, and the dump then shows its flag as false.
Bytes Written(const libZr4::Info& info, const libZr4::SubDesigns& designs,
              const libZr4::Hoop* hoop = nullptr, const libZr4::Background* background = nullptr) {
  Bytes bytes;
  libZr4::MemoryStreamWrapper stream(bytes);
  EXPECT_EQ(libZr4::Zr4ReadWrite().Write(stream, info, designs, hoop, background), 1);
  return bytes;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches would count too. For
  // the single brackets and distinct keys used here that makes no difference.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Everything but stop texts and block types is balanced; these tests print none that
// would unbalance it.
void ExpectBalancedWithoutTrailingCommas(const std::string& text) {
  EXPECT_EQ(Count(text, "{"), Count(text, "}"));
  EXPECT_EQ(Count(text, "["), Count(text, "]"));
  // Looks for a comma followed by white space and a closing bracket, which is how a list or object
  // with a superfluous comma would look in this layout.
  EXPECT_FALSE(std::regex_search(text, std::regex(",[ \t\r\n]+[}\\]]")));
}

}  // namespace

TEST(EmbIODumpToJson, OpeningOfADesignWithoutTexts) {
  libZr4::Info info;
  info.StitchCount = 1520;
  info.ColourCount = 3;
  info.SubDesignCount = 1;
  info.BoundingBox = {-412, -388, 415, 390};
  const auto [ok, text] = Dump(Written(info, {}));
  ASSERT_TRUE(ok);
  // The last value in an object or list ends with a space where the others have a comma, as after
  // "bottom". The comparison is exact, so that space matters.
  const std::string opening =
      "{\n"
      "\t\t\"Version\": 1,\n"
      "\t\t\"Subversion\": 0,\n"
      "\t\t\"DevelopmentVersion\": 174158669,\n"
      "\t\t\"info\": {\n"
      "\t\t\t\"nttn\": {\n"
      "\t\t\t\t\"NumberOfBlocks\": 0,\n"
      "\t\t\t\t\"Blocks\": [\n"
      "\t\t\t\t] \n"
      "\t\t\t},\n"
      "\t\t\t\"StitchCount\": 1520,\n"
      "\t\t\t\"ColourCount\": 3,\n"
      "\t\t\t\"SubDesignCount\": 1,\n"
      "\t\t\t\"BoundingBox\": {\n"
      "\t\t\t\t\"left\": -412,\n"
      "\t\t\t\t\"top\": -388,\n"
      "\t\t\t\t\"right\": 415,\n"
      "\t\t\t\t\"bottom\": 390 \n"
      "\t\t\t} \n"
      "\t\t},\n";
  // Compared in two parts, so that a failure shows whether the design information or the section
  // after it differs.
  EXPECT_EQ(text.substr(0, opening.size()), opening);
  // Without hoop and background: their flags and no objects; the last values carry no comma.
  EXPECT_EQ(text.substr(opening.size()),
            "\t\t\"HasHoop\": false,\n"
            "\t\t\"HasBackground\": false,\n"
            "\t\t\"sbds\": {\n"
            "\t\t\t\"NumberOfDesigns\": 0,\n"
            "\t\t\t\"SubDesigns\": [\n"
            "\t\t\t] \n"
            "\t\t} \n"
            "}\n");
}

TEST(EmbIODumpToJson, HoopAndBackground) {
  libZr4::Hoop hoop;
  // The quotation mark in the ID must come out escaped with a backslash.
  hoop.ID = "h\"1";
  hoop.Width = 1000;
  libZr4::Background background;
  background.ImageFormat = 1;
  background.ImageData = {1, 2, 3};
  // Floats are printed with six significant digits: 1234567 turns into 1.23457e+06, while 0.1
  // stays short.
  background.RenderingSize = {0.1f, 1234567.0f};
  const auto [ok, text] = Dump(Written({}, {}, &hoop, &background));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(Contains(text, "\t\t\"HasHoop\": true,\n\t\t\"hoop\": {\n\t\t\t\"ID\": \"h\\\"1\",\n"));
  EXPECT_TRUE(Contains(text, "\t\t\t\"Width\": 1000,\n"));
  EXPECT_TRUE(Contains(text, "\t\t\"HasBackground\": true,\n\t\t\"bkgd\": {\n"));
  // Byte counts print, the bytes do not.
  EXPECT_TRUE(Contains(text, "\t\t\t\"ImageDataSize\": 3,\n\t\t\t\"MaskDataSize\": 0,\n"));
  EXPECT_TRUE(Contains(text, "\t\t\t\t\"cx\": 0.1,\n\t\t\t\t\"cy\": 1.23457e+06 \n"));
  ExpectBalancedWithoutTrailingCommas(text);
}

TEST(EmbIODumpToJson, RejectedFilesLeaveTheTextAlone) {
  const Bytes good = Written({}, {});
  Bytes badMagic = good;
  badMagic[0] = 'X';
  Bytes badDevelopment = good;
  // Flips one bit in the development version, leaving the magic bytes at the front intact.
  badDevelopment[9] ^= 1;
  // The last two cases are cut short. One lacks its final byte; the other ends after 40 bytes,
  // inside the 12-byte head of the first chunk, which begins at byte 29.
  const Bytes cases[] = {Bytes{}, badMagic, badDevelopment, Bytes(good.begin(), good.end() - 1),
                         Bytes(good.begin(), good.begin() + 40)};
  for (const Bytes& bytes : cases) {
    // Failure must leave the caller's text as it was, so partial output may not reach it.
    EXPECT_EQ(Dump(bytes), std::make_pair(false, std::string("untouched"))) << bytes.size();
  }
}

TEST(EmbIODumpToJson, WholeDesignFromTheModel) {
  auto d = std::make_shared<CEmbSubDesign>();
  // Quotation marks go into the maker, the stop text and the notes because the dump treats them
  // differently: the first and last are escaped, the stop text is not.
  d->AddColourStitch(MakeEmbThread(10, 20, 30, 40, kMaterialRayon, "Maker \"M\"", "1", "Red"),
                     {100, 100});
  d->AddStitch(CEmbStitch({112, 60}, EmbStitchType::Normal));
  d->AddStitch(CEmbStitch({112, 60}, EmbStitchType::Stop, true, true,
                          std::make_unique<StopData>("say \"hi\"")));
  d->AddStitch(CEmbStitch({112, 60}, EmbStitchType::Trim));
  d->SetDesignText(EmbTextType::Notes, std::string("back\\slash \"quoted\""));
  Zr4DesignData design;
  design.subDesigns = {d};
  Bytes bytes;
  ASSERT_EQ(EmbIO::Save(bytes, design), 1);
  const auto [ok, text] = Dump(bytes);
  ASSERT_TRUE(ok);
  ExpectBalancedWithoutTrailingCommas(text);
  EXPECT_TRUE(Contains(text, "\"Block-Type\": \"ntes\","));
  EXPECT_TRUE(Contains(text, "\"Block-Text\": \"back\\\\slash \\\"quoted\\\"\" \n"));
  EXPECT_TRUE(Contains(text, "\"Manufacturer\": \"Maker \\\"M\\\"\","));
  EXPECT_TRUE(Contains(text, "\"ColourBlock-Start\": {"));
  // Positions from the block's start; the stop text unescaped.
  EXPECT_TRUE(Contains(text, "{ \"Stitch\": { \"x\": 12, \"y\": -40 } },"));
  EXPECT_TRUE(Contains(text, "\"text\": \"say \"hi\"\" \n"));
  EXPECT_TRUE(Contains(text, "\"thrd\": {"));
  EXPECT_EQ(Count(text, "\"sbdn\": {"), 1u);
}

TEST(EmbIODumpToJson, UndecodableBlockShowsWhatDecodedAndTheDumpGoesOn) {
  libZr4::SubDesign first;
  libZr4::ColourBlock broken;
  broken.Start = {10, 10};
  // Each pair adds to the position before it: (1, 2), then (3, 4) more gives (4, 6). Decoding ends
  // at 80 09, so the pair 5, 6 behind it is not shown.
  broken.StitchData = {1, 2, 3, 4, 0x80, 0x09, 5, 6};
  libZr4::ColourBlock fine;
  fine.Start = {0, 0};
  fine.StitchData = {7, 7};
  first.ColourBlocks = {broken, fine};
  libZr4::SubDesign second;
  second.Type = 3;
  const auto [ok, text] = Dump(Written({}, {first, second}));
  ASSERT_TRUE(ok);
  // The last decoded stitch has no comma after it, so the list is closed properly even though
  // decoding broke off.
  EXPECT_TRUE(Contains(text,
                       "\"ColourBlock-StitchData\": [\n"
                       "\t\t\t\t\t\t\t\t\t{ \"Stitch\": { \"x\": 1, \"y\": 2 } },\n"
                       "\t\t\t\t\t\t\t\t\t{ \"Stitch\": { \"x\": 4, \"y\": 6 } } \n"
                       "\t\t\t\t\t\t\t\t] \n"));
  // The following block and the second sub-design, recognised by its type 3, still appear after
  // the broken block.
  EXPECT_TRUE(Contains(text, "{ \"Stitch\": { \"x\": 7, \"y\": 7 } } \n"));
  EXPECT_TRUE(Contains(text, "\"Type\": 3,"));
  ExpectBalancedWithoutTrailingCommas(text);
}

TEST(EmbIODumpToJson, UnknownChunkIsAnEmptyObject) {
  const Bytes written = Written({}, {});
  // Header and "info" chunk, then a hoop flag with a chunk nobody knows.
  const std::size_t infoEnd = 29 + 12 + written[29 + 8];
  // Makes sure the position found is the hoop flag, which is 0 in a file without a hoop.
  ASSERT_EQ(written[infoEnd], 0);
  Bytes bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(infoEnd));
  // The flag 0 is replaced by 1 and the unknown chunk, and the rest of the file follows unchanged.
  bytes = Cat({bytes, {1}, Zr4Test::Chunk("zzzz", 0, {9, 9, 9}),
               Bytes(written.begin() + static_cast<std::ptrdiff_t>(infoEnd) + 1, written.end())});
  const auto [ok, text] = Dump(bytes);
  ASSERT_TRUE(ok);
  // The chunk's name becomes the key and its three bytes are passed over, so the background flag
  // after it is still read at the right place.
  EXPECT_TRUE(Contains(text, "\t\t\"HasHoop\": true,\n\t\t\"zzzz\": {\n\t\t},\n\t\t\"HasBackground\""));
}

}  // namespace emb_io_dump_to_json_test
