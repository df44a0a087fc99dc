// One design through every format we both write and read: the needles, the commands and
// the colours must come back, within the limits each format documents (the table below).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesignBuilding.h"
#include "FormatTestSupport.h"
#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/ThreadPalettes.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"

namespace round_trip_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

// "Grüße✿" in UTF-8, and as the 8-bit callers of the Calyx formats narrow it.
const std::string kName = "Gr\xC3\xBC\xC3\x9F" "e\xE2\x9C\xBF";
const std::string kName8Bit = "Gr\xFC\xDF" "e?";
// The label keeps eight bytes: the flower does not fit.
const std::string kLabel = "Gr\xC3\xBC\xC3\x9F" "e";

ColourData BrotherThread(int entry) {
  const std::uint32_t rgb = GetBrotherRGB(entry);
  return Thread(static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8),
                static_cast<unsigned char>(rgb >> 16));
}

CAbsStitch Jump(int x, int y) { return Stitch(x, y, 0, kAbsStitchJump, 0); }

// Three threads (Brother entries 62, 12 and 37) in four blocks; a first block of one stitch,
// whose colour change follows at once; zero-length stitches, also the needle after a jump;
// a long stitch; a trim and a long move; a stop, and a stop followed by a colour change.
std::shared_ptr<CSimpleDesign> Sample() {
  auto d = std::make_shared<CSimpleDesign>();
  int colour = -1;
  const auto change = [&](int entry, int x, int y) {
    d->AddColourStitch(BrotherThread(entry), {x, y}, false);
    ++colour;
  };
  const auto add = [&](CAbsStitch s) {
    s.colourIndex = colour;
    d->AddStitch(s);
  };
  change(62, -200, -150);
  add(Stitch(-190, -140));
  change(12, -190, -140);
  add(Stitch(-180, -140));
  add(Stitch(-180, -140));
  add(Stitch(-150, -100));
  add(Stitch(100, -100));  // 250 long
  add(Stitch(110, -80));
  add(Stitch(110, -80, 0, kAbsStitchTrim));
  add(Jump(-300, 350));  // a long move after the trim
  add(Stitch(-300, 350));
  add(Stitch(-290, 360));
  add(Stitch(-270, 340));
  add(Stitch(-270, 340, 0, kAbsStitchStop));
  add(Stitch(-260, 350));
  add(Stitch(-250, 340));
  add(Stitch(-250, 340, 0, kAbsStitchStop));
  change(37, -250, 340);
  add(Stitch(-240, 350));
  add(Jump(-200, 300));
  add(Stitch(-200, 300));
  add(Stitch(-190, 310));
  add(Stitch(-190, 310));
  change(62, -150, 250);
  add(Stitch(-150, 250));
  add(Stitch(-140, 260));
  add(Stitch(-120, 240));
  return d;
}

// What a sewn design is: needles where they go down, and the commands in their order
// among them, each colour change with the colour it opens.
struct Event {
  char kind;  // 'N' needle, 'C' colour change, 'S' stop, 'T' trim
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  out << e.kind;
  if (e.kind == 'N') out << "(" << e.x << "," << e.y << ")";
  if (e.kind == 'C') out << "#" << std::hex << e.colour << std::dec;
  return out;
}

// With movesAreStitches every move counts as a stitch, seen or hidden.
std::vector<Event> Sewn(const IDesign& design, bool movesAreStitches = false) {
  std::vector<Event> events;
  std::size_t colour = 0;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    switch (s.type) {
      case kAbsStitchJump:
        if (movesAreStitches) events.push_back({'N', s.position.x, s.position.y});
        break;
      case kAbsStitchNormal:
        if (s.visible || movesAreStitches) events.push_back({'N', s.position.x, s.position.y});
        break;
      case kAbsStitchColourChange:
        events.push_back({'C', 0, 0, design.GetColour(colour++).colours[0] & 0xFFFFFF});
        break;
      case kAbsStitchStop: events.push_back({'S'}); break;
      case kAbsStitchTrim: events.push_back({'T'}); break;
      default: break;
    }
  }
  return events;
}

// How a format keeps what it cannot hold as such.
enum class Colours { kAsWritten, kBrlPalette, kFormatsOwn };
enum class Stops { kKept, kSameThreadChange, kChange };

struct Limits {
  Colours colours = Colours::kAsWritten;
  Stops stops = Stops::kKept;
  // No jumps: a move is a stitch, which the reader may hide again.
  bool movesAreStitches = false;
};

std::vector<Event> Expected(const std::vector<Event>& sewn, const Limits& limits) {
  std::vector<Event> out;
  std::uint32_t current = 0;
  for (Event e : sewn) {
    if (e.kind == 'C') {
      if (limits.colours == Colours::kBrlPalette) e.colour = GetBrlqRGB(GetClosestBrlqToRGB(e.colour));
      current = e.colour;
    }
    if (e.kind == 'S' && limits.stops != Stops::kKept) e = {'C', 0, 0, current};
    out.push_back(e);
  }
  return out;
}

// The format's colours carry no meaning of the design: only their number is compared.
void ForgetColours(std::vector<Event>& events) {
  for (Event& e : events) e.colour = 0;
}

using Writer = std::function<Bytes(const IDesign&, int& status)>;
using Reader = std::function<int(const Bytes&, CSimpleDesign&, DesignInfo&)>;

Writer Machine(Format format, std::function<void(ISaveInformation&)> more = {}) {
  return [format, more](const IDesign& design, int& status) {
    auto options = MakeSaveInformation(false);
    options->SetS("Filename", format == kFormatDze ? kName8Bit : kName);
    if (more) more(*options);
    MemoryRetriever retriever;
    status = Save(design, retriever, format, options.get(), nullptr);
    return retriever.streams.empty() ? Bytes{} : retriever.streams.front()->Bytes();
  };
}

Reader MachineRead(Format format) {
  return [format](const Bytes& bytes, CSimpleDesign& design, DesignInfo& info) {
    Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
    return Load(design, stream, kDefaultThreadBrand, format, {}, info);
  };
}

std::function<void(ISaveInformation&)> Pes(int version, int hoopId = 0, int pageWidth = 0, int pageHeight = 0) {
  return [=](ISaveInformation& o) {
    o.SetI("PESSaveVersion", version);
    o.SetI("PESSaveHoopWidth", 100);
    o.SetI("PESSaveHoopHeight", 100);
    o.SetI("PESSaveMachineType", 0);
    o.SetI("PESSaveHoopID", hoopId);
    o.SetB("PESSaveRotate90", false);
    o.SetI("PESUserHoopWidth", 100);
    o.SetI("PESUserHoopHeight", 100);
    if (pageWidth != 0) {
      o.SetI("PESGridColumnCount", 1);
      o.SetI("PESCustomPageWidth", pageWidth);
      o.SetI("PESCustomPageHeight", pageHeight);
    }
  };
}

Bytes Zr3Write(const IDesign& design, int& status) {
  Zr3Lib::CZR3ReadWrite writer;
  Zr3Lib::CZR3ReadWrite::MemoryWriteStream stream;
  const CommonTypes::PointI origin{0, 0};
  status = static_cast<int>(writer.WriteToStream(Zr3Lib::CDesignHolder(design), stream, &origin, true));
  return stream.Bytes();
}

int Zr3Read(const Bytes& bytes, CSimpleDesign& design, DesignInfo&) {
  Zr3Lib::CZR3ReadWrite reader;
  const CommonTypes::PointI origin{0, 0};
  return static_cast<int>(reader.ReadFromMemory(Zr3Lib::CDesignHolder(static_cast<IDesign&>(design)),
                                                bytes.data(), bytes.size(), &origin, true));
}

// The classic design as the Zr4 model holds it: a jump is a hidden stitch.
Bytes Zr4Write(const IDesign& design, int& status) {
  auto sub = std::make_shared<Zr4::CEmbSubDesign>();
  std::size_t colour = 0;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    switch (s.type) {
      case kAbsStitchColourChange:
        sub->AddColourStitch(Zr4::ConvertColourDataToEmbThread(design.GetColour(colour++)), s.position);
        break;
      case kAbsStitchNormal:
        sub->AddStitch(Zr4::CEmbStitch(s.position, Zr4::EmbStitchType::Normal, true, s.visible != 0));
        break;
      case kAbsStitchJump:
        sub->AddStitch(Zr4::CEmbStitch(s.position, Zr4::EmbStitchType::Normal, true, false));
        break;
      case kAbsStitchStop: sub->AddStitch(Zr4::CEmbStitch(s.position, Zr4::EmbStitchType::Stop)); break;
      case kAbsStitchTrim: sub->AddStitch(Zr4::CEmbStitch(s.position, Zr4::EmbStitchType::Trim)); break;
      default: break;
    }
  }
  Zr4::Zr4DesignData data;
  data.subDesigns.push_back(sub);
  Bytes bytes;
  status = Zr4::EmbIO::Save(bytes, data) == 1 ? 0 : -1;
  return bytes;
}

int Zr4Read(const Bytes& bytes, CSimpleDesign& design, DesignInfo&) {
  Zr4::Zr4DesignData data;
  const int status = Zr4::EmbIO::Load(bytes, data);
  if (status != 1 && status != 2) return status;
  if (data.subDesigns.size() != 1 || !data.subDesigns[0]) return -1;
  Zr4::Convert_EmbSubDesignToIDesign(*data.subDesigns[0], design);
  return 0;
}

}  // namespace

TEST(RoundTrip, EveryFormatWeWriteAndRead) {
  struct Case {
    const char* format;
    Writer write;
    Reader read;
    Limits limits;
    // Where the name lands: the label of the file ("LA:" and then these bytes), or the
    // name read back; empty for formats without one.
    std::string label;
    std::wstring name;
  };
  // Every format splits moves at its longest step and reads jumps as moves only, so only
  // where the needles go down counts; the label keeps eight bytes, ending with a whole
  // character.
  const Case cases[] = {
      // No threads: a palette by the count. No stop: a colour change. A stitch beyond 121
      // goes as two records. A trim is three jumps, and three jumps in a row read as a trim:
      // the long move here follows a trim, so that no other trim is read.
      {"DST", Machine(kFormatDST), MachineRead(kFormatDST), {Colours::kFormatsOwn, Stops::kChange}, kLabel, L""},
      // As DST, without a label.
      {"EXP", Machine(kFormatEXP), MachineRead(kFormatEXP), {Colours::kFormatsOwn, Stops::kChange}, "", L""},
      // No threads: a palette by the count.
      {"Toyota", Machine(kFormatToyota), MachineRead(kFormatToyota), {Colours::kFormatsOwn, Stops::kKept}, "", L""},
      // Up to 20 needle threads. No stop: a colour change to the same thread.
      {"XXX", Machine(kFormatXXX), MachineRead(kFormatXXX), {Colours::kAsWritten, Stops::kSameThreadChange}, "", L""},
      // Brother threads (the design's are). No stop: a colour change to the same thread.
      {"PEC", Machine(kFormatPEC), MachineRead(kFormatPEC), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      // As PEC, in every header version, on a catalogue hoop and on the export's hoop and page.
      {"PES v1", Machine(kFormatPES, Pes(1)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v2", Machine(kFormatPES, Pes(2)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v4", Machine(kFormatPES, Pes(4)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v6", Machine(kFormatPES, Pes(6)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v6 user hoop and page", Machine(kFormatPES, Pes(6, 254, 290, 190)), MachineRead(kFormatPES),
       {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v9", Machine(kFormatPES, Pes(9)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v9 user hoop and page", Machine(kFormatPES, Pes(9, 254, 290, 190)), MachineRead(kFormatPES),
       {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v10", Machine(kFormatPES, Pes(10)), MachineRead(kFormatPES), {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      {"PES v10 user hoop and page", Machine(kFormatPES, Pes(10, 254, 290, 190)), MachineRead(kFormatPES),
       {Colours::kAsWritten, Stops::kSameThreadChange}, kLabel, L""},
      // Each thread its card's, the nearest Brl colour. The name is 8-bit text, each byte one
      // character.
      {"Dze", Machine(kFormatDze), MachineRead(kFormatDze), {Colours::kBrlPalette, Stops::kKept}, "",
       L"Gr\u00FC\u00DF" L"e?"},
      {"Zr3", Zr3Write, Zr3Read, {}, "", L""},
      // No jumps: hidden moves are stitches of the model, and the loader hides the long ones
      // again.
      {"Zr4", Zr4Write, Zr4Read, {Colours::kAsWritten, Stops::kKept, true}, "", L""},
  };
  const auto design = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    int status = -1;
    const Bytes bytes = c.write(*design, status);
    ASSERT_EQ(status, 0);
    CSimpleDesign read;
    DesignInfo info;
    ASSERT_EQ(c.read(bytes, read, info), 0);

    std::vector<Event> expected = Expected(Sewn(*design, c.limits.movesAreStitches), c.limits);
    std::vector<Event> got = Sewn(read, c.limits.movesAreStitches);
    if (c.limits.colours == Colours::kFormatsOwn) {
      ForgetColours(expected);
      ForgetColours(got);
    }
    EXPECT_EQ(got, expected);

    if (!c.label.empty()) {
      const std::string text(bytes.begin(), bytes.end());
      EXPECT_NE(text.find("LA:" + c.label + std::string(16 - c.label.size(), ' ')), std::string::npos);
    }
    if (!c.name.empty()) {
      EXPECT_EQ(info.designName.value_or(L""), c.name);
    }
  }
}

}  // namespace round_trip_test
