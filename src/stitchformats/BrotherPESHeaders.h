#pragma once
// The version headers of PES files as the reader takes them: one class per family of
// versions, each reading its fields from offset 12 on and answering the hoop, work area
// and machine class the file was made for. Widths and heights are millimetres unless said.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::StitchFormats {

class BasePESHeader {
 public:
  BasePESHeader() = default;
  BasePESHeader(const BasePESHeader&) = delete;
  BasePESHeader& operator=(const BasePESHeader&) = delete;

  // Not industrial, not custom-sized, one hoop, no multi-part hoop, no notes, no
  // custom hoop, no turn.
  virtual void SetDefaults();
  // The number of the four characters after "#PES", as read.
  virtual int GetVersion() const;
  virtual bool IsIndustrialMachine() const;
  virtual bool IsCustomSize() const;
  // A catalogue ID, or 254 (home) and 255 (industrial) for a hoop of the user's size.
  virtual int GetBrotherHoopId() const;
  virtual void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const;
  virtual int GetNumHoops() const;
  // Reads the header from the stream's position (the file's first byte); false when the
  // stream ends inside it.
  virtual bool LoadFromFile(IArchiverStream& stream);
  // The file offset of the first PEC block.
  virtual std::uint32_t GetCardDataPos() const;
  // 0 none; 1 to 4 the three-part home hoops; 5 the two-part industrial hoop; 6 a grid of
  // parts over a page of the user's size.
  virtual int GetMultiPartHoopType() const;
  // The header's texts joined for the design's notes, at most maximum characters; the
  // base leaves text as it is.
  virtual void CopyNotes(std::string& text, int maximum) const;
  // Page and part sizes in tenths of a millimetre; false, values untouched, when the
  // header has none.
  virtual bool GetCustomHoop(int& pageWidth, int& pageHeight, int& partWidth, int& partHeight) const;
  virtual bool Requires180Rotate() const;
  virtual ~BasePESHeader() = default;

 protected:
  // Reads the magic and the PEC offset.
  bool LoadStart(IArchiverStream& stream);

  int m_version = 0;
  std::uint32_t m_cardDataPos = 0;
};

// "#PES0001": a hoop code.
class PES1Header : public BasePESHeader {
 public:
  void SetDefaults() override;
  int GetBrotherHoopId() const override;
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  bool LoadFromFile(IArchiverStream& stream) override;

 private:
  int m_hoopCode = 0;
};

// What the older headers store of their hoop: its width and height and a rotation flag.
class PESStoredHoopHeader : public BasePESHeader {
 public:
  void SetDefaults() override;
  // The stored size is that of an industrial hoop.
  bool IsIndustrialMachine() const override;
  // The catalogue hoop of the size swapped back when the flag is 1.
  int GetBrotherHoopId() const override;
  // The stored size, rotated when the flag is 1.
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  int GetNumHoops() const override;

 protected:
  bool Stored(int w, int h, int flag) const { return m_w == w && m_h == h && m_flag == flag; }
  bool StoredSize(int w, int h) const { return m_w == w && m_h == h; }
  // The stored size, swapped back when the flag is 1.
  int UnturnedWidth() const { return m_flag == 1 ? m_h : m_w; }
  int UnturnedHeight() const { return m_flag == 1 ? m_w : m_h; }
  // The catalogue hoop of the machine class with that size; 254 or 255 when none.
  int CatalogueHoop(int width, int height) const;
  // The three-part hoop the stored size names; 0 for none.
  int StoredMultiPartType() const;

  int m_numHoops = 1;
  int m_w = 0;
  int m_h = 0;
  int m_flag = 0;
};

// "#PES0020".
class PES2Header : public PESStoredHoopHeader {
 public:
  int GetBrotherHoopId() const override;
  bool LoadFromFile(IArchiverStream& stream) override;
};

// "#PES0025" and "#PES0030".
class PES25_3Header : public PESStoredHoopHeader {
 public:
  bool LoadFromFile(IArchiverStream& stream) override;
  int GetMultiPartHoopType() const override;
};

// "#PES0040": the first header with the five texts of the notes.
class PES4Header : public PESStoredHoopHeader {
 public:
  void SetDefaults() override;
  bool LoadFromFile(IArchiverStream& stream) override;
  int GetMultiPartHoopType() const override;
  void CopyNotes(std::string& text, int maximum) const override;

 protected:
  // The 16-bit count and the two characters that open the newer headers, then the texts.
  bool LoadCountAndTexts(IArchiverStream& stream);

  std::string m_machineClass;
  std::array<std::string, 5> m_texts;
};

// "#PES0050", "#PES0055" and "#PES0056".
class PES5Header : public PES4Header {
 public:
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  bool Requires180Rotate() const override;
};

// "#PES0060": a hoop of the user's size given by four custom values.
class PES6Header : public PES5Header {
 public:
  void SetDefaults() override;
  bool IsCustomSize() const override;
  int GetBrotherHoopId() const override;
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  bool LoadFromFile(IArchiverStream& stream) override;
  int GetMultiPartHoopType() const override;
  bool GetCustomHoop(int& pageWidth, int& pageHeight, int& partWidth, int& partHeight) const override;

 protected:
  int m_customFlag = 0;
  std::array<int, 4> m_custom{};  // page width, page height, part width, part height
};

// "#PES0070" and "#PES0071".
class PES7Header : public PES6Header {
 public:
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  bool Requires180Rotate() const override;
};

// "#PES0080".
class PES8Header : public PES6Header {
 public:
  bool LoadFromFile(IArchiverStream& stream) override;
  int GetMultiPartHoopType() const override;
  bool Requires180Rotate() const override;
};

// "#PES0090" to "#PES0093": the hoop stored by its ID, the machine class as a text.
class PES9Header : public BasePESHeader {
 public:
  void SetDefaults() override;
  // The machine-class text is "10" or "20".
  bool IsIndustrialMachine() const override;
  bool IsCustomSize() const override;
  int GetBrotherHoopId() const override;
  void GetWorkArea(unsigned short& width, unsigned short& height, bool& rotated) const override;
  int GetNumHoops() const override;
  bool LoadFromFile(IArchiverStream& stream) override;
  int GetMultiPartHoopType() const override;
  void CopyNotes(std::string& text, int maximum) const override;
  bool GetCustomHoop(int& pageWidth, int& pageHeight, int& partWidth, int& partHeight) const override;
  bool Requires180Rotate() const override;

 protected:
  // Everything up to and including the text after the hoop sizes.
  bool LoadHead(IArchiverStream& stream);
  // The block that opens with the rotation flag, the page size and the hoop code.
  bool LoadTail(IArchiverStream& stream);

  int m_numHoops = 1;
  std::string m_machineClass;
  std::array<std::string, 5> m_texts;
  int m_customFlag = 0;
  int m_hoopId = 0;
  std::array<int, 4> m_hoopSizes{};
  int m_rotatedFlag = 0;
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  int m_hoopCode = 0;
};

// "#PES0100" to "#PES0102".
class PES10Header : public PES9Header {};

// "#PES0110" and "#PES0111": two lists between the texts and the tail.
class PES11Header : public PES10Header {
 public:
  bool LoadFromFile(IArchiverStream& stream) override;
};

// The header class of a version number; null for a number no class reads.
std::unique_ptr<BasePESHeader> MakePESHeader(int version);

// A header text: a length byte (0xFF: a 16-bit length follows), then the characters.
// False when the stream ends inside it.
bool ReadPESText(IArchiverStream& stream, std::string& text);

}  // namespace KyvSoftware::StitchFormats
