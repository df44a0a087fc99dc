/*
 * Turns the opening bytes of a PES file into answers about hoop, work area, machine class and
 * notes. MakePESHeader picks the class for a version number; the caller then resets it with
 * SetDefaults and calls LoadFromFile with the stream at byte 0, after which the getters answer
 * from the stored fields. Loading begins with LoadStart, which takes 12 bytes, and goes on through
 * FieldReader objects that have only the stream position in common. Older classes work the hoop
 * out from a stored size and a flag, while PES9Header and its descendants hold a hoop ID.
 */
#include "stitchformats/BrotherPESHeaders.h"

#include <utility>
#include <vector>

#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherHoops.h"

namespace KyvSoftware::StitchFormats {

namespace {

constexpr int kMagicSize = 8;
// This value is a marker and no length, so a text of exactly 255 characters has to use the 16-bit
// form.
constexpr std::uint8_t kLongTextMark = 0xFF;
// The block of the newest headers that opens with the rotation flag.
constexpr std::size_t kTailSize = 71;

// Little-endian fields read one after another; after the first short read every further
// read fails too and yields 0.
class FieldReader {
 public:
  explicit FieldReader(IArchiverStream& stream) : m_stream(stream) {}

  // The state is tested first, so after a failed read later calls leave both stream and buffer
  // alone. A loader can therefore read a whole run of fields and ask Ok() once at the end.
  bool Bytes(void* buffer, std::size_t size) {
    m_ok = m_ok && ReadBytes(m_stream, buffer, size);
    return m_ok;
  }
  // The low byte comes first: 82 00 in hex gives 130. A result of 0 may be a stored value or a
  // failed read, and only Ok() tells the two apart.
  int U16() {
    std::uint8_t b[2] = {0, 0};
    return Bytes(b, 2) ? b[0] | b[1] << 8 : 0;
  }
  // Reads the bytes instead of moving the position, so a stream that ends inside the skipped
  // stretch makes Ok() false.
  void Skip(std::size_t size) {
    std::vector<std::uint8_t> skipped(size);
    Bytes(skipped.data(), size);
  }
  // Gives an empty string, not a partly filled one, when the stream ends early.
  std::string Chars(std::size_t size) {
    std::string text(size, '\0');
    return Bytes(text.data(), size) ? text : std::string{};
  }
  // ReadPESText assigns only after a complete read, so a text whose read fails keeps its former
  // content.
  void Text(std::string& text) { m_ok = m_ok && ReadPESText(m_stream, text); }
  template <std::size_t N>
  void Texts(std::array<std::string, N>& texts) {
    for (std::string& text : texts) Text(text);
  }
  bool Ok() const { return m_ok; }

 private:
  IArchiverStream& m_stream;
  bool m_ok = true;
};

bool IsIndustrialClass(const std::string& machineClass) {
  return machineClass == "10" || machineClass == "20";
}

// Each gap gets its space even beside an empty text, so five empty texts give four spaces. The cut
// counts bytes of the joined string, and a negative maximum is taken as 0 and yields an empty
// text.
void JoinTexts(const std::array<std::string, 5>& texts, std::string& text, int maximum) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += texts[i];
  }
  if (maximum < 0) maximum = 0;
  if (joined.size() > static_cast<std::size_t>(maximum)) joined.resize(static_cast<std::size_t>(maximum));
  text = std::move(joined);
}

// Goes through the catalogue IDs in rising order, so the lowest ID wins if two hoops share class
// and size. Width and height are compared in order: a search for 180 x 130 does not match an entry
// of 130 x 180, which is why callers undo the turn first.
int HoopOfClass(int width, int height, bool industrial) {
  for (int id = 0; id <= kBrotherHoopCatalogueLast; ++id) {
    const auto hoop = FindBrotherHoop(id);
    if (hoop && hoop->industrial == industrial && hoop->width == width && hoop->height == height) return id;
  }
  return industrial ? kBrotherHoopUserIndustrial : kBrotherHoopUserHome;
}

// The casts keep the low 16 bits; sizes that come from U16() lie between 0 and 65535 and pass
// unchanged.
void SetArea(unsigned short& width, unsigned short& height, int w, int h) {
  width = static_cast<unsigned short>(w);
  height = static_cast<unsigned short>(h);
}

}  // namespace

// Replaces the output only once all characters are in, so on false it keeps its old value. The
// bytes FF 2C 01 announce 300 characters: 2C is 44 and the high byte adds 256.
bool ReadPESText(IArchiverStream& stream, std::string& text) {
  std::uint8_t length = 0;
  if (!ReadBytes(stream, &length, 1)) return false;
  std::size_t size = length;
  if (length == kLongTextMark) {
    std::uint8_t b[2];
    if (!ReadBytes(stream, b, 2)) return false;
    size = static_cast<std::size_t>(b[0] | b[1] << 8);
  }
  std::string read(size, '\0');
  if (!ReadBytes(stream, read.data(), size)) return false;
  text = std::move(read);
  return true;
}

// Numbers share a class where their fields are read alike. A number without a case, including the
// -1 that stands for a non-digit, gives null, which the caller has to test before use.
std::unique_ptr<BasePESHeader> MakePESHeader(int version) {
  switch (version) {
    case 1: return std::make_unique<PES1Header>();
    case 20: return std::make_unique<PES2Header>();
    case 25:
    case 30: return std::make_unique<PES25_3Header>();
    case 40: return std::make_unique<PES4Header>();
    case 50:
    case 55:
    case 56: return std::make_unique<PES5Header>();
    case 60: return std::make_unique<PES6Header>();
    case 70:
    case 71: return std::make_unique<PES7Header>();
    case 80: return std::make_unique<PES8Header>();
    case 90:
    case 91:
    case 92:
    case 93: return std::make_unique<PES9Header>();
    case 100:
    case 101:
    case 102: return std::make_unique<PES10Header>();
    case 110:
    case 111: return std::make_unique<PES11Header>();
    default: return nullptr;
  }
}

// ---- BasePESHeader

void BasePESHeader::SetDefaults() {
  m_version = 0;
  m_cardDataPos = 0;
}

int BasePESHeader::GetVersion() const { return m_version; }
bool BasePESHeader::IsIndustrialMachine() const { return false; }
bool BasePESHeader::IsCustomSize() const { return false; }
int BasePESHeader::GetBrotherHoopId() const { return 0; }

void BasePESHeader::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  width = 0;
  height = 0;
  rotated = false;
}

int BasePESHeader::GetNumHoops() const { return 1; }
bool BasePESHeader::LoadFromFile(IArchiverStream& stream) { return LoadStart(stream); }
std::uint32_t BasePESHeader::GetCardDataPos() const { return m_cardDataPos; }
int BasePESHeader::GetMultiPartHoopType() const { return 0; }
void BasePESHeader::CopyNotes(std::string&, int) const {}
bool BasePESHeader::GetCustomHoop(int&, int&, int&, int&) const { return false; }
bool BasePESHeader::Requires180Rotate() const { return false; }

// Leaves the stream at offset 12, where the fields of the derived classes begin. The digits 0060
// become 60; a non-digit sets the version to -1, yet the load still succeeds, so the result only
// says that 12 bytes were there.
bool BasePESHeader::LoadStart(IArchiverStream& stream) {
  std::uint8_t start[kMagicSize + 4];
  if (!ReadBytes(stream, start, sizeof start)) return false;
  m_version = 0;
  for (int i = 4; i < kMagicSize; ++i) {
    if (start[i] < '0' || start[i] > '9') {
      m_version = -1;
      break;
    }
    m_version = m_version * 10 + (start[i] - '0');
  }
  // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as an int
  // would reach the sign bit. The bytes 10 02 00 00 give 528.
  m_cardDataPos = static_cast<std::uint32_t>(start[8]) | static_cast<std::uint32_t>(start[9]) << 8 |
                  static_cast<std::uint32_t>(start[10]) << 16 | static_cast<std::uint32_t>(start[11]) << 24;
  return true;
}

// ---- PES1Header

void PES1Header::SetDefaults() {
  BasePESHeader::SetDefaults();
  m_hoopCode = 0;
}

// Codes 0 and 1 are hoop IDs already and pass through; another code becomes the user-size home
// hoop, to which GetWorkArea gives no size.
int PES1Header::GetBrotherHoopId() const {
  if (m_hoopCode == 0 || m_hoopCode == 1) return m_hoopCode;
  return kBrotherHoopUserHome;
}

void PES1Header::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  rotated = false;
  if (m_hoopCode == 1) SetArea(width, height, 130, 180);
  else if (m_hoopCode == 0) SetArea(width, height, 100, 100);
  else SetArea(width, height, 0, 0);
}

bool PES1Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream)) return false;
  FieldReader r(stream);
  m_hoopCode = r.U16();
  // The value is dropped, but it has to be present for the load to succeed.
  r.U16();
  return r.Ok();
}

// ---- PESStoredHoopHeader

void PESStoredHoopHeader::SetDefaults() {
  BasePESHeader::SetDefaults();
  m_numHoops = 1;
  m_w = m_h = m_flag = 0;
}

// Compares the size as stored, without undoing the turn, so 300 x 200 is listed both ways round
// while 130 x 50 counts only in this order. CatalogueHoop relies on the answer to choose between
// home and industrial hoops.
bool PESStoredHoopHeader::IsIndustrialMachine() const {
  return StoredSize(300, 200) || StoredSize(200, 300) || StoredSize(130, 50);
}

// A stored 180 x 130 with flag 1 is looked up as 130 x 180.
int PESStoredHoopHeader::GetBrotherHoopId() const { return CatalogueHoop(UnturnedWidth(), UnturnedHeight()); }

void PESStoredHoopHeader::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  SetArea(width, height, m_w, m_h);
  rotated = m_flag == 1;
}

int PESStoredHoopHeader::GetNumHoops() const { return m_numHoops; }

int PESStoredHoopHeader::CatalogueHoop(int width, int height) const {
  return HoopOfClass(width, height, IsIndustrialMachine());
}

// The orientation is part of the answer, so the size is compared as stored: 300 x 130 is type 1
// and 130 x 300 is type 2. The flag has no say here.
int PESStoredHoopHeader::StoredMultiPartType() const {
  if (StoredSize(300, 130)) return 1;
  if (StoredSize(130, 300)) return 2;
  if (StoredSize(172, 100)) return 3;
  if (StoredSize(100, 172)) return 4;
  return 0;
}

// ---- PES2Header

int PES2Header::GetBrotherHoopId() const {
  // A square has no orientation, so the flag is ignored for it; the other known hoop must agree
  // with its flag, as 130 x 180 with 0 or 180 x 130 with 1.
  if (StoredSize(100, 100)) return kBrotherHoop100x100;
  if (Stored(130, 180, 0) || Stored(180, 130, 1)) return 1;
  return kBrotherHoopUserHome;
}

// This layout has no hoop count, so m_numHoops keeps the 1 set by SetDefaults. The width lies at
// offset 12 and the header ends at 34.
bool PES2Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream)) return false;
  FieldReader r(stream);
  m_w = r.U16();
  m_h = r.U16();
  m_flag = r.U16();
  r.Skip(16);
  return r.Ok();
}

// ---- PES25_3Header

bool PES25_3Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream)) return false;
  FieldReader r(stream);
  // The count and one dropped value come ahead of the size, which puts the width at offset 16.
  m_numHoops = r.U16();
  r.U16();
  m_w = r.U16();
  m_h = r.U16();
  m_flag = r.U16();
  r.Skip(16);
  return r.Ok();
}

int PES25_3Header::GetMultiPartHoopType() const { return StoredMultiPartType(); }

// ---- PES4Header

void PES4Header::SetDefaults() {
  PESStoredHoopHeader::SetDefaults();
  m_machineClass.clear();
  for (std::string& text : m_texts) text.clear();
}

// Leaves the stream right behind the fifth text, at an offset that depends on the text lengths.
// The callers go on with a new FieldReader that knows nothing of a failure here, so they must test
// this result first.
bool PES4Header::LoadCountAndTexts(IArchiverStream& stream) {
  FieldReader r(stream);
  m_numHoops = r.U16();
  m_machineClass = r.Chars(2);
  r.Texts(m_texts);
  return r.Ok();
}

bool PES4Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream) || !LoadCountAndTexts(stream)) return false;
  FieldReader r(stream);
  r.U16();
  m_w = r.U16();
  m_h = r.U16();
  m_flag = r.U16();
  r.Skip(16);
  return r.Ok();
}

int PES4Header::GetMultiPartHoopType() const { return StoredMultiPartType(); }

void PES4Header::CopyNotes(std::string& text, int maximum) const { JoinTexts(m_texts, text, maximum); }

// ---- PES5Header

void PES5Header::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  PES4Header::GetWorkArea(width, height, rotated);
  // Three pairs of size and flag depart from the plain reading of the flag. Only the rotated
  // answer changes; width and height stay as stored.
  if (Stored(130, 50, 1) || Stored(300, 200, 1)) rotated = false;
  if (Stored(200, 300, 0)) rotated = true;
}

bool PES5Header::Requires180Rotate() const { return Stored(200, 300, 0); }

// ---- PES6Header

void PES6Header::SetDefaults() {
  PES5Header::SetDefaults();
  m_customFlag = 0;
  m_custom = {};
}

bool PES6Header::IsCustomSize() const { return m_customFlag == 1; }

// GetWorkArea is virtual, so a derived class that corrects the rotation also changes the size
// looked up here. A home hoop stored as 180 x 130 with flag 0 counts as rotated and is swapped to
// 130 x 180 before the search.
int PES6Header::GetBrotherHoopId() const {
  if (IsCustomSize()) return IsIndustrialMachine() ? kBrotherHoopUserIndustrial : kBrotherHoopUserHome;
  unsigned short width = 0, height = 0;
  bool rotated = false;
  GetWorkArea(width, height, rotated);
  if (rotated) std::swap(width, height);
  return CatalogueHoop(width, height);
}

// Unlike the older classes this one undoes the stored turn first and then judges rotation by
// shape: a home hoop is rotated when wider than high, an industrial one when higher than wide.
// Stored 180 x 130 with flag 1 gives 130 x 180, not rotated.
void PES6Header::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  if (IsCustomSize()) {
    SetArea(width, height, m_custom[0], m_custom[1]);
    rotated = false;
    return;
  }
  const int a = UnturnedWidth();
  const int b = UnturnedHeight();
  SetArea(width, height, a, b);
  rotated = IsIndustrialMachine() ? a < b : a > b;
  if (Stored(130, 50, 0) || Stored(300, 200, 0)) rotated = false;
  if (Stored(200, 300, 0)) rotated = true;
}

bool PES6Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream) || !LoadCountAndTexts(stream)) return false;
  FieldReader r(stream);
  r.U16();
  m_customFlag = r.U16();
  m_w = r.U16();
  m_h = r.U16();
  m_flag = r.U16();
  for (int& value : m_custom) value = r.U16();
  r.U16();
  r.Skip(16);
  return r.Ok();
}

// The custom flag goes first, so a custom page that happens to be stored as 300 x 130 is still a
// grid and not type 1.
int PES6Header::GetMultiPartHoopType() const { return IsCustomSize() ? 6 : StoredMultiPartType(); }

// The file holds millimetres and the callers work in tenths, so 200 becomes 2000. The result is
// true even with the custom flag off; IsCustomSize tells whether the values apply.
bool PES6Header::GetCustomHoop(int& pageWidth, int& pageHeight, int& partWidth, int& partHeight) const {
  pageWidth = m_custom[0] * 10;
  pageHeight = m_custom[1] * 10;
  partWidth = m_custom[2] * 10;
  partHeight = m_custom[3] * 10;
  return true;
}

// ---- PES7Header

void PES7Header::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  PES6Header::GetWorkArea(width, height, rotated);
  if (IsCustomSize()) return;
  // By shape alone 130 x 60 and 90 x 80 would count as rotated home hoops, being wider than high.
  // Taking that back also keeps GetBrotherHoopId from swapping them before its search.
  if (Stored(130, 60, 0) || Stored(90, 80, 0) || Stored(100, 172, 0)) rotated = false;
  if (Stored(172, 100, 0)) rotated = true;
}

bool PES7Header::Requires180Rotate() const { return Stored(200, 300, 0) || Stored(300, 200, 1); }

// ---- PES8Header

bool PES8Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadStart(stream) || !LoadCountAndTexts(stream)) return false;
  FieldReader r(stream);
  r.U16();
  m_customFlag = r.U16();
  m_w = r.U16();
  m_h = r.U16();
  m_flag = r.U16();
  // One more value stands between the flag and the custom sizes than in PES6Header; without this
  // read the page width would come from the wrong field.
  r.U16();
  for (int& value : m_custom) value = r.U16();
  r.U16();
  r.Skip(16);
  std::string dropped;
  r.Text(dropped);
  return r.Ok();
}

// With flag 1 these two upright sizes take the types of the hoops laid across. They have to be
// tested before the base rule, which would give 4 and 2 for them.
int PES8Header::GetMultiPartHoopType() const {
  if (Stored(100, 172, 1)) return 3;
  if (Stored(130, 300, 1)) return 1;
  return PES6Header::GetMultiPartHoopType();
}

// Replaces the inherited rule for 200 x 300 with flag 0; that pair needs no turn in this version.
bool PES8Header::Requires180Rotate() const { return Stored(300, 200, 1); }

// ---- PES9Header

void PES9Header::SetDefaults() {
  BasePESHeader::SetDefaults();
  m_numHoops = 1;
  m_machineClass.clear();
  for (std::string& text : m_texts) text.clear();
  m_customFlag = 0;
  m_hoopId = 0;
  m_hoopSizes = {};
  m_rotatedFlag = 0;
  m_pageWidth = m_pageHeight = 0;
  m_hoopCode = 0;
}

bool PES9Header::IsIndustrialMachine() const { return IsIndustrialClass(m_machineClass); }
bool PES9Header::IsCustomSize() const { return m_customFlag == 1; }

int PES9Header::GetBrotherHoopId() const {
  if (IsCustomSize()) return IsIndustrialMachine() ? kBrotherHoopUserIndustrial : kBrotherHoopUserHome;
  return m_hoopId;
}

// The size comes from the first source that fits: the custom page, the stored sizes for a user
// hoop, or the catalogue entry of the same machine class. If none fits it is 0 x 0. The result is
// given as turned, so a 200 x 300 page with the rotation flag set is returned as 300 x 200.
void PES9Header::GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const {
  int w = 0, h = 0;
  const bool industrial = IsIndustrialMachine();
  const int userHoop = industrial ? kBrotherHoopUserIndustrial : kBrotherHoopUserHome;
  const auto hoop = FindBrotherHoop(m_hoopId);
  if (IsCustomSize()) {
    w = m_pageWidth;
    h = m_pageHeight;
  } else if (m_hoopId == userHoop) {
    w = m_hoopSizes[0];
    h = m_hoopSizes[1];
  } else if (hoop && hoop->industrial == industrial && m_hoopId <= kBrotherHoopCatalogueLast) {
    w = hoop->width;
    h = hoop->height;
  }
  rotated = m_rotatedFlag != 0;
  if (rotated) std::swap(w, h);
  SetArea(width, height, w, h);
}

int PES9Header::GetNumHoops() const { return m_numHoops; }

bool PES9Header::LoadHead(IArchiverStream& stream) {
  if (!LoadStart(stream)) return false;
  FieldReader r(stream);
  m_numHoops = r.U16();
  m_machineClass = r.Chars(2);
  r.Texts(m_texts);
  r.U16();
  m_customFlag = r.U16();
  m_hoopId = r.U16();
  for (int& size : m_hoopSizes) size = r.U16();
  std::string dropped;
  // The text is not kept, but its length varies, so it has to be read to find where the next block
  // starts.
  r.Text(dropped);
  return r.Ok();
}

bool PES9Header::LoadTail(IArchiverStream& stream) {
  FieldReader r(stream);
  m_rotatedFlag = r.U16();
  m_pageWidth = r.U16();
  m_pageHeight = r.U16();
  m_hoopCode = r.U16();
  // The four fields above took 8 bytes of the block; the remaining 63 are read only to confirm
  // that they exist.
  r.Skip(kTailSize - 8);
  return r.Ok();
}

bool PES9Header::LoadFromFile(IArchiverStream& stream) { return LoadHead(stream) && LoadTail(stream); }

// The same hoop ID stands for both orientations, so the rotation flag decides between the types
// across (1 and 3) and down (2 and 4).
int PES9Header::GetMultiPartHoopType() const {
  if (IsCustomSize()) return 6;
  const bool rotated = m_rotatedFlag != 0;
  if (IsIndustrialMachine()) return m_hoopId == kBrotherHoopPR1000 ? 5 : 0;
  if (m_hoopId == 13) return rotated ? 1 : 2;
  if (m_hoopId == 12) return rotated ? 3 : 4;
  return 0;
}

void PES9Header::CopyNotes(std::string& text, int maximum) const { JoinTexts(m_texts, text, maximum); }

// The page comes from the file, but the part size follows from the hoop code: code 4 gives 1800 x
// 3000 tenths, or 180 x 300 mm. A code without a case falls back to 1000 x 1000, so the part size
// is never 0.
bool PES9Header::GetCustomHoop(int& pageWidth, int& pageHeight, int& partWidth, int& partHeight) const {
  pageWidth = m_pageWidth * 10;
  pageHeight = m_pageHeight * 10;
  switch (m_hoopCode) {
    case 1: partWidth = 1300, partHeight = 1800; break;
    case 2:
    case 3: partWidth = 1600, partHeight = 2600; break;
    case 4: partWidth = 1800, partHeight = 3000; break;
    case 5:
    case 17: partWidth = 2000, partHeight = 2000; break;
    case 6: partWidth = 2000, partHeight = 3000; break;
    case 7: partWidth = 3000, partHeight = 2000; break;
    case 16: partWidth = 1800, partHeight = 1300; break;
    case 18: partWidth = 3600, partHeight = 2000; break;
    default: partWidth = 1000, partHeight = 1000; break;
  }
  return true;
}

// Class "20" is industrial too but is not turned; hoop 35 is also left out.
bool PES9Header::Requires180Rotate() const {
  return m_machineClass == "10" && m_rotatedFlag != 0 && m_hoopId != 35;
}

// ---- PES11Header

bool PES11Header::LoadFromFile(IArchiverStream& stream) {
  if (!LoadHead(stream)) return false;
  FieldReader r(stream);
  r.Skip(2);
  for (int list = 0; list < 2; ++list) {
    const int count = r.U16();
    // Entries take two bytes, so a count of 3 skips 6. A failed count reads as 0 and skips
    // nothing.
    r.Skip(static_cast<std::size_t>(count) * 2);
  }
  r.Skip(2);
  // LoadTail builds its own reader with a fresh state, so a failure in the lists has to be caught
  // before it is called.
  return r.Ok() && LoadTail(stream);
}

}  // namespace KyvSoftware::StitchFormats
