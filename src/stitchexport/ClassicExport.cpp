/*
 * Designs are taken as clones, run through the export processing and written in the format the
 * lower-cased file extension names. The plain path goes from ExportDesigns through
 * ExportAndSaveDesigns to either the Zr3 writer or Save, which opens its output files through
 * CustomArchiverRetriever. A ".dze" path branches off first into ExportDZEDesigns, which reads an
 * existing disk, refills its menus and writes it back. Both paths report 0 for success and a
 * non-zero code otherwise. The path helpers decide folder, extension and numbering, and split the
 * name at the last dot, so extra numbers land before the extension.
 */
#include "stitchexport/ClassicExport.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "stitchexport/ExportProcessing.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkUSB.h"
#include "stitchformats/OldColourRules.h"
#include "stitchformats/BrlOzvCodec.h"
#include "stitchformats/FormatTable.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

// "disk/rose.dze" gives "disk", and "/rose.dze" gives an empty string, which ExportDZEDesigns
// turns down as no folder.
std::wstring GetFolderFromPath(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash);
}

// The folder is cut off before the dot is looked for, so a dot in a folder name has no effect.
// "out/rose.v2.pes" gives "rose.v2", and ".pes" gives an empty name.
std::wstring GetFilenameFromPath(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name;
}

}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

namespace {

// The position of the file name's last ".", npos when the file name has none.
std::size_t ExtensionDot(const std::wstring& path) {
  const std::size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return dot;
  const std::size_t slash = path.rfind(L'/');
  // A dot before the last slash belongs to a folder: in "a.b/rose" the dot is at 1 and the slash
  // at 3, so the file name counts as having no extension.
  return slash != std::wstring::npos && slash > dot ? std::wstring::npos : dot;
}

using DesignList = std::vector<std::shared_ptr<IDesign>>;

// The area list is passed on by pointer, and an empty list still gives a non-null one.
bool Process(const DesignList& designs, DesignList& out, const Export::Settings& settings,
             const std::vector<CommonTypes::RectI>& hoopAreas) {
  return ExportProcessing(designs, out, settings.processing, &hoopAreas);
}

bool ExportAndSaveDesigns(const DesignList& designs, const Export::Settings& settings,
                          const std::wstring& path, ISaveInformation* options,
                          const std::vector<CommonTypes::RectI>& hoopAreas) {
  DesignList out;
  // Processing comes before any output file is opened, so a failure here leaves existing files
  // alone.
  if (!Process(designs, out, settings, hoopAreas)) return false;
  // The turn follows the processing, which therefore works with the hoop areas and the designs in
  // the same unturned position. Both callers hand in clones, so the caller's own designs keep
  // their position.
  if (settings.hoop.rotateDesign90) {
    // The single-precision quarter turn, as the machines' own software turns.
    for (const auto& design : out)
      if (design) CSimpleDesign::RotateDesign(*design, {0, 0}, 1.5707963705062866);
  }
  const std::wstring extension = GetFileExtension_LowerCase(path, false);
  // Zr3 has its own writer and must be caught before the format lookup, which has no format for it
  // and would end in failure. This writer answers 0 for success.
  if (extension == L"zr3") {
    const CommonTypes::PointI origin{0, 0};
    Zr3Lib::CZR3ReadWrite writer;
    return writer.WriteToFile(Zr3Lib::CDesignHolder(out), path.c_str(), &origin, true) == 0;
  }
  const std::optional<Format> format = GetFormatForExtension(extension);
  if (!format) return false;
  // Save gets only a plain pointer, so the codec has to stay owned here until Save returns.
  const auto codec = MakeBrlOzvCodec();
  // Base and extension go in separately so that a number can be put between them for further
  // files. The extension is the lowered one: "Rose.PES" is written as "Rose.pes".
  CustomArchiverRetriever retriever(Utf16ToUtf8(GetPathWithoutExtension(path)),
                                    Utf16ToUtf8(extension));
  return Save(out, retriever, *format, options, codec.get()) == kStatusOk;
}

std::shared_ptr<IDesign> CloneOf(const IDesign* design) {
  if (!design) return nullptr;
  return std::shared_ptr<IDesign>(design->Clone());
}

// The answer for a Calyx disk that failed: its first error, 5 when it has none.
int CalyxErrorCode(const CTzkObject& root) {
  const std::uint64_t flags = root.GetErrorFlags();
  // The order of the pairs sets which error wins when several flags are set: disk full together
  // with file access answers 6, not 10.
  static const std::pair<std::uint64_t, int> kOrder[] = {
      {CTzkObject::ErrorFileAccess, 6},     {CTzkObject::ErrorDesignLoad, 7},
      {CTzkObject::ErrorStickWrite, 8},     {CTzkObject::ErrorDesignTooLarge, 9},
      {CTzkObject::ErrorDiskFull, 10},      {CTzkObject::ErrorStickRead, 11}};
  for (const auto& [flag, code] : kOrder)
    if ((flags & flag) != 0) return code;
  return 5;
}

// Rebuilds the design in place. Stitches and threads are copied out first, because the design is
// emptied before it is filled again from the converted lists.
void ToOldColourRules(IDesign& design) {
  std::vector<CAbsStitch> stitches;
  for (auto reader = std::as_const(design).GetStitchReader(); !reader->IsDone(); reader->Next())
    stitches.push_back(reader->GetCurrentItem());
  std::vector<ColourData> colours;
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) colours.push_back(design.GetColour(i));
  StitchAlgorithms::ConvertStitchesToOldColourRules(stitches, colours);
  design.ClearStitchesAndColours();
  std::size_t colour = 0;
  for (const CAbsStitch& stitch : stitches) {
    if (stitch.type == kAbsStitchColourChange) {
      // A change without a thread left keeps the last one rather than reading past the list.
      const ColourData thread =
          colour < colours.size() ? colours[colour] : (colours.empty() ? ColourData{} : colours.back());
      // Counts every colour change, also those beyond the list: with two threads and three
      // changes, the changes take the first, the second and again the second thread.
      ++colour;
      design.AddColourStitch(thread, stitch, stitch.flag != 0);
    } else {
      design.AddStitch(stitch);
    }
  }
}

}  // namespace

// 32 is the distance between the two cases in ASCII: 'P' is 80 and 'p' is 112. The result doesn't
// depend on the locale.
wchar_t ToLowerSimple(wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; }

std::wstring GetFileExtension_LowerCase(const std::wstring& path, bool withDot) {
  const std::size_t dot = ExtensionDot(path);
  if (dot == std::wstring::npos) return {};
  // "x.DZE" gives ".dze" with the dot and "dze" without. For a name ending in a dot, "x.", the
  // results are "." and an empty string.
  std::wstring extension = path.substr(withDot ? dot : dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(), ToLowerSimple);
  return extension;
}

std::wstring GetPathWithoutExtension(const std::wstring& path) {
  const std::size_t dot = ExtensionDot(path);
  return dot == std::wstring::npos ? path : path.substr(0, dot);
}

void CalculateFileNameForExport(const std::wstring& name, std::wstring& out, int n) {
  // An underscore, the longest int with its sign (11 characters) and the terminator need 13
  // places, so 16 are enough. Two digits are a minimum: 100 gives "_100".
  wchar_t number[16];
  std::swprintf(number, 16, L"_%02d", n);
  const std::size_t dot = ExtensionDot(name);
  if (dot == std::wstring::npos) {
    out = name + number;
  } else {
    out = name.substr(0, dot) + number + name.substr(dot);
  }
}

std::optional<Format> GetFormatForExtension(const std::wstring& extension) {
  // Entries without a machine format are passed over, and the first match wins. The comparison is
  // exact, so the extension must already be lower case.
  for (const FormatEntry& entry : FormatTable())
    if (entry.format && extension == Utf8ToUtf16(entry.extension)) return entry.format;
  return std::nullopt;
}

std::optional<Format> GetMachineFormat(Export::FormatID format) {
  const FormatEntry* entry = FindFormatBySettingsId(format);
  // Empty in two cases: the table has no such entry, or the entry has no machine format.
  return entry ? entry->format : std::nullopt;
}

std::string NarrowTo8Bits(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  // Each character gives exactly one byte, so the length is kept, but different characters can
  // become the same: U+0153 is cut to 0x53, an "S".
  for (const wchar_t c : text) narrow.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
  return narrow;
}

CustomArchiverRetriever::CustomArchiverRetriever(std::string base, std::string extension)
    : m_base(std::move(base)), m_extension(std::move(extension)) {}

IArchiverStream& CustomArchiverRetriever::GetArchiver() {
  // The first file is opened only when a writer asks for it. Later calls return the newest file
  // and open nothing.
  if (m_outputs.empty()) return CreateAnotherArchiver(false);
  return *m_outputs.back().stream;
}

IArchiverStream& CustomArchiverRetriever::CreateAnotherArchiver(bool next) {
  // With one file made, false gives base_1 and true gives base_2. For the very first file, false
  // gives the plain base name.
  const std::size_t k = m_outputs.size() + (next ? 1 : 0);
  Output output;
  output.path = m_base;
  if (k != 0) output.path += "_" + std::to_string(k);
  output.path += "." + m_extension;
  // This mode empties a file that already exists and lets the writer read back what it has
  // written.
  std::FILE* file = std::fopen(output.path.c_str(), "wb+");
  output.open = file != nullptr;
  // A stream object is made even when the file is null, because the method has to return a
  // reference. The open member tells the two cases apart for IsArchiverValid.
  output.stream = std::make_shared<Archivers::FileStreamRW<>>(file, true);
  m_outputs.push_back(std::move(output));
  // The stream lives on the heap behind a shared pointer, so references handed out earlier stay
  // valid when the vector grows and moves its elements.
  return *m_outputs.back().stream;
}

// Speaks only for the newest file, and is false before the first one is made.
bool CustomArchiverRetriever::IsArchiverValid() {
  return !m_outputs.empty() && m_outputs.back().open;
}

std::vector<std::string> CustomArchiverRetriever::Paths() const {
  std::vector<std::string> paths;
  for (const Output& output : m_outputs) paths.push_back(output.path);
  return paths;
}

std::vector<CommonTypes::RectI> GetHoopAreaForExport(const Export::Settings::Hoop& hoop) {
  if (!hoop.multipart || hoop.hoopAreas.size() != 2) return {};
  const CommonTypes::RectI& a = hoop.hoopAreas[0];
  const CommonTypes::RectI& b = hoop.hoopAreas[1];
  // The comparisons are strict, so areas that just touch still count as overlapping and give a
  // rectangle without width or height. Spans 0 to 100 and 80 to 180 give 80 to 100.
  if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom)
    return {CommonTypes::RectI{0, 0, 0, 0}};
  return {CommonTypes::RectI{std::max(a.left, b.left), std::max(a.top, b.top),
                             std::min(a.right, b.right), std::min(a.bottom, b.bottom)}};
}

void SetHoopSaveOptions(ISaveInformation& options, const Export::Settings::Hoop& hoop) {
  const int width = hoop.hoopIsRotated ? hoop.height : hoop.width;
  const int height = hoop.hoopIsRotated ? hoop.width : hoop.height;
  const int machineType = static_cast<int>(hoop.pesJefMachineType);
  if (hoop.brand == Export::Settings::Hoop::kBrandPES) {
    options.SetI("PESSaveVersion", hoop.pesVersion);
    // PES sizes are divided by 10 with the remainder dropped, while JEF takes them undivided: a
    // width of 1305 is passed as 130 here and as 1305 there.
    options.SetI("PESSaveHoopWidth", width / 10);
    options.SetI("PESSaveHoopHeight", height / 10);
    options.SetI("PESSaveMachineType", machineType);
    options.SetI("PESSaveHoopID", hoop.pesJefHoopID);
    options.SetB("PESSaveRotate90", hoop.hoopIsRotated);
    options.SetI("PESUserHoopWidth", width / 10);
    options.SetI("PESUserHoopHeight", height / 10);
    options.SetI("PESGridColumnCount", hoop.pesGridColumnCount);
    // The custom page is set only when both sides are given, and unlike the hoop size it isn't
    // swapped for a turned hoop.
    if (hoop.pesUserWidth != 0 && hoop.pesUserHeight != 0) {
      options.SetI("PESCustomPageWidth", hoop.pesUserWidth / 10);
      options.SetI("PESCustomPageHeight", hoop.pesUserHeight / 10);
    }
  } else if (hoop.brand == Export::Settings::Hoop::kBrandJEF) {
    options.SetI("JEFSaveHoopWidth", width);
    options.SetI("JEFSaveHoopHeight", height);
    options.SetI("JEFSaveMachineType", machineType);
    options.SetI("JEFSaveHoopID", hoop.pesJefHoopID);
    options.SetB("JEFSaveRotate90", hoop.hoopIsRotated);
  }
}

bool ExportDesigns(const std::vector<std::shared_ptr<IDesign>>& in,
                   std::vector<std::shared_ptr<IDesign>>& out, const Export::Settings& settings) {
  return Process(in, out, settings, GetHoopAreaForExport(settings.hoop));
}

int ExportDesigns(const std::vector<IDesign*>& designs, const std::wstring& path,
                  bool separateFiles, const Export::Settings& settings) {
  const auto options = MakeSaveInformation(false);
  // Decided before the hoop areas and save options are worked out, since the disk export uses
  // neither.
  if (GetFileExtension_LowerCase(path, true) == L".dze")
    return ExportDZEDesigns(designs, path, separateFiles, settings);
  const std::vector<CommonTypes::RectI> hoopAreas = GetHoopAreaForExport(settings.hoop);
  SetHoopSaveOptions(*options, settings.hoop);

  if (separateFiles && designs.size() >= 2) {
    bool exported = false;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      std::shared_ptr<IDesign> clone = CloneOf(designs[i]);
      // An absent design leaves a gap in the numbering: with the second of three missing, the
      // files are numbered _01 and _03.
      if (!clone) continue;
      std::wstring name;
      CalculateFileNameForExport(path, name, static_cast<int>(i + 1));
      // One options object serves all files, so the name has to be set anew for each.
      options->SetS("Filename", NarrowTo8Bits(name));
      if (!ExportAndSaveDesigns({clone}, settings, name, options.get(), hoopAreas)) return 2;
      exported = true;
    }
    // Nothing present to write is a failure, not a success.
    return exported ? 0 : 2;
  }

  DesignList clones;
  for (const IDesign* design : designs)
    if (auto clone = CloneOf(design)) clones.push_back(std::move(clone));
  if (clones.empty()) return 2;
  options->SetS("Filename", NarrowTo8Bits(path));
  return ExportAndSaveDesigns(clones, settings, path, options.get(), hoopAreas) ? 0 : 2;
}

int ExportDesigns(const std::vector<std::vector<IDesign*>>& groups, const std::wstring& path,
                  const Export::Settings& settings) {
  // Several lists would have to be written as several files, which nothing defines.
  if (groups.size() != 1) return 2;
  return ExportDesigns(groups.front(), path, false, settings);
}

int ExportDZEDesigns(const std::vector<IDesign*>& designs, const std::wstring& path,
                     bool separateFiles, const Export::Settings& settings) {
  const std::wstring folder = GetFolderFromPath(path);
  // The folder comes from path but the title from settings.filePath, so the two may differ.
  const std::wstring name = GetFilenameFromPath(settings.filePath);
  if (folder.empty() || designs.empty()) return 2;

  const std::vector<CommonTypes::RectI> noAreas;
  DesignList processed;
  bool ok = true;
  if (separateFiles && designs.size() >= 2) {
    for (const IDesign* design : designs) {
      std::shared_ptr<IDesign> clone = CloneOf(design);
      if (!clone) continue;
      DesignList out;
      // One design may come back from processing as several or none, so the results are gathered
      // and the slots are handed out later over the whole list.
      if (!Process({clone}, out, settings, noAreas)) {
        ok = false;
        break;
      }
      processed.insert(processed.end(), out.begin(), out.end());
    }
  } else {
    DesignList clones;
    for (const IDesign* design : designs)
      if (auto clone = CloneOf(design)) clones.push_back(std::move(clone));
    ok = Process(clones, processed, settings, noAreas);
  }
  // Null results have to go before the count is checked and before the loops below dereference
  // each entry.
  std::erase(processed, nullptr);
  // Nothing to put on the disk is a failure, and the disk stays as it was.
  if (!ok || processed.empty()) return 2;
  for (const auto& design : processed) ToOldColourRules(*design);

  Export::ProcessingSettings::CalyxOptions const& calyx = settings.processing.calyxOptions;
  // The root calls the progress objects only while it lives, within this call.
  auto step = settings.processing.stepProgress;
  auto addRange = settings.processing.addRangeProgress;
  std::shared_ptr<CTzkFolder> root;
  // Only borrowed: root owns the floppy, directly or as part of the stick, and must outlive this
  // pointer.
  CTzkFolder* disk = nullptr;
  if (calyx.usb) {
    auto stick = std::make_shared<CTzkUSB>();
    root = stick;
    // Set before ReadFrom so that reading can report progress too. A function that isn't set is
    // passed as null.
    root->SetProgressFunctions(step ? &step : nullptr, addRange ? &addRange : nullptr);
    if (stick->ReadFrom(folder.c_str(), calyx.defaultManufacturer) != 1) return CalyxErrorCode(*root);
    disk = dynamic_cast<CTzkFDD*>(stick->GetTzkObject(0));
  } else {
    auto floppy = std::make_shared<CTzkFDD>();
    root = floppy;
    root->SetProgressFunctions(step ? &step : nullptr, addRange ? &addRange : nullptr);
    floppy->ReadFrom(folder.c_str(), calyx.defaultManufacturer);
    disk = floppy.get();
  }

  if (disk) {
    constexpr std::size_t kMenus = 4;
    constexpr std::size_t kSlots = 36;
    // Designs beyond the four menus the machine shows would be lost without a word.
    if (processed.size() > kMenus * kSlots) {
      root->AddErrorFlag(CTzkObject::ErrorDiskFull);
      return 10;
    }
    // The title is read before the data is deleted and put back afterwards. The size check stands
    // above this, so too many designs are refused before anything is deleted.
    const std::wstring title = disk->GetTitle();
    disk->DeleteData();
    disk->SetTitle(title);
    unsigned menu = 0;
    unsigned slot = 0;
    for (const auto& design : processed) {
      if (menu >= kMenus) break;
      auto* target = dynamic_cast<CTzkMenu*>(disk->GetTzkObject(menu));
      if (!target) continue;
      std::wstring designTitle = name;
      // The number follows the slot and starts again in each menu: the 37th design goes to slot 0
      // of the second menu and is numbered _01.
      if (processed.size() >= 2) CalculateFileNameForExport(name, designTitle, static_cast<int>(slot + 1));
      if (target->ReadObjFromDesignToIndex(*design, slot, designTitle.c_str()) != 1)
        return CalyxErrorCode(*root);
      if (++slot == kSlots) {
        slot = 0;
        ++menu;
      }
    }
  }
  // Written through root rather than disk, so for a stick the write covers the stick object and
  // not just its first floppy. The error flags are read only after the write has failed.
  return root->WriteTo(folder.c_str()) == 1 ? 0 : CalyxErrorCode(*root);
}

}  // namespace KyvSoftware::StitchFormats
