/*
 * Saves and loads stitches as a stand-alone PEC file and offers the label and stop helpers that go
 * with it. Saving first replaces stops in a copy, then writes the magic, a blank header, the card
 * data and the thumbnail, and at last goes back to fill in the header, because the colour list in
 * it comes from the card data step. Loading goes the other way: it checks the magic, picks up the
 * colour list, reads the records behind the header and then sets the colours.
 */
#include "stitchformats/BrotherPEC.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherDisplayData.h"
#include "stitchformats/LabelText.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

// Leaves out the terminating zero of the literal, so 8 bytes are written and read.
constexpr std::size_t kMagicSize = sizeof kPecMagic - 1;
// What the reader takes of the header: the colour list up to offset 431.
constexpr std::size_t kColourListReadSize = 384;

// Starts from spaces and sets the fixed bytes. The label takes at most 8 bytes from offset 3, so
// it ends before the byte at 19. The colour list from offset 48 on is still blank here and is
// filled through the span handed to SaveBrotherCardData.
std::array<std::uint8_t, kPecHeaderSize> MakeHeader(const ISaveInformation* options) {
  std::array<std::uint8_t, kPecHeaderSize> header;
  header.fill(' ');
  std::memcpy(header.data(), "LA:", 3);
  header[kPecLabelOffset] = 0;  // no name
  std::string name;
  if (options && options->GetStringParameter("Filename", name))
    PutName(reinterpret_cast<char*>(header.data() + kPecLabelOffset), name.c_str());
  header[19] = 0x0D;
  header[32] = 0xFF;
  header[33] = 0x00;
  header[34] = kPecImageBytesPerRow;
  header[35] = kPecImageRows;
  return header;
}

bool WriteAll(IArchiverStream& stream, const void* data, std::size_t size) {
  return stream.Write(data, size) == size;
}

}  // namespace

int CStitches::BrotherPECSave(IArchiverRetriever& retriever, ISaveInformation* options) {
  // The card data has no stop mark: stops become colour changes to the same colour.
  if (const int stops = CountStops(*this); stops > 0) {
    // The copy holds no stops, so the nested call goes past this branch and does the actual
    // writing.
    CStitches stopless(m_manufacturer);
    MakeStopless(this, stopless, stops);
    return stopless.BrotherPECSave(retriever, options);
  }

  // A design the card data cannot place, or with more colour changes than the header
  // counts, is refused before an output is asked for.
  SizeDesign();
  if (!CardDataStartFits(*this, XyFlipNone)) return kStatusMalformed;
  if (CountCardDataColourChanges(*this) > kMaxCardDataColourChanges) return kStatusNoOutput;
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;

  std::array<std::uint8_t, kPecHeaderSize> header = MakeHeader(options);
  if (!WriteAll(stream, kPecMagic, kMagicSize)) return kStatusNoOutput;
  // Positions are taken from the stream instead of being assumed, so the header is found again
  // even when the output did not start at 0.
  const std::uint64_t headerPosition = stream.GetPos();
  const std::array<std::uint8_t, kPecHeaderSize> placeholder = [] {
    std::array<std::uint8_t, kPecHeaderSize> spaces;
    spaces.fill(' ');
    return spaces;
  }();
  if (!WriteAll(stream, placeholder.data(), placeholder.size())) return kStatusNoOutput;

  const int status = SaveBrotherCardData(
      *this, stream, std::span<std::uint8_t>(header).subspan(kPecColourListOffset), XyFlipNone);
  if (status != kStatusOk) return status;
  if (!WriteDisplayData(*this, kPecImageRows, kPecImageBytesPerRow, false, stream))
    return kStatusNoOutput;

  // The stream stands right behind the thumbnail now; it is put back there after the header is
  // rewritten, so that the caller can append.
  const std::uint64_t end = stream.GetPos();
  stream.SetPos(headerPosition);
  const bool written = WriteAll(stream, header.data(), header.size());
  stream.SetPos(end);
  return written ? kStatusOk : kStatusNoOutput;
}

int CStitches::BrotherPECLoad(IArchiverStream& stream) {
  m_count = 0;  // a load replaces whatever the buffer held

  char magic[kMagicSize];
  // The first four bytes decide; the digits after them are read but not compared.
  if (!ReadBytes(stream, magic, kMagicSize) || std::memcmp(magic, "#PEC", 4) != 0)
    return kStatusNotThisFormat;
  std::array<std::uint8_t, kPecColourListOffset> skipped{};
  std::array<std::uint8_t, kColourListReadSize> colourList{};
  // A header cut short leaves the rest of the list zero; the card data then is missing.
  if (ReadBytes(stream, skipped.data(), skipped.size()))
    ReadBytes(stream, colourList.data(), colourList.size());

  // An absolute position, 8 + 512 = 520: the file has to begin at the start of the stream. Seeking
  // also makes up for the part of the header that was not read.
  stream.SetPos(kMagicSize + kPecHeaderSize);
  if (IsCanFileData(stream)) return kStatusMalformed;
  CStitchBuildingArray records;
  int count = 0;
  if (const int status = ReadCardData(stream, records, false, true, count); status != kStatusOk)
    return status;

  // Storage is sized only after the card data was read, so a failed read leaves the design empty.
  AllocStorage(count);
  for (int i = 0; i < count; ++i) PutStitch(i, records.GetStitch(i));
  HandleBrotherColours(this, colourList);
  SizeDesign();
  return kStatusOk;
}

// The first byte counts colour changes, so there is one colour more. Entries count from 1: the
// list 1, 5, 20 gives two colours, looked up as 4 and 19. An entry beyond the list counts as 0 and
// is looked up as -1.
void CStitches::HandleBrotherColours(CStitches* target, std::span<const std::uint8_t> colourList) {
  if (!target) return;
  const int changes = colourList.empty() ? 0 : colourList[0];
  target->SetNumberColours(changes + 1);
  for (int k = 0; k <= changes; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) + 1;
    const int entry = at < colourList.size() ? colourList[at] : 0;
    target->SetColour(k, GetBrotherRGB(entry - 1));
    target->SetManufacturer(k, 1);
  }
}

}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

// "C:\work\rose.v2.pes" gives "rose": the directory goes first, then the text from the first dot
// on. The destination needs room for kPecNameLength bytes, and what lies behind the copied ones
// stays as it was.
std::size_t PutName(char* destination, const char* value) {
  if (!destination || !value) return 0;
  const char* name = value;
  for (const char* p = value; *p; ++p) {
    // Paths are cut at the last separator of either kind.
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  std::size_t length = 0;
  while (name[length] != '\0' && name[length] != '.') ++length;
  const std::string label = LabelBytes(std::string_view(name, length), kPecNameLength);
  std::copy(label.begin(), label.end(), destination);
  return label.size();
}

void MakeStopless(const CStitches* source, CStitches& target, int stops) {
  if (!source || target.AllocStorage(source->GetCount()) != 0) return;

  // The source block each colour slot takes.
  std::vector<int> slotBlock{0};
  int block = 0;
  for (int i = 0; i < source->GetCount(); ++i) {
    const CStitch record = source->GetStitch(i);
    if (record.command == kCmdStop) {
      slotBlock.push_back(block);
      // The stop's movement is kept, or the records after it would shift.
      target.PutStitch(i, {kCmdColourChange, record.dx, record.dy});
      continue;
    }
    if (record.command == kCmdColourChange) slotBlock.push_back(++block);
    target.PutStitch(i, record);
  }

  const int colours = source->GetNumberColours();
  const int lastBlock = std::max(colours - 1, 0);
  const int slots = std::max(std::max(stops, 0) + colours, static_cast<int>(slotBlock.size()));
  // Slots no block took follow on with the source's further colours.
  while (static_cast<int>(slotBlock.size()) < slots) slotBlock.push_back(++block);

  target.SetNumberColours(slots);
  for (int j = 0; j < slots; ++j) {
    // Capping at the last block gives slots beyond the source's colours its last colour.
    const int from = std::min(slotBlock[static_cast<std::size_t>(j)], lastBlock);
    target.SetColour(j, source->GetColour(from));
    target.SetManufacturer(j, source->GetManufacturer(from));
  }
  target.SetDesignNotes(source->GetDesignNotes());
  target.SizeDesign();
}

}  // namespace KyvSoftware::StitchFormats
