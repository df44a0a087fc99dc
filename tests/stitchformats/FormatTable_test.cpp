// The table of formats: one entry for each id of each numbering, and limits that are where
// the writers refuse or split.
#include "stitchformats/FormatTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DesignBuilding.h"
#include "FormatTestSupport.h"
#include "StitchBuffers.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchFormats.h"

namespace format_table_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

// n colour blocks of two short stitches each, near the origin.
CSimpleDesign Colours(int n) {
  // Keeps x between -50 and 48 and y between 0 and 20 for any n, so that a save with many blocks
  // meets the colour limit and not a size limit. Every twentieth block goes back to the left edge.
  // The shade wraps after 256 blocks, but neighbouring blocks still differ in colour.
  CSimpleDesign design;
  for (int c = 0; c < n; ++c) {
    const int x = c % 20 * 5 - 50;
    const auto shade = static_cast<unsigned char>(c);
    design.AddColourStitch(Thread(shade, static_cast<unsigned char>(shade * 7), 9), {x, 0}, false);
    design.AddStitch(Stitch(x + 3, 10, c));
    design.AddStitch(Stitch(x, 20, c));
  }
  return design;
}

// Options every writer takes: a name, and a PES user hoop of side millimetres.
std::unique_ptr<ISaveInformation> Options(int side = 100) {
  // One set of options serves all the formats in the loops below. The name is there because the
  // Dze writer refuses to save without one. Side changes the width alone, under both of its keys,
  // and the height stays at 100, so a refusal can be put down to the width.
  auto options = MakeSaveInformation(false);
  options->SetS("Filename", "limits");
  options->SetI("PESSaveVersion", 6);
  options->SetI("PESSaveHoopID", 254);
  options->SetI("PESSaveHoopWidth", side);
  options->SetI("PESSaveHoopHeight", 100);
  options->SetI("PESSaveMachineType", 0);
  options->SetB("PESSaveRotate90", false);
  options->SetI("PESUserHoopWidth", side);
  options->SetI("PESUserHoopHeight", 100);
  return options;
}

// Returns the status and drops the bytes.
int Written(const IDesign& design, Format format, ISaveInformation& options) {
  MemoryRetriever retriever;
  return Save(design, retriever, format, &options, nullptr);
}

}  // namespace

TEST(FormatTable, EachIdOfEachNumberingNamesOneEntry) {
  std::set<std::string> extensions;
  std::set<std::int64_t> settingsIds, exportIds;
  for (const FormatEntry& entry : FormatTable()) {
    SCOPED_TRACE(entry.name);
    const std::string extension = entry.extension;
    EXPECT_TRUE(extensions.insert(extension).second);
    EXPECT_EQ(extension.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    // Compares addresses, so a lookup must return the table's own entry and not a copy. It also
    // finds an extension that two entries share, as one of them would get the other's address.
    EXPECT_EQ(FindFormatByExtension(extension), &entry);
    if (entry.format) {
      EXPECT_EQ(FindFormat(*entry.format), &entry);
    }
    if (entry.settingsId) {
      EXPECT_TRUE(settingsIds.insert(*entry.settingsId).second);
    }
    if (entry.exportId) {
      EXPECT_TRUE(exportIds.insert(*entry.exportId).second);
    }
    // A format is written whole or through the buffer, never both; likewise read.
    EXPECT_FALSE(entry.writeBuffer && entry.writeDesigns);
    EXPECT_FALSE(entry.readBuffer && entry.readDesign);
  }
  // Walks the ids as plain numbers from the first to the last, so a gap between them or an id
  // without an entry fails here. The last id is named in the loop, and one added behind it needs
  // the bounds changed.
  for (int format = kFormatOzv; format <= kFormatART; ++format)
    EXPECT_NE(FindFormat(static_cast<Format>(format)), nullptr) << format;
  EXPECT_EQ(FindFormat(static_cast<Format>(-1)), nullptr);
  EXPECT_EQ(FindFormat(static_cast<Format>(kFormatART + 1)), nullptr);
  // The settings-driven export names 14 formats, the embroidery export writes 7.
  EXPECT_EQ(settingsIds, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(exportIds, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
  // The lookup is exact: lower case and no dot, so a caller has to bring an extension into that
  // form first.
  EXPECT_EQ(FindFormatByExtension("PES"), nullptr);
  EXPECT_EQ(FindFormatByExtension(".pes"), nullptr);
  EXPECT_EQ(FindFormatBySettingsId(14), nullptr);
  EXPECT_EQ(FindFormatByExportId(7), nullptr);
}

TEST(FormatTable, SavePanelLabels) {
  // A label is the entry's name followed by the extension, with its dot, in brackets.
  EXPECT_EQ(SavePanelLabel(*FindFormat(kFormatDST)), "Tajima (.dst)");
  EXPECT_EQ(SavePanelLabel(*FindFormatByExtension("zr4")), "CORVIAN+ (.zr4)");
  EXPECT_EQ(SavePanelLabel(*FindFormatByExtension("zr3")), "Brelandar Dorlun / Grelo (.zr3)");
}

TEST(FormatTable, TheWriterTakesTheMostColoursAndRefusesOneMore) {
  // Counts the entries that state a limit. Without the check at the end, a table that lost its
  // limits would skip each entry and still pass.
  int checked = 0;
  for (const FormatEntry& entry : FormatTable()) {
    const FormatLimits& limits = entry.limits;
    // Colour changes are one fewer than the colour blocks.
    const int most = limits.mostColours ? limits.mostColours
                     : limits.mostColourChanges ? limits.mostColourChanges + 1
                                                : 0;
    if (most == 0) continue;
    SCOPED_TRACE(entry.name);
    ++checked;
    const auto options = Options();
    // An entry with a colour limit must also have a format id, which is read here without a check.
    // Both sides of the limit are tried, so a limit set too low fails as well as one set too high.
    EXPECT_EQ(Written(Colours(most), *entry.format, *options), kStatusOk);
    EXPECT_EQ(Written(Colours(most + 1), *entry.format, *options), kStatusNoOutput);
  }
  EXPECT_EQ(checked, 3);  // PES, PEC, Dze
}

TEST(FormatTable, TheWriterTakesTheLargestHoopAndRefusesOneMore) {
  int checked = 0;
  for (const FormatEntry& entry : FormatTable()) {
    if (entry.limits.largestHoopMm == 0) continue;
    SCOPED_TRACE(entry.name);
    ++checked;
    EXPECT_EQ(Written(Colours(2), *entry.format, *Options(entry.limits.largestHoopMm)), kStatusOk);
    // A hoop one millimetre too wide is reported as malformed, unlike too many colours, which give
    // no output.
    EXPECT_EQ(Written(Colours(2), *entry.format, *Options(entry.limits.largestHoopMm + 1)), kStatusMalformed);
  }
  EXPECT_EQ(checked, 1);  // PES
}

TEST(FormatTable, AStepBeyondTheLongestTakesMoreBytes) {
  int checked = 0;
  for (const FormatEntry& entry : FormatTable()) {
    const int longest = entry.limits.longestStep;
    if (longest == 0) continue;
    SCOPED_TRACE(entry.name);
    ++checked;
    // The step is cast to a signed byte, so a longest step of 127 could not be tested this way:
    // 128 would turn into -128.
    const auto size = [&](int step) {
      CStitches buffer = Filled({{kCmdStitch, static_cast<std::int8_t>(step), 0}, {kCmdEnd, 0, 0}});
      int status = -1;
      const Bytes bytes = SavedAs(*entry.format, buffer, status);
      EXPECT_EQ(status, kStatusOk);
      return bytes.size();
    };
    // Up to the limit the length of the step does not change the size of the file. One unit more
    // has to be split over further records, which shows as more bytes.
    EXPECT_EQ(size(longest), size(longest - 1));
    EXPECT_GT(size(longest + 1), size(longest));
  }
  EXPECT_EQ(checked, 2);  // DST, XXX
}

}  // namespace format_table_test
