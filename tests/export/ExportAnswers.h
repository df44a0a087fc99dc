#pragma once
// Every output of one export mode for a drawing, each as its size and a hash: the preview
// the tab shows and the files of each save the mode offers, so that a change meant only
// for speed can be held to the bytes it made before. Shared by the known-answer tests and
// the export benchmark, which checks the large drawings the tests cannot afford.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/DocumentFile.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/PathBase.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "export/run/ExportModes.h"
#include "export/run/ExportRun.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware::RorodIdev::ExportTesting {

// A run of mode started on a thread of its own, its preview then asked for when wanted
// (the work of the modes that only check the drawing when processing), and asked to stop
// after a while: its result, whether its preview shows more than a placeholder, and how
// long it took to end once asked.
struct StoppedRun {
  ExportRunResult result;
  bool previewShows = false;
  std::chrono::steady_clock::duration toEnd{};
};

inline StoppedRun StartAndStopOnce(EExportMode mode, IDocument& document, const ExportRun::ModeKeys& keys,
                                   std::chrono::milliseconds after, bool thenPreview) {
  auto stop = std::make_shared<StopRequest>();
  StoppedRun stopped;
  std::chrono::steady_clock::time_point ended;
  std::thread worker([&] {
    const StopRequestScope scope(stop);
    ExportRun run;
    stopped.result = run.Start(mode, document, "", keys);
    if (thenPreview && run.Export() != nullptr) {
      const optional<IExport::PreviewImage> preview = run.Export()->GetPreviewImage(false);
      stopped.previewShows = preview && preview->image &&
                             (preview->image->GetSize().width > 1 || preview->image->GetSize().height > 1);
    }
    ended = std::chrono::steady_clock::now();
  });
  std::this_thread::sleep_for(after);
  const auto asked = std::chrono::steady_clock::now();
  stop->Request();
  worker.join();
  stopped.toEnd = ended - asked;
  return stopped;
}

// The wait is halved, a few times at most, as long as the run was over before the stop was
// asked (on a fast machine): the ask comes part way.
inline StoppedRun StartAndStopAfter(EExportMode mode, IDocument& document, const ExportRun::ModeKeys& keys,
                                    std::chrono::milliseconds after, bool thenPreview = false) {
  StoppedRun stopped;
  for (int tries = 0; tries < 6; ++tries, after /= 2) {
    stopped = StartAndStopOnce(mode, document, keys, after, thenPreview);
    if (stopped.toEnd > std::chrono::steady_clock::duration::zero()) break;
  }
  return stopped;
}

struct ExportAnswer {
  std::string what;  // the output: "preview", or the save that made it and the file's place
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  friend bool operator==(const ExportAnswer&, const ExportAnswer&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ExportAnswer& a) {
    return out << a.what << " " << a.size << " 0x" << std::hex << a.hash << std::dec;
  }
};

inline std::uint64_t Fnv64(const void* data, std::size_t count, std::uint64_t hash = 14695981039346656037ull) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// The drawing's paths with their lines shown, 8 units wide in black, so that the modes that
// follow lines (outlines, quilting) have something to do.
inline void ShowLines(IDocument& document) {
  for (const auto& node : document.RootNode()->Get()->GetKids()) {
    auto* path = dynamic_cast<CPathBase*>(node.get());
    if (path == nullptr) continue;
    path->GetLine().m_visible = true;
    path->GetLine().m_colour = 0xFF000000u;
    path->GetLine().m_width = 8;
  }
}

// The lattice of the application's benchmark and quit tests as the bytes of a drawing file
// whose drawing area, centred on the origin, holds it, its lines shown when asked: the
// grid of filled shapes up to 1,000 shapes, and beyond one of 4/5 the size (shapes of 9.6
// to 16 mm, 20 mm apart), whose picture stays within the embroidery's limit where the
// grid's would not. Empty when it could not be written.
inline std::vector<std::uint8_t> LatticeFile(int shapes, bool lines) {
  int columns = 1;
  while (columns * columns < shapes) ++columns;
  const int rows = (shapes + columns - 1) / columns;
  const float spacing = shapes <= 1000 ? 250.0f : 200.0f;
  const std::unique_ptr<IDocument> drawing = shapes <= 1000
                                                 ? GridOfFilledShapes(shapes)
                                                 : FilledShapes(shapes, {columns, spacing, 48.0f, 3.2f, true});
  if (lines) ShowLines(*drawing);
  const int extent = static_cast<int>(spacing * static_cast<float>(std::max(columns, rows)));
  const int side = 2 * (extent + 200);
  SaveLXFFSource source;
  source.documentSize = CommonTypes::SizeI{side, side};
  source.root = drawing->RootNode()->Get();
  Archivers::MemoryStreamRW<> out;
  if (SaveLXFFV1(out, source)) return {};
  return std::vector<std::uint8_t>(out.Bytes().begin(), out.Bytes().end());
}

// The mode keys the Export tab sends for a mode, with the tab's own defaults.
inline ExportRun::ModeKeys TabModeKeys(EExportMode mode, bool quiltingAsDrawn = true, bool cutterHiddenLines = true,
                                       int cutterObjectType = 2) {
  ExportRun::ModeKeys keys;
  switch (mode) {
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryApplique:
    case EExportMode::EmbroideryOutlines:
      keys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
              {ExportKeys::kOutlineCreationMethod, Int(0)},
              {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
              {ExportKeys::kOutlineFixedLineType, Int(0)},
              {ExportKeys::kOutlineFixedLineValue, Int(25)}};
      if (mode == EExportMode::EmbroideryApplique) {
        keys.emplace_back(ExportKeys::kAppliquePieceMargin, Int(10));
        keys.emplace_back(ExportKeys::kAppliqueMethod, Int(0));
        keys.emplace_back(ExportKeys::kAppliqueMatchPlacementLine, Bool(true));
      }
      break;
    case EExportMode::QuiltingRobot:
      keys = {{ExportKeys::kQuiltingAsDrawn, Bool(quiltingAsDrawn)}, {ExportKeys::kQuiltingDirection, Int(0)}};
      break;
    case EExportMode::CuttingMachine:
      keys = {{ExportKeys::kCutterMachineIncludeHiddenLines, Bool(cutterHiddenLines)},
              {ExportKeys::kCutterMachineObjectType, Int(cutterObjectType)}};
      break;
    case EExportMode::Picture: break;
  }
  return keys;
}

namespace detail {

inline ExportAnswer PreviewAnswer(IExport& object, const std::string& label) {
  const optional<IExport::PreviewImage> preview = object.GetPreviewImage(false);
  if (!preview || !preview->image) return {label + " preview: none", 0, 0};
  const Graphics::CColourMap32bit& image = *preview->image;
  const auto width = static_cast<std::uint64_t>(image.GetSize().width);
  const auto height = static_cast<std::uint64_t>(image.GetSize().height);
  const float rect[] = {preview->documentRect.x, preview->documentRect.y, preview->documentRect.width,
                        preview->documentRect.height};
  std::uint64_t hash = Fnv64(rect, sizeof rect);
  hash = Fnv64(image.GetData(), static_cast<std::size_t>(4 * width * height), hash);
  return {label + " preview", width << 32 | height, hash};
}

// The save keys in the tab's order, then every file of the save.
inline void SaveAnswers(IExport& object, const std::string& label, const ExportSaveValues& v,
                        std::vector<ExportAnswer>& out) {
  const std::int64_t values[] = {v.format,
                                 v.rasterJpegQuality,
                                 v.rasterDpi,
                                 v.unitsOfMeasurement,
                                 v.appliqueCreatePrecutPiecesType,
                                 v.appliqueVectorFileFormat,
                                 v.appliqueCutworkNeedlesType,
                                 v.appliqueCutworkNeedlesSecurePoints};
  for (std::size_t i = 0; i < std::size(values); ++i) object.SetParameter(ExportKeys::kSaveKeys[i], Int(values[i]));
  const auto files = object.GetAllFileBytes("lattice");
  if (!files) {
    out.push_back({label + ": none", 0, 0});
    return;
  }
  for (std::size_t i = 0; i < files->size(); ++i) {
    const IExport::FileBytesAndName& file = (*files)[i];
    std::string what = label + " #" + std::to_string(i);
    if (file.name) what += " " + *file.name;
    std::vector<std::uint8_t> bytes = file.bytes;
    // A JEF file holds the time it was written, 14 digits from byte 8.
    if (file.name && file.name->ends_with(".jef") && bytes.size() >= 22)
      std::fill(bytes.begin() + 8, bytes.begin() + 22, std::uint8_t{'0'});
    out.push_back({what, bytes.size(), Fnv64(bytes.data(), bytes.size())});
  }
}

inline ExportSaveValues Format(std::int64_t format) {
  ExportSaveValues v;
  v.format = format;
  return v;
}

// Starts one export object of the mode; its process answer is an output of its own.
inline bool Start(ExportRun& run, EExportMode mode, IDocument& document, const ExportRun::ModeKeys& keys,
                  const std::string& label, std::vector<ExportAnswer>& out) {
  const ExportRunResult result = run.Start(mode, document, "", keys);
  out.push_back({label + (result.Succeeded() ? " processed" : " refused: " + result.message), 0, 0});
  return run.Export() != nullptr;
}

}  // namespace detail

// Every output of the mode for the document, in a fixed order.
inline std::vector<ExportAnswer> ExportAnswers(EExportMode mode, IDocument& document) {
  using namespace detail;
  std::vector<ExportAnswer> out;
  ExportRun run;
  switch (mode) {
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryApplique:
    case EExportMode::EmbroideryOutlines: {
      if (!Start(run, mode, document, TabModeKeys(mode), "embroidery", out)) break;
      IExport& object = *run.Export();
      out.push_back(PreviewAnswer(object, "embroidery"));
      for (std::int64_t format = kExportFormatZr3; format <= kExportFormatDST; ++format)
        SaveAnswers(object, "format " + std::to_string(format), Format(format), out);
      if (mode != EExportMode::EmbroideryApplique) break;
      for (const std::int64_t vector : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM}) {
        ExportSaveValues v = Format(kExportFormatDST);
        v.appliqueCreatePrecutPiecesType = 1;
        v.appliqueVectorFileFormat = vector;
        v.unitsOfMeasurement = vector == kExportFormatDXF ? kExportUnitsInches : kExportUnitsMillimetres;
        SaveAnswers(object, "pieces " + std::to_string(vector), v, out);
      }
      for (const auto& [needles, secure] : {std::pair{0, 0}, std::pair{1, 2}}) {
        ExportSaveValues v = Format(kExportFormatZr4);
        v.appliqueCreatePrecutPiecesType = 2;
        v.appliqueCutworkNeedlesType = needles;
        v.appliqueCutworkNeedlesSecurePoints = secure;
        SaveAnswers(object, "cutwork " + std::to_string(needles) + "/" + std::to_string(secure), v, out);
      }
      break;
    }
    case EExportMode::Picture: {
      if (!Start(run, mode, document, {}, "picture", out)) break;
      IExport& object = *run.Export();
      out.push_back(PreviewAnswer(object, "picture"));
      for (const std::int64_t dpi : {0, 1}) {
        ExportSaveValues v = Format(kExportFormatPNG);
        v.rasterDpi = dpi;
        SaveAnswers(object, "png " + std::to_string(dpi), v, out);
      }
      ExportSaveValues jpeg = Format(kExportFormatJPEG);
      jpeg.rasterJpegQuality = 1;
      SaveAnswers(object, "jpeg", jpeg, out);
      SaveAnswers(object, "svg", Format(kExportFormatSVGPicture), out);
      break;
    }
    case EExportMode::QuiltingRobot: {
      for (const bool asDrawn : {true, false}) {
        const std::string label = asDrawn ? "as drawn" : "automatic";
        if (!Start(run, mode, document, TabModeKeys(mode, asDrawn), label, out)) continue;
        IExport& object = *run.Export();
        out.push_back(PreviewAnswer(object, label));
        for (std::int64_t format = kExportFormat7KT; format <= kExportFormatIQP; ++format)
          SaveAnswers(object, label + " format " + std::to_string(format), Format(format), out);
        SaveAnswers(object, label + " zr4", Format(kExportFormatZr4), out);
        SaveAnswers(object, label + " dxf", Format(kExportFormatDXF), out);
      }
      break;
    }
    case EExportMode::CuttingMachine: {
      for (const bool hidden : {true, false}) {
        for (const int type : {0, 1, 2}) {
          const std::string label = std::string(hidden ? "hidden " : "visible ") + std::to_string(type);
          if (!Start(run, mode, document, TabModeKeys(mode, true, hidden, type), label, out)) continue;
          IExport& object = *run.Export();
          out.push_back(PreviewAnswer(object, label));
          for (const std::int64_t format : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM})
            SaveAnswers(object, label + " format " + std::to_string(format), Format(format), out);
        }
      }
      break;
    }
  }
  return out;
}

// Every mode, in the order the answers of a drawing list them, with the name they go by.
inline constexpr std::pair<EExportMode, const char*> kEveryMode[] = {
    {EExportMode::EmbroideryFilled, "filled"},     {EExportMode::EmbroideryApplique, "applique"},
    {EExportMode::EmbroideryOutlines, "outlines"}, {EExportMode::Picture, "picture"},
    {EExportMode::QuiltingRobot, "quilting"},      {EExportMode::CuttingMachine, "cutting"}};

// A drawing file's bytes opened into a document as File > Open does with params; nothing
// when they do not load.
inline std::unique_ptr<IDocument> OpenDrawing(const std::vector<std::uint8_t>& bytes, LoadLXFFParams params = {}) {
  Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
  LoadLXFFResult loaded = LoadLXFF(stream, params);
  if (loaded.error || !loaded.root || !loaded.documentSize) return nullptr;
  std::unique_ptr<IDocument> document = MakeDocument();
  if (loaded.picture.bitmap)
    document->Bitmap()->SetBitmap(loaded.picture.bitmap, loaded.picture.bytes, loaded.picture.size);
  document->Properties()->SetDocumentSize(*loaded.documentSize);
  document->RootNode()->Set(std::move(loaded.root));
  return document;
}

// The answers of a drawing held to their bytes open it with its lines as written: opening
// a file gives every line a round cap and join, and these drawings keep the others so
// that every stroke the exports can meet is held too.
inline LoadLXFFParams AnswerDrawingParams() {
  LoadLXFFParams params;
  params.fixStyles = FixUnexpectedStylesNone;
  return params;
}

// One line an output of the mode for the drawing named name: the name, the mode's name,
// then the answer.
inline std::string AnswerTable(const std::string& name, const char* modeName,
                               const std::vector<ExportAnswer>& answers) {
  std::ostringstream text;
  for (const ExportAnswer& a : answers) text << name << " " << modeName << " " << a << "\n";
  return text.str();
}

// One hash of every answer, for drawings whose outputs are too many to list.
inline std::uint64_t Digest(const std::vector<ExportAnswer>& answers) {
  std::uint64_t hash = Fnv64(nullptr, 0);
  for (const ExportAnswer& a : answers) {
    hash = Fnv64(a.what.data(), a.what.size(), hash);
    hash = Fnv64(&a.size, sizeof a.size, hash);
    hash = Fnv64(&a.hash, sizeof a.hash, hash);
  }
  return hash;
}

// The answers as lines of a table, for a message that shows what changed.
inline std::string AnswerLines(const std::vector<ExportAnswer>& answers) {
  std::ostringstream text;
  for (const ExportAnswer& a : answers)
    text << "{\"" << a.what << "\", " << a.size << "u, 0x" << std::hex << a.hash << std::dec << "ull},\n";
  return text.str();
}

}  // namespace KyvSoftware::RorodIdev::ExportTesting
