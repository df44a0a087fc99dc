/*
 * Builds small PES headers byte by byte, loads them through the factory and compares the answers
 * of the loaded header with known values. Old and New write the bytes for a version, and Loaded
 * takes the version from those same bytes, so the class under test follows from the data. The
 * getters are called after Loaded has dropped its stream, so their answers must come from what
 * loading stored. The last test cuts headers at each length to see that loading notices missing
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "PesBytes.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BrotherPESHeaders.h"

namespace brother_pes_headers_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;
using namespace KyvSoftware::Testing;

namespace {

// Each older header of the given version with a stored hoop (w, h, flag).
PesBytes Old(int version, int w, int h, int flag, int hoops = 1, int customFlag = 0,
             std::array<int, 4> custom = {}) {
  // Eight characters and the terminator: version 20 gives "#PES0020". Loaded reads the four digits
  // back, so their width must stay fixed.
  char magic[9];
  std::snprintf(magic, sizeof magic, "#PES%04d", version);
  PesBytes b = PesBytes::Start(magic);
  // The layouts grow: 25 puts the hoop count in front of the stored hoop, 40 adds the machine
  // class and five texts, 60 adds the custom flag and four custom sizes.
  switch (version) {
    case 20: b.U16(w).U16(h).U16(flag).Zeros(16); break;
    case 25:
    case 30: b.U16(hoops).U16(0).U16(w).U16(h).U16(flag).Zeros(16); break;
    case 40:
    case 50:
    case 55:
    case 56:
      b.U16(hoops).Chars("01");
      for (int i = 0; i < 5; ++i) b.Text("");
      b.U16(0).U16(w).U16(h).U16(flag).Zeros(16);
      break;
    case 60:
    case 70:
    case 71:
      b.U16(hoops).Chars("01");
      for (int i = 0; i < 5; ++i) b.Text("");
      b.U16(1).U16(customFlag).U16(w).U16(h).U16(flag);
      for (const int v : custom) b.U16(v);
      b.U16(100).Zeros(16);
      break;
    case 80:
      b.U16(hoops).Chars("01");
      for (int i = 0; i < 5; ++i) b.Text("");
      // Version 80 has one more number between the hoop flag and the custom sizes; without this
      // zero the four sizes would be read one place off.
      b.U16(1).U16(customFlag).U16(w).U16(h).U16(flag).U16(0);
      for (const int v : custom) b.U16(v);
      b.U16(100).Zeros(16).Text("dropped");
      break;
    default: break;
  }
  return b;
}

// Headers from version 90 on carry a hoop id and a rotated flag, where those of Old have only a
// stored size and flag.
PesBytes New(int version, int hoops, const std::string& machineClass, int customFlag, int hoopId,
             int rotatedFlag, int pageWidth = 0, int pageHeight = 0, int hoopCode = 0,
             std::array<std::string, 5> texts = {}) {
  char magic[9];
  std::snprintf(magic, sizeof magic, "#PES%04d", version);
  PesBytes b = PesBytes::Start(magic);
  if (version < 110) return Pes9Fields(b, hoops, machineClass, customFlag, hoopId, rotatedFlag, pageWidth, pageHeight, hoopCode, texts);
  b.U16(hoops).Chars(machineClass);
  for (const std::string& t : texts) b.Text(t);
  b.U16(1).U16(customFlag).U16(hoopId).U16(200).U16(200).U16(190).U16(190).Text("");
  b.U16(0).U16(2).U16(7).U16(8).U16(1).U16(9).U16(0);  // two lists
  b.U16(rotatedFlag).U16(pageWidth).U16(pageHeight).U16(hoopCode).Zeros(63);
  return b;
}

// Characters 4 to 7 must be there and hold digits. A version without a class gives null; a failed
// read still gives the header and is told through ok alone.
std::unique_ptr<BasePESHeader> Loaded(const PesBytes& b, bool* ok = nullptr) {
  const int version = std::stoi(std::string(b.bytes.begin() + 4, b.bytes.begin() + 8));
  auto header = MakePESHeader(version);
  if (!header) return nullptr;
  // Defaults come first, because a header need not store a value for every answer: version 20 has
  // no hoop count and still answers 1.
  header->SetDefaults();
  Archivers::MemStreamReadFromBuf<> stream(b.bytes.data(), b.bytes.size());
  const bool read = header->LoadFromFile(stream);
  if (ok) *ok = read;
  return header;
}

// In these rows a hoopId of 254 goes with a home machine and 255 with an industrial one, where no
// fixed hoop applies.
struct Expected {
  const char* what;
  PesBytes bytes;
  int hoopId;
  int width;
  int height;
  bool rotated;
  bool industrial;
  // Orientation counts: 300 x 130 is 1 and 130 x 300 is 2, 172 x 100 is 3 and 100 x 172 is 4. Hoop
  // 19 is 5, a custom page 6, an undivided hoop 0.
  int multiPart;
  int hoops;
  bool turn;
};

}  // namespace

TEST(BrotherPESHeaders, ClassOfEachVersion) {
  const struct {
    int version;
    const std::type_info& type;
  } cases[] = {{1, typeid(PES1Header)},    {20, typeid(PES2Header)},  {25, typeid(PES25_3Header)},
               {30, typeid(PES25_3Header)}, {40, typeid(PES4Header)},  {50, typeid(PES5Header)},
               {55, typeid(PES5Header)},   {56, typeid(PES5Header)},  {60, typeid(PES6Header)},
               {70, typeid(PES7Header)},   {71, typeid(PES7Header)},  {80, typeid(PES8Header)},
               {90, typeid(PES9Header)},   {93, typeid(PES9Header)},  {100, typeid(PES10Header)},
               {102, typeid(PES10Header)}, {110, typeid(PES11Header)}, {111, typeid(PES11Header)}};
  for (const auto& c : cases) {
    const auto header = MakePESHeader(c.version);
    ASSERT_TRUE(header) << c.version;
    // typeid finds the class of the object through a reference to a polymorphic type; on the smart
    // pointer it would give the pointer's own type.
    const BasePESHeader& h = *header;
    EXPECT_EQ(typeid(h), c.type) << c.version;
  }
  // The key is the four-digit number of the header, so 6 is refused although 60 is known.
  for (const int version : {0, 2, 4, 6, 9, 10, 45, 94, 103, 112, -1}) EXPECT_FALSE(MakePESHeader(version)) << version;
}

TEST(BrotherPESHeaders, Defaults) {
  PES9Header header;
  header.SetDefaults();
  unsigned short w = 1, h = 1;
  bool rotated = true;
  header.GetWorkArea(w, h, rotated);
  EXPECT_FALSE(header.IsIndustrialMachine());
  EXPECT_FALSE(header.IsCustomSize());
  EXPECT_EQ(header.GetNumHoops(), 1);
  EXPECT_EQ(header.GetMultiPartHoopType(), 0);
  EXPECT_FALSE(header.Requires180Rotate());
  std::string notes = "kept";
  BasePESHeader().CopyNotes(notes, 1024);
  EXPECT_EQ(notes, "kept");
  // Four sevens make 28: an answer of false must leave the output arguments as they were.
  int a = 7, b = 7, c = 7, d = 7;
  EXPECT_FALSE(BasePESHeader().GetCustomHoop(a, b, c, d));
  EXPECT_EQ(a + b + c + d, 28);
}

TEST(BrotherPESHeaders, AnswersOfEveryClass) {
  // Up to version 30 the flag marks a turned hoop and the size stays as stored: 180 x 130 with
  // flag 1 is rotated. In versions 60 to 80 a set flag exchanges the sides first, and rotated
  // depends on how the result lies: 180 x 130 becomes 130 x 180, which is upright, while 100 x 172
  // becomes 172 x 100 and counts as rotated. A custom page replaces the stored hoop in the work
  // area.
  const Expected cases[] = {
      {"v1 code 1", PesBytes::Start("#PES0001").U16(1).U16(1), 1, 130, 180, false, false, 0, 1, false},
      {"v1 code 0", PesBytes::Start("#PES0001").U16(0).U16(1), 0, 100, 100, false, false, 0, 1, false},
      {"v1 code 3", PesBytes::Start("#PES0001").U16(3).U16(1), 254, 0, 0, false, false, 0, 1, false},
      {"v20 100x100", Old(20, 100, 100, 0), 0, 100, 100, false, false, 0, 1, false},
      {"v20 turned", Old(20, 180, 130, 1), 1, 180, 130, true, false, 0, 1, false},
      {"v20 upright", Old(20, 130, 180, 0), 1, 130, 180, false, false, 0, 1, false},
      {"v20 other", Old(20, 130, 180, 1), 254, 130, 180, true, false, 0, 1, false},
      {"v25 three across", Old(25, 300, 130, 0, 3), 254, 300, 130, false, false, 1, 3, false},
      {"v30 swapped back", Old(30, 180, 130, 1), 1, 180, 130, true, false, 0, 1, false},
      {"v30 three down", Old(30, 130, 300, 0, 3), 13, 130, 300, false, false, 2, 3, false},
      {"v40 industrial", Old(40, 300, 200, 0), 7, 300, 200, false, true, 0, 1, false},
      {"v40 small parts", Old(40, 172, 100, 0, 3), 254, 172, 100, false, false, 3, 3, false},
      {"v50 turned half", Old(50, 200, 300, 0), 255, 200, 300, true, true, 0, 1, true},
      {"v55 cap frame", Old(55, 130, 50, 1), 255, 130, 50, false, true, 0, 1, false},
      {"v56 industrial flagged", Old(56, 300, 200, 1), 255, 300, 200, false, true, 0, 1, false},
      {"v60 custom industrial", Old(60, 300, 200, 0, 1, 1, {290, 190, 300, 200}), 255, 290, 190, false, true, 6, 1, false},
      {"v60 custom home", Old(60, 100, 100, 0, 1, 1, {290, 190, 300, 200}), 254, 290, 190, false, false, 6, 1, false},
      {"v60 hoop 7 turned", Old(60, 200, 300, 0), 7, 200, 300, true, true, 0, 1, true},
      {"v60 hoop 1 flagged", Old(60, 180, 130, 1), 1, 130, 180, false, false, 0, 1, false},
      {"v60 hoop 1 lying", Old(60, 180, 130, 0), 1, 180, 130, true, false, 0, 1, false},
      {"v70 small lying", Old(70, 172, 100, 0, 3), 12, 172, 100, true, false, 3, 3, false},
      {"v70 small upright", Old(70, 100, 172, 0, 3), 12, 100, 172, false, false, 4, 3, false},
      {"v71 cap size, home class", Old(71, 130, 60, 0), 254, 130, 60, false, false, 0, 1, false},
      {"v71 industrial flagged", Old(71, 300, 200, 1), 7, 200, 300, true, true, 0, 1, true},
      {"v80 small flagged", Old(80, 100, 172, 1, 3), 12, 172, 100, true, false, 3, 3, false},
      {"v80 long flagged", Old(80, 130, 300, 1, 3), 13, 300, 130, true, false, 1, 3, false},
      {"v80 custom", Old(80, 100, 100, 0, 2, 1, {500, 190, 300, 200}), 254, 500, 190, false, false, 6, 2, false},
      {"v80 industrial flagged", Old(80, 300, 200, 1), 7, 200, 300, true, true, 0, 1, true},
      {"v80 half turned", Old(80, 200, 300, 0), 7, 200, 300, true, true, 0, 1, false},
      {"v90 two hoops", New(90, 2, "10", 0, 19, 0), 19, 350, 350, false, true, 5, 2, false},
      {"v91 class 20", New(91, 1, "20", 0, 7, 0), 7, 300, 200, false, true, 0, 1, false},
      {"v90 turned industrial", New(90, 1, "10", 0, 7, 1), 7, 200, 300, true, true, 0, 1, true},
      {"v92 slim frame", New(92, 1, "10", 0, 35, 1), 35, 200, 70, true, true, 0, 1, false},
      {"v93 long hoop lying", New(93, 3, "01", 0, 13, 1), 13, 300, 130, true, false, 1, 3, false},
      {"v100 long hoop", New(100, 3, "02", 0, 13, 0), 13, 130, 300, false, false, 2, 3, false},
      {"v101 small lying", New(101, 3, "01", 0, 12, 1), 12, 172, 100, true, false, 3, 3, false},
      {"v102 small", New(102, 3, "01", 0, 12, 0), 12, 100, 172, false, false, 4, 3, false},
      {"v100 custom page", New(100, 1, "01", 1, 254, 0, 290, 190, 18), 254, 290, 190, false, false, 6, 1, false},
      {"v100 custom industrial", New(100, 1, "10", 1, 7, 0, 290, 190, 7), 255, 290, 190, false, true, 6, 1, false},
      {"v110 user hoop", New(110, 1, "01", 0, 254, 0), 254, 200, 200, false, false, 0, 1, false},
      {"v111 home hoop", New(111, 1, "02", 0, 5, 0), 5, 200, 200, false, false, 0, 1, false},
  };
  for (const Expected& c : cases) {
    bool ok = false;
    const auto header = Loaded(c.bytes, &ok);
    ASSERT_TRUE(header) << c.what;
    ASSERT_TRUE(ok) << c.what;
    unsigned short w = 0, h = 0;
    bool rotated = false;
    header->GetWorkArea(w, h, rotated);
    EXPECT_EQ(header->GetBrotherHoopId(), c.hoopId) << c.what;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
    EXPECT_EQ(rotated, c.rotated) << c.what;
    EXPECT_EQ(header->IsIndustrialMachine(), c.industrial) << c.what;
    EXPECT_EQ(header->GetMultiPartHoopType(), c.multiPart) << c.what;
    EXPECT_EQ(header->GetNumHoops(), c.hoops) << c.what;
    EXPECT_EQ(header->Requires180Rotate(), c.turn) << c.what;
    EXPECT_EQ(static_cast<int>(header->GetCardDataPos()), 0) << c.what;
  }
}

TEST(BrotherPESHeaders, VersionAndCardDataPosition) {
  // Four different bytes in the offset expose a wrong byte order. The five zero bytes are five
  // empty texts, and the 24 are the four numbers of version 56 plus 16 bytes of padding.
  const auto header = Loaded(PesBytes::Start("#PES0056", 0x01020304).U16(1).Chars("01").Zeros(5).Zeros(24));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->GetVersion(), 56);
  EXPECT_EQ(header->GetCardDataPos(), 0x01020304u);
}

TEST(BrotherPESHeaders, CustomHoops) {
  int pw = 0, ph = 0, w = 0, h = 0;
  ASSERT_TRUE(Loaded(Old(70, 100, 100, 0, 1, 1, {290, 190, 300, 200}))->GetCustomHoop(pw, ph, w, h));
  EXPECT_EQ(std::vector<int>({pw, ph, w, h}), std::vector<int>({2900, 1900, 3000, 2000}));

  // Version 90 derives the part size from the hoop code, in tenths of a millimetre: 18 gives 3600
  // x 2000. The codes 0 and 19 fall back to 1000 x 1000.
  const struct {
    int code;
    int width;
    int height;
  } parts[] = {{1, 1300, 1800}, {2, 1600, 2600}, {3, 1600, 2600}, {4, 1800, 3000}, {5, 2000, 2000},
               {17, 2000, 2000}, {6, 2000, 3000}, {7, 3000, 2000}, {16, 1800, 1300}, {18, 3600, 2000},
               {0, 1000, 1000}, {19, 1000, 1000}};
  for (const auto& p : parts) {
    ASSERT_TRUE(Loaded(New(90, 1, "01", 1, 254, 0, 400, 250, p.code))->GetCustomHoop(pw, ph, w, h));
    EXPECT_EQ(std::vector<int>({pw, ph, w, h}), std::vector<int>({4000, 2500, p.width, p.height})) << p.code;
  }
}

// One space goes between neighbouring texts even where one is empty, so "Rose", "" and "garden"
// are joined by two spaces and the empty last text leaves a trailing one.
TEST(BrotherPESHeaders, NotesJoinTheFiveTexts) {
  const std::array<std::string, 5> texts = {"Rose", "", "garden", "x", ""};
  std::string notes;
  Loaded(New(90, 1, "01", 0, 0, 0, 0, 0, 0, texts))->CopyNotes(notes, 1024);
  EXPECT_EQ(notes, "Rose  garden x ");

  PesBytes v40 = PesBytes::Start("#PES0040").U16(1).Chars("01");
  for (const std::string& t : texts) v40.Text(t);
  v40.U16(0).U16(100).U16(100).U16(0).Zeros(16);
  notes.clear();
  Loaded(v40)->CopyNotes(notes, 1024);
  EXPECT_EQ(notes, "Rose  garden x ");

  // The long form of a text, and the cut at the limit.
  const std::string longText(1100, 'a');
  notes.clear();
  // The limit covers the separators too: "b " takes 2 of the 1024, which leaves room for 1022 of
  // the 1100 letters.
  Loaded(New(100, 1, "01", 0, 0, 0, 0, 0, 0, {"b", longText, "c", "d", "e"}))->CopyNotes(notes, 1024);
  EXPECT_EQ(notes, "b " + std::string(1022, 'a'));
  // notes still holds the long text, so CopyNotes has to replace the contents and not append.
  Loaded(New(100, 1, "01", 0, 0, 0, 0, 0, 0, {"b", "c", "d", "e", "f"}))->CopyNotes(notes, 4);
  EXPECT_EQ(notes, "b c ");

  // The oldest headers have no texts.
  for (const PesBytes& b : {PesBytes::Start("#PES0001").U16(1).U16(1), Old(20, 100, 100, 0), Old(25, 100, 100, 0),
                            Old(30, 100, 100, 0)}) {
    notes.clear();
    Loaded(b)->CopyNotes(notes, 1024);
    EXPECT_EQ(notes, "");
  }
}

// Every proper prefix must fail, even one that lacks just the last byte of padding, so
// LoadFromFile has to read these headers to their end.
TEST(BrotherPESHeaders, EveryHeaderCutShortFails) {
  const PesBytes headers[] = {
      PesBytes::Start("#PES0001").U16(1).U16(1),
      Old(20, 100, 100, 0),
      Old(25, 100, 100, 0),
      Old(40, 100, 100, 0),
      Old(50, 100, 100, 0),
      Old(60, 100, 100, 0),
      Old(70, 100, 100, 0),
      Old(80, 100, 100, 0),
      New(90, 1, "01", 0, 0, 0, 0, 0, 0, {"a", "bc", std::string(300, 'd'), "", "e"}),
      New(100, 1, "01", 0, 0, 0),
      New(110, 1, "01", 0, 0, 0),
  };
  for (const PesBytes& full : headers) {
    const std::string what(full.bytes.begin(), full.bytes.begin() + 8);
    bool ok = false;
    Loaded(full, &ok);
    EXPECT_TRUE(ok) << what;
    for (std::size_t size = 0; size < full.bytes.size(); ++size) {
      PesBytes cut = full;
      cut.bytes.resize(size);
      // Loaded would look for the version inside the cut bytes, which sizes below 8 no longer hold
      // in full, so the class is chosen from the whole header.
      auto header = MakePESHeader(std::stoi(what.substr(4)));
      header->SetDefaults();
      Archivers::MemStreamReadFromBuf<> stream(cut.bytes.data(), cut.bytes.size());
      EXPECT_FALSE(header->LoadFromFile(stream)) << what << " cut at " << size;
    }
  }
}

}  // namespace brother_pes_headers_test
