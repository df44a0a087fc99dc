// The PES reader: the version header through its class, then the PEC block of every hoop
// part; the design objects of the PES section are not read.
#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherPES.h"
#include "stitchformats/CompuXXX.h"
#include "stitchformats/Format.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

constexpr int kMagicSize = 8;
// Covers the fixed offsets the loader uses, the highest being the two-byte value at 43 and 44.
constexpr int kLabelSize = 48;
// The colour list runs from the label's end to the end of the block's head.
constexpr int kColourListSize = kPecBlockHeaderSize - kLabelSize;
// CenterDesign first counts its jumps with this step and then writes them with it, so both calls
// need the same value.
constexpr double kJumpStep = 80;
constexpr int kNotesLength = 1024;

constexpr int kMultiPartGrid = 6;
constexpr int kMultiPartTwoHoops = 5;

// The fixed parts of the three- and two-part hoops, tenths of a millimetre.
constexpr CommonTypes::RectI kThreeAcross[3] = {{0, 0, 1200, 1300}, {600, 0, 1800, 1300}, {1200, 0, 3000, 1300}};
// Part 0 starts at 1200 and part 2 at 0, the reverse of the order across, so the same index stands
// at the other end of the hoop.
constexpr CommonTypes::RectI kThreeDown[3] = {{0, 1200, 1300, 3000}, {0, 600, 1300, 1800}, {0, 0, 1300, 1200}};
constexpr CommonTypes::RectI kThreeAcrossSmall[3] = {{0, 0, 1000, 1000}, {360, 0, 1360, 1000}, {720, 0, 1720, 1000}};
constexpr CommonTypes::RectI kThreeDownSmall[3] = {{0, 720, 1000, 1720}, {0, 360, 1000, 1360}, {0, 0, 1000, 1000}};
// The loader takes only the number of parts from this table; it places them by the values stored
// in each PEC block.
constexpr CommonTypes::RectI kTwoHoops[2] = {{1700, 0, 3500, 3500}, {0, 0, 2000, 3500}};

// The parts over a page of the user's size: rows down the page, columns across it, each
// part overlapping its neighbours by 100.
struct PartGrid {
  bool valid = true;
  // The counts are 64-bit so that their product can be compared with INT_MAX before it is
  // narrowed.
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  int columnStep = 0;
  int rowStep = 0;
  int partWidth = 0;
  int partHeight = 0;
};

// Without custom sizes, or with a page side of 100 or less, the grid stays valid but has no cells;
// GetHoopRects then returns 0 and the loader rejects the file.
PartGrid GridOf(const BasePESHeader& header) {
  PartGrid grid;
  int pageWidth = 0, pageHeight = 0, width = 0, height = 0;
  if (!header.GetCustomHoop(pageWidth, pageHeight, width, height) || pageWidth <= 100 || pageHeight <= 100)
    return grid;
  grid.partWidth = width - 100;
  grid.partHeight = height - 100;
  grid.columnStep = width - 200;
  grid.rowStep = grid.partHeight - 100;
  // A step that does not advance would lay out parts without end.
  if (grid.columnStep <= 0 || grid.rowStep <= 0) {
    grid.valid = false;
    return grid;
  }
  const auto cells = [](std::int64_t length, std::int64_t step) { return (length + step - 1) / step; };
  // The division rounds up so that a started cell counts. With a page of 2000 x 3000 and parts of
  // 1000 x 1000 the part is 900 wide and the step 800, so there are (1900 + 799) / 800 = 3 columns
  // and (2900 + 799) / 800 = 4 rows.
  grid.columns = cells(pageWidth - 100, grid.columnStep);
  grid.rows = cells(pageHeight - 100, grid.rowStep);
  return grid;
}

// The cast restores the sign: the bytes 9C FF give -100.
std::int16_t S16At(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

// A turn by 180 degrees about the origin negates both steps of a record and leaves its command
// alone.
CStitch Negated(const CStitch& record) {
  return {record.command, static_cast<std::int8_t>(-record.dx), static_cast<std::int8_t>(-record.dy)};
}

// One hoop part as read: its card-data records, its part index and, for the two-part
// hoop, where the file places it.
struct Part {
  CStitchBuildingArray records;
  // Position in the table filled by GetHoopRects, not the order in the file; it stays 0 for a
  // single hoop.
  int index = 0;
  int placeX = 0;
  int placeY = 0;
};

}  // namespace

// Meant to be called twice: with null rects to learn the count, then with room for that many. A
// null header or a plain hoop counts as one part and writes no rectangle; -1 marks a grid that
// cannot be laid out or has too many cells.
int CPESReadWrite::GetHoopRects(const BasePESHeader* header, CommonTypes::RectI* rects) {
  if (!header) return 1;
  const auto copy = [&](const auto& table) {
    const int n = static_cast<int>(std::size(table));
    if (rects) std::copy(std::begin(table), std::end(table), rects);
    return n;
  };
  switch (header->GetMultiPartHoopType()) {
    case 1: return copy(kThreeAcross);
    case 2: return copy(kThreeDown);
    case 3: return copy(kThreeAcrossSmall);
    case 4: return copy(kThreeDownSmall);
    case kMultiPartTwoHoops: return copy(kTwoHoops);
    case kMultiPartGrid: {
      const PartGrid grid = GridOf(*header);
      if (!grid.valid || grid.columns * grid.rows > INT_MAX) return -1;
      if (rects) {
        // Cells are written row by row, and GetHoopPos computes its index in the same order;
        // changing one without the other would misplace the parts. Tops are negated, so with a row
        // step of 800 the second row has top -800.
        for (std::int64_t row = 0; row < grid.rows; ++row) {
          for (std::int64_t column = 0; column < grid.columns; ++column) {
            const int x = static_cast<int>(column * grid.columnStep);
            const int y = static_cast<int>(row * grid.rowStep);
            *rects++ = {x, -y, x + grid.partWidth, -(y + grid.partHeight)};
          }
        }
      }
      return static_cast<int>(grid.columns * grid.rows);
    }
    default: return 1;
  }
}

// Fixed hoops store the part index itself, and the caller has to check its range. A grid stores
// column and row, which are checked here: column 2 of row 1 in a grid three columns wide gives 1 *
// 3 + 2 = 5.
int CPESReadWrite::GetHoopPos(const BasePESHeader* header, const unsigned char* pecHeader) {
  if (!header || !pecHeader) return -1;
  if (header->GetMultiPartHoopType() != kMultiPartGrid) return pecHeader[36];
  const PartGrid grid = GridOf(*header);
  const int column = pecHeader[38];
  const int row = pecHeader[39];
  if (!grid.valid || column >= grid.columns || row >= grid.rows) return -1;
  const std::int64_t index = row * grid.columns + column;
  return index <= INT_MAX ? static_cast<int>(index) : -1;
}

// Moves the position by one byte per unit of width times height without reading. A negative side
// counts as 0, and the product is formed in 64 bits.
void CPESReadWrite::ReadPastLCD(IArchiverStream& stream, int width, int height) {
  const auto size = static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0));
  stream.SetPos(stream.GetPos() + size);
}

void CPESReadWrite::HandleBrotherColoursEx(std::uint32_t* colours, int count, const unsigned char* indices) {
  if (!colours || !indices) return;
  // Stored colour numbers start at 1, so a stored 1 asks for entry 0.
  for (int i = 0; i < count; ++i) colours[i] = GetBrotherRGB(indices[i] - 1);
}

// Merges each run that starts with a jump or trim, and may hold colour changes, into one move of
// the summed distance: jumps of (50, 0) and (60, 10) become a move of (110, 10). Other records are
// copied as they are, and an empty array ends up with just an end record.
void CPESReadWrite::ProcessJumps(CStitchBuildingArray* array) {
  if (!array) return;
  // Records and mask are taken out before SetSize sets the array up anew; the mask is then put
  // back.
  const std::vector<CStitch> old = array->Records();
  const int maskX = array->GetMaskX();
  const int maskY = array->GetMaskY();
  array->SetSize(static_cast<int>(old.size()) + 1, 2000);
  array->SetMask(maskX, maskY);
  const auto isMove = [](std::uint8_t command) { return command == kCmdJump || command == kCmdTrim; };
  // The last record is not copied.
  const std::size_t end = old.empty() ? 0 : old.size() - 1;
  std::size_t i = 0;
  while (i < end) {
    if (!isMove(old[i].command)) {
      array->Add(old[i++]);
      continue;
    }
    const bool beganWithTrim = old[i].command == kCmdTrim;
    const bool afterColourChange = i > 0 && old[i - 1].command == kCmdColourChange;
    bool heldColourChange = false;
    std::int64_t x = 0, y = 0;
    for (; i < end && (isMove(old[i].command) || old[i].command == kCmdColourChange); ++i) {
      heldColourChange = heldColourChange || old[i].command == kCmdColourChange;
      x += old[i].dx;
      y += old[i].dy;
    }
    // The order is trim, colour change, move. A trim is left out where a colour change precedes
    // the run or lies in it, and several changes in one run become a single one, or none if
    // nothing has been written yet.
    if (beganWithTrim && !afterColourChange && !heldColourChange) array->Add({kCmdTrim, 0, 0});
    if (heldColourChange && array->GetCount() > 0) array->Add({kCmdColourChange, 0, 0});
    array->AddLongMove(x, y, kJumpStep, kCmdJump, false);
  }
  array->Add({kCmdEnd, 0, 0});
}

void CPESReadWrite::CenterDesign(CStitches* stitches) {
  if (!stitches) return;
  stitches->SizeDesign();
  const int centreX = stitches->GetMinX() + stitches->GetDesignWidth() / 2;
  const int centreY = stitches->GetMinY() + stitches->GetDesignHeight() / 2;
  int jumps = 0;
  // With no target this call only yields the number of jumps, which is needed to size the storage
  // before the real call below.
  LongJumpStitchPut(nullptr, centreX, centreY, 0, 0, kJumpStep, jumps);

  std::vector<CStitch> records;
  records.reserve(static_cast<std::size_t>(stitches->GetCount()));
  // The records are copied out before SetCount(0), because the jumps take over the first places
  // and the old records follow them.
  for (int i = 0; i < stitches->GetCount(); ++i) records.push_back(stitches->GetStitch(i));
  stitches->SetCount(0);
  stitches->AllocStorage(jumps + static_cast<int>(records.size()));
  int position = 0;
  LongJumpStitchPut(stitches, centreX, centreY, 0, 0, kJumpStep, position);
  for (const CStitch& record : records) stitches->PutStitch(position++, record);
  stitches->SizeDesign();
}

int CPESReadWrite::BrotherPESLoad(IArchiverStream& stream, DesignInfo& info, const ICharEncoding* encoding) {
  stream.SetPos(0);
  if (IsCanFileData(stream)) return kStatusMalformed;

  std::uint8_t magic[kMagicSize];
  if (!ReadBytes(stream, magic, sizeof magic)) return kStatusMalformed;
  int version = 0;
  // The number is needed before a header object exists, so it is worked out here as well as in
  // LoadStart. A non-digit gives -1, which ends the loop and finds no class.
  for (int i = 4; i < kMagicSize && version >= 0; ++i)
    version = magic[i] >= '0' && magic[i] <= '9' ? version * 10 + (magic[i] - '0') : -1;
  const std::unique_ptr<BasePESHeader> header = MakePESHeader(version);
  if (!header) return kStatusEmpty;
  header->SetDefaults();
  // LoadFromFile reads the magic again, so the stream has to go back to the first byte.
  stream.SetPos(0);
  if (!header->LoadFromFile(stream)) return kStatusMalformed;

  unsigned short areaWidth = 0, areaHeight = 0;
  bool rotated = false;
  header->GetWorkArea(areaWidth, areaHeight, rotated);
  const bool industrial = header->IsIndustrialMachine();
  const int hoopId = header->GetBrotherHoopId();
  // The header gives the area as turned; swapping it back stores the hoop upright, so 300 x 200
  // with rotation becomes 200 x 300.
  info.workArea = rotated ? CommonTypes::SizeI{areaHeight, areaWidth} : CommonTypes::SizeI{areaWidth, areaHeight};
  info.rotated = rotated;
  info.industrial = industrial ? 1 : 0;
  info.hoopId = hoopId;
  info.hoopName = std::string(BrotherHoopName(hoopId));

  const int hoops = header->GetNumHoops();
  const int type = header->GetMultiPartHoopType();
  std::uint64_t blockStart = header->GetCardDataPos();
  int partCount = 1;
  std::vector<CommonTypes::RectI> rects;
  // With a count of 1 or less the file is read as a single part whatever the type says, and rects
  // stays empty.
  if (hoops > 1) {
    if (type == 0) return kStatusEmpty;
    partCount = GetHoopRects(header.get(), nullptr);
    if (partCount <= 0) return kStatusMalformed;
    if (type == kMultiPartGrid) {
      // Each part needs at least a block head, so a grid with more cells than heads fit in the
      // rest of the file is refused before memory is set aside. A page of 65535 mm each way with
      // 100 mm parts would ask for 820 x 820 = 672400 parts.
      const std::uint64_t size = stream.GetSize();
      const std::uint64_t blocks = blockStart < size ? (size - blockStart) / kPecBlockHeaderSize : 0;
      if (static_cast<std::uint64_t>(partCount) > blocks) return kStatusMalformed;
    }
    rects.resize(static_cast<std::size_t>(partCount));
    GetHoopRects(header.get(), rects.data());
  }

  std::vector<Part> parts(static_cast<std::size_t>(partCount));
  std::vector<std::uint32_t> colours;
  int lastIndex = -1;
  std::int64_t records = 0;
  for (int k = 0; k < partCount; ++k) {
    Part& part = parts[static_cast<std::size_t>(k)];
    // A block beyond the stream reads as zeros; its card data then reports the fault.
    std::array<std::uint8_t, kLabelSize> label{};
    std::array<std::uint8_t, kColourListSize> list{};
    stream.SetPos(blockStart);
    if (ReadBytes(stream, label.data(), label.size())) ReadBytes(stream, list.data(), list.size());

    if (hoops > 1) {
      part.index = GetHoopPos(header.get(), label.data());
      // The two-part hoop places its parts by their own values, never by the index.
      if (type != kMultiPartTwoHoops && (part.index < 0 || part.index >= partCount)) return kStatusMalformed;
    }

    // The card data is found from the block start, so the position does not depend on how much of
    // the head could be read.
    stream.SetPos(blockStart + kPecBlockHeaderSize);
    CStitchBuildingArray read;
    int count = 0;
    if (const int status = ReadCardData(stream, read, rotated, false, count); status != kStatusOk) return status;
    // The limit applies to the sum over the parts, so many small parts cannot pass it together.
    records += count;
    if (records > kMaxLoadStitchCount) return kStatusNotThisFormat;
    part.records.SetSize(count + 64, 64);
    part.records.SetMask(read.GetMaskX(), read.GetMaskY());
    for (const CStitch& record : read.Records()) part.records.Add(record);

    if (type == kMultiPartTwoHoops) {
      // The turn has to come before the needle position is taken below, or the closing jumps would
      // start from the wrong point.
      if (k == 1) part.records.Rotate180Degree();
      part.placeX = S16At(label.data() + 41);
      part.placeY = S16At(label.data() + 43);
    }
    // Closing a part with a colour change and jumps back to its origin lets the next one start
    // there, so that the hoop offset is the only shift between them.
    if (k < partCount - 1) {
      part.records.Add({kCmdColourChange, 0, 0});
      int x = 0, y = 0;
      part.records.GetNeedlePosition(&x, &y);
      part.records.AddLongStitch(x, y, 0, 0, kJumpStep, kCmdJump, false);
    }
    // One thumbnail of the whole part and one per colour.
    const int colourCount = list[0] + 1;
    // The count byte is one less than the number of colours, and the loop runs once more for the
    // whole part: a byte of 2 means 3 colours and 4 thumbnails. The next block starts where the
    // last one ends.
    for (int i = 0; i <= colourCount; ++i) ReadPastLCD(stream, label[34], label[35]);
    blockStart = stream.GetPos();

    // A part that starts in the previous part's last colour goes on in it.
    const std::uint8_t* indices = list.data() + 1;
    int added = colourCount;
    // With colours 5, 9 in one part and 9, 2 in the next, the list becomes 5, 9, 2. The closing
    // change of the earlier part has to become a jump as well, or the colour index would move one
    // entry too far; the search walks back over the closing jumps to find it.
    if (k > 0 && indices[0] == lastIndex) {
      ++indices;
      --added;
      CStitchBuildingArray& previous = parts[static_cast<std::size_t>(k) - 1].records;
      for (int i = previous.GetCount() - 1; i >= 0; --i) {
        const CStitch record = previous.GetStitch(i);
        if (record.command == kCmdJump) continue;
        if (record.command == kCmdColourChange) previous.PutStitch(i, {kCmdJump, record.dx, record.dy});
        break;
      }
    }
    if (static_cast<int>(colours.size()) + added > kMaxPesReadColours) return kStatusMalformed;
    const std::size_t at = colours.size();
    colours.resize(at + static_cast<std::size_t>(added));
    HandleBrotherColoursEx(colours.data() + at, added, indices);
    // Taken from the full list, so it is right even when the first colour was dropped as shared.
    lastIndex = list[static_cast<std::size_t>(colourCount)];
  }

  std::wstring notes;
  if (encoding) {
    std::string text;
    header->CopyNotes(text, kNotesLength);
    notes = encoding->ToWide(text);
  }

  const bool turn = header->Requires180Rotate();
  // Position and colour index are carried from part to part, so a later part continues in the
  // common colour list.
  CAbsStitch running;
  running.colourIndex = 0;
  std::vector<std::shared_ptr<CSimpleDesign>> designs;
  for (int k = 0; k < partCount; ++k) {
    const Part& part = parts[static_cast<std::size_t>(k)];
    if (k > 0) {
      const Part& before = parts[static_cast<std::size_t>(k) - 1];
      if (type == kMultiPartTwoHoops) {
        running.position = {0, 0};
      } else if (part.index != before.index) {
        const CommonTypes::RectI& now = rects[static_cast<std::size_t>(part.index)];
        const CommonTypes::RectI& then = rects[static_cast<std::size_t>(before.index)];
        // Shifts the position by the distance between the two hoop places: going from part 0 to
        // part 1 of kThreeAcross adds 600 to x. Parts in the same place need no shift.
        running.position.x += now.left - then.left;
        running.position.y += then.top - now.top;
      }
    }
    auto design = std::make_shared<CSimpleDesign>();
    for (const CStitch& record : part.records.Records())
      AddStitchToDesign(*design, turn ? Negated(record) : record, colours, running, false);

    // A single part is moved by half its mask, with signs that depend on how the hoop is turned;
    // an unrotated mask of 1000 x 600 gives (-500, -300). Several parts skip this, as separate
    // shifts would break their relative places.
    if (partCount == 1) {
      const int halfX = part.records.GetMaskX() / 2;
      const int halfY = part.records.GetMaskY() / 2;
      if (!rotated) CSimpleDesign::Offset(*design, -halfX, -halfY);
      else if (industrial && hoopId != 35) CSimpleDesign::Offset(*design, halfX, -halfY);
      else CSimpleDesign::Offset(*design, -halfX, halfY);
    }
    if (type == kMultiPartTwoHoops) {
      // Five times a size in millimetres is half of it in tenths. With an area 360 wide and a
      // stored place of 1700 the distance is 1800 - 1700 = 100; the first part moves by -100 and
      // the second, which was turned, by +100.
      const int sign = k % 2 == 0 ? -1 : 1;
      CSimpleDesign::Offset(*design, sign * (5 * areaWidth - part.placeX), sign * (5 * areaHeight - part.placeY));
    }
    design->SetDesignNotes(notes);
    designs.push_back(std::move(design));
  }

  if (header->IsCustomSize() && type != kMultiPartTwoHoops) {
    int dx = 0, dy = 0;
    // Parts of a grid move together by half the page. A single part is set by the difference
    // between its usable size and the page: for a part of 1000 on a page of 2000 that is (900 -
    // 2000) / 2 = -550.
    if (partCount >= 2) {
      dx = -5 * areaWidth;
      dy = -5 * areaHeight;
    } else {
      int pageWidth = 0, pageHeight = 0, partWidth = 0, partHeight = 0;
      header->GetCustomHoop(pageWidth, pageHeight, partWidth, partHeight);
      dx = (partWidth - 100 - pageWidth) / 2;
      dy = (partHeight - 100 - pageHeight) / 2;
    }
    for (const auto& design : designs) CSimpleDesign::Offset(*design, dx, dy);
  }

  // Designs are handed over only after the last check that can fail, so a rejected file adds none.
  for (const auto& design : designs) AddOutputDesign(*design);
  return kStatusOk;
}

}  // namespace KyvSoftware
