#pragma once
// The work area of a drawing as quilting-robot design files store it: the kind of
// document, its size in tenths of a millimetre, an optional hoop, an extra record for one
// kind of document and two note texts; written as a properties chunk (type 1) and a
// notes chunk (type 2) in the node chunk frame.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/Node.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

struct DocumentHoop {
  // Ends at the first zero; a name of all 160 characters has none.
  std::array<wchar_t, 160> name{};
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t valueA1 = 0;
  std::uint32_t valueA2 = 0;
  std::uint32_t valueB1 = 0;
  std::uint32_t valueB2 = 0;
  std::uint32_t valueB3 = 0;
  std::uint32_t valueB4 = 0;
  std::uint32_t rotated = 0;  // not 0: turned by a quarter, width and height swap
  std::uint32_t valueC1 = 0;
  std::uint32_t valueC2 = 0;
  std::uint32_t valueC3 = 0;
  std::uint32_t valueC4 = 0;
  friend bool operator==(const DocumentHoop&, const DocumentHoop&) = default;
};

class CVectorDrawingDocProperties {
 public:
  // Stored as one byte; values above 3 are plain work areas like 1 and 2.
  enum DocumentType : std::int32_t {
    HoopDocument = 0,           // sized by the hoop when there is one
    WorkArea = 1,               // what the robot file writer uses
    DefaultWorkArea = 2,        // what a file without properties gets
    WorkAreaWithExtraData = 3,  // carries the extra record
  };

  // A 1000 x 1000 work area of type 2 without hoop, texts or points.
  CVectorDrawingDocProperties() = default;

  // The hoop's size (swapped when rotated) for a hoop document with a hoop, otherwise
  // m_width x m_height.
  CommonTypes::SizeI GetHoopSize() const;

  void WriteChunk(IArchiverStream& stream) const;
  void WriteNotesChunk(IArchiverStream& stream) const;
  // False, with the record and the stream left as they are, for a header cut short, a
  // chunk of another type or version or a length below 8; false with the stream at the
  // chunk's end and the record unchanged when the body does not fit in the chunk. On
  // success the stream is at the chunk's end.
  bool ReadChunk(IArchiverStream& stream);
  bool ReadNotesChunk(IArchiverStream& stream);

  // Present only once a properties chunk of a hoop document was read into the record.
  optional<DocumentHoop> m_hoop;
  DocumentType m_documentType = DefaultWorkArea;
  std::uint32_t m_width = 1000;
  std::uint32_t m_height = 1000;
  // The extra record, stored for WorkAreaWithExtraData only and not interpreted here.
  std::wstring m_extraText1;
  std::wstring m_extraText2;
  std::int32_t m_extraValue1 = 0;
  std::int32_t m_extraValue2 = 0;
  std::vector<CommonTypes::PointI> m_extraPoints;
  std::int32_t m_extraValue3 = 0;
  std::int32_t m_extraValue4 = 0;
  std::int32_t m_extraValue5 = 0;
  std::int32_t m_extraValue6 = 0;
  std::int32_t m_extraValue7 = 0;
  // The design's notes, UTF-16 code units.
  std::wstring m_notes1;
  std::wstring m_notes2;
};

// The centre of the work area: half its width and height.
CommonTypes::PointF CentreOfDocProps(const CVectorDrawingDocProperties& props);

// Makes props a plain work area of the given type 10 % larger than the design under node
// (line widths included) and moves the design so that its centre is the work area's. A
// null node, a design without paths or one too large for the sizes changes nothing and
// answers false.
bool AdjustDocPropsForDesign(CNode* node, CVectorDrawingDocProperties& props,
                             CVectorDrawingDocProperties::DocumentType type);

namespace Chunks {

// Signed values in zigzag order as packed unsigned integers: 0, -1, 1, -2, ... become
// 0, 1, 2, 3, ...
void WritePackedSInteger(IArchiverStream& stream, std::int64_t value);
// Also reads the ten-byte forms of 64-bit values. False when the data ends first or the
// value runs on past ten bytes.
bool TryReadPackedSInteger(IArchiverStream& stream, std::int64_t& value);

}  // namespace Chunks

}  // namespace KyvSoftware::RorodIdev
