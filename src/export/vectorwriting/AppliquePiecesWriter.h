#pragma once
// Applique pieces: one DXF, SVG or FCM file per cut piece, named after the piece's number
// and size ("Heart_03_36x20mm.svg"), written into a folder or handed back in memory.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/Localization.h"
#include "fundamentals/TextEncoding.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/FCMWriter.h"
#include "export/vectorwriting/SVGWriter.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::Graphics {

// The answer to the overwrite question: Cancel stops the writing, any other value
// overwrites.
enum class EWriteAplq_OverwriteCallback : std::int32_t {
  Overwrite = 0,
  Cancel = 1,
};

// A piece whose file could not be written: its path, or its file name in the memory form.
class WriteAplq_BadWriteException {
 public:
  explicit WriteAplq_BadWriteException(std::string path) : m_path(std::move(path)) {}
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A piece that does not fit the FCM mat: its path, or its file name in the memory form.
class WriteAplq_TooBigForFcm {
 public:
  explicit WriteAplq_TooBigForFcm(std::string path) : m_path(std::move(path)) {}
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

using AppliqueFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

namespace AppliqueWriterDetail {

// Opaque mid grey, no stroke.
inline VectorRenderParameters PieceStyle() {
  VectorRenderParameters style;
  style.fillColour = ARGB{255, 128, 128, 128};
  style.hasFill = true;
  return style;
}

struct Preparation {
  std::vector<VectorShape> pieces;  // copies, each with its largest outline last
  bool millimetreNames = true;
  std::unique_ptr<Localization::ILocalization> localization;
};

inline Preparation Prepare(const std::vector<VectorShape>& shapes, VectorWriteUnits units, bool preferMillimetres) {
  Preparation p;
  p.pieces = shapes;
  for (VectorShape& piece : p.pieces) piece.MakeBiggestAreaLast();
  if (units.unit == EVectorUnit::Millimetres)
    p.millimetreNames = true;
  else if (units.unit == EVectorUnit::Inches)
    p.millimetreNames = false;
  else
    p.millimetreNames = preferMillimetres;
  p.localization = Localization::MakeEnglishOnlyLocalization();
  return p;
}

// Up to the next whole millimetre, unless a whole number is passed by less than a
// thousandth. The integer part is printed, not converted, so no width overflows it.
inline std::string MillimetreText(float tenths) {
  const float millimetres = (tenths + 9.99f) / 10.0f;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::trunc(millimetres)));
  return text;
}

// Two decimals with a comma, as the pieces' names have always had.
inline std::string InchText(float tenths, const Localization::ILocalization& localization) {
  std::string text =
      Utf16ToUtf8(localization.FormatFloatingPoint(static_cast<double>(tenths / 254.0f), 2,
                                                   Localization::ILocalization::RoundNearest));
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// Width and height of the box around all outline points; 0 x 0 without points.
inline std::pair<float, float> PieceSize(const VectorShape& piece) {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const auto& outline : piece.outlines)
    for (const PointF& p : outline) {
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
        continue;
      }
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  return {maxX - minX, maxY - minY};
}

// The base name comes from outside: a separator or a NUL in it would put the file into
// another folder or cut its name short, so each becomes "_" and the name stays one entry
// of the chosen folder.
inline std::string SafeBaseName(std::string baseName) {
  for (char& c : baseName)
    if (c == '/' || c == '\0') c = '_';
  return baseName;
}

// Piece number counts from 1.
inline std::string PieceFileName(const VectorShape& piece, std::size_t number, EWriteAplq_Format format,
                                 VectorWriteUnits units, const Preparation& p, const std::string& baseName) {
  char numberText[32];
  std::snprintf(numberText, sizeof numberText, "%02zu", number);
  const auto [w, h] = PieceSize(piece);
  std::string name = SafeBaseName(baseName) + "_" + numberText + "_";
  if (p.millimetreNames)
    name += MillimetreText(w) + "x" + MillimetreText(h) + "mm";
  else
    name += InchText(w, *p.localization) + "x" + InchText(h, *p.localization) + "in";
  if (units.unit == EVectorUnit::Points && format != EWriteAplq_Format::Fcm) name += "_pts";
  switch (format) {
    case EWriteAplq_Format::Svg:
      name += ".svg";
      break;
    case EWriteAplq_Format::Fcm:
      name += ".fcm";
      break;
    default:
      name += ".dxf";
      break;
  }
  return name;
}

// The piece's whole file; `reported` names it in the exceptions.
inline std::vector<std::uint8_t> PieceBytes(const VectorShape& piece, EWriteAplq_Format format,
                                            VectorWriteUnits units, const std::string& fileName,
                                            const std::string& reported) {
  Archivers::MemoryStreamRW<> stream;
  switch (format) {
    case EWriteAplq_Format::Svg:
      WriteSVG(piece, stream, units, PieceStyle(), {});
      break;
    case EWriteAplq_Format::Fcm: {
      std::vector<std::vector<PointF>> points;
      std::vector<std::vector<std::int32_t>> types;
      if (piece.curveData) {
        for (const auto& [curvePoints, curveTypes] : *piece.curveData) {
          points.push_back(curvePoints);
          types.push_back(curveTypes);
        }
      } else {
        points = piece.outlines;
      }
      if (!OffsetAndCheckFCMPoints(points)) throw WriteAplq_TooBigForFcm(reported);
      FCMPointSource source;
      source.floatSequences = &points;
      const bool written =
          piece.curveData ? WriteFCM(source, types, stream, fileName) : WriteFCM(source, stream, fileName);
      if (!written) throw WriteAplq_BadWriteException(reported);
      break;
    }
    default:
      WriteDXF(std::vector<VectorShape>{piece}, stream, units);
      break;
  }
  return std::move(stream.Bytes());
}

}  // namespace AppliqueWriterDetail

// Writes every piece into a file of its own in `folder` (UTF-8, ending with the path
// separator). The first existing file brings one question per call: Cancel returns true
// with the pieces before it written; otherwise this and every later file are overwritten.
// Each file is complete or untouched: a piece too big for the FCM mat
// (WriteAplq_TooBigForFcm) or a failed write (WriteAplq_BadWriteException), both with
// the path, leaves its old file as it was. False once all pieces are written.
inline bool WriteMultipleAppliques(const std::vector<VectorShape>& shapes, EWriteAplq_Format format,
                                   VectorWriteUnits units, bool preferMillimetres, const std::string& folder,
                                   const std::string& baseName,
                                   const std::function<bool(const std::string&)>& fileExists,
                                   const std::function<EWriteAplq_OverwriteCallback(const std::string&)>& askOverwrite) {
  using namespace AppliqueWriterDetail;
  const Preparation p = Prepare(shapes, units, preferMillimetres);
  bool asked = false;
  for (std::size_t i = 0; i < p.pieces.size(); ++i) {
    const VectorShape& piece = p.pieces[i];
    const std::string fileName = PieceFileName(piece, i + 1, format, units, p, baseName);
    const std::string path = folder + fileName;
    if (!asked && fileExists(path)) {
      asked = true;
      if (askOverwrite(path) == EWriteAplq_OverwriteCallback::Cancel) return true;
    }
    const std::vector<std::uint8_t> bytes = PieceBytes(piece, format, units, fileName, path);
    if (!ReplaceFileContents(Utf8ToUtf16(path).c_str(), bytes.data(), bytes.size()))
      throw WriteAplq_BadWriteException(path);
  }
  return false;
}

// The same pieces as (file name, bytes) pairs appended to `files`; no file is touched and
// nothing is asked. The exceptions carry the file name; pairs appended before one stay.
// Always false.
inline bool WriteMultipleAppliques(const std::vector<VectorShape>& shapes, AppliqueFiles& files,
                                   EWriteAplq_Format format, VectorWriteUnits units, bool preferMillimetres,
                                   const std::string& baseName) {
  using namespace AppliqueWriterDetail;
  const Preparation p = Prepare(shapes, units, preferMillimetres);
  for (std::size_t i = 0; i < p.pieces.size(); ++i) {
    const VectorShape& piece = p.pieces[i];
    std::string fileName = PieceFileName(piece, i + 1, format, units, p, baseName);
    std::vector<std::uint8_t> bytes = PieceBytes(piece, format, units, fileName, fileName);
    files.emplace_back(std::move(fileName), std::move(bytes));
  }
  return false;
}

}  // namespace KyvSoftware::Graphics
