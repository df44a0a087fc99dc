#include "stitchexport/calyx/TzkDZEDataFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "maths/Angles.h"
#include "stitchalgorithms/JumpStitchRemover.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/TzkMenu.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"

namespace KyvSoftware {

namespace {

constexpr double kQuarterTurn = Maths::kHalfPiSixDecimals;
constexpr CommonTypes::PointI kOrigin{0, 0};

// Writes to one open file; the writer gets no second one.
class CustomArchiverRetriever final : public StitchFormats::IArchiverRetriever {
 public:
  explicit CustomArchiverRetriever(std::FILE* file)
      : m_stream(std::make_shared<Archivers::FileStreamRW<>>(file, true)), m_open(file != nullptr) {}
  IArchiverStream& GetArchiver() override { return *m_stream; }
  IArchiverStream& CreateAnotherArchiver(bool /*next*/) override {
    m_open = false;
    return *m_stream;
  }
  bool IsArchiverValid() override { return m_open; }

 private:
  std::shared_ptr<Archivers::FileStreamRW<>> m_stream;
  bool m_open;
};

struct Box {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

Box DesignBox(const IDesign& design) {
  if (design.GetStitchCount() == 0) return {};
  const CommonTypes::RectI rect = design.GetDesignRectangle();
  return {std::int64_t{rect.right} - rect.left, std::int64_t{rect.bottom} - rect.top};
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t c : text) out.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
  return out;
}

}  // namespace

CTzkDZEDataFile::CTzkDZEDataFile(CTzkObject* parent) : CTzkObject(parent) {
  m_ObjectType = kTypeDesignFile;
}

void CTzkDZEDataFile::EmptyDesign() {
  m_Design.ClearStitchesAndColours();
  m_Design.ClearOtherData();
}

void CTzkDZEDataFile::DeleteData() {
  m_Status = 0;
  EmptyDesign();
  CTzkObject::DeleteData();
}

std::wstring CTzkDZEDataFile::GetShortFilename(const std::wstring& name, int n) {
  if (n < 0) n = 0;
  return name.size() <= static_cast<std::size_t>(n) ? name : name.substr(0, static_cast<std::size_t>(n));
}

void CTzkDZEDataFile::RotateDesign() {
  const auto reader = m_Design.GetStitchReader();
  if (reader->IsDone()) return;
  const CommonTypes::PointI centre = reader->GetCurrentItem().position;
  CSimpleDesign::RotateDesign(m_Design, centre, kQuarterTurn);
}

int CTzkDZEDataFile::FitIntoHoop() {
  const Box box = DesignBox(m_Design);
  if (box.width <= m_HoopSize.width && box.height <= m_HoopSize.height) return 1;
  if (box.width <= m_HoopSize.height && box.height <= m_HoopSize.width) {
    AddErrorFlag(ErrorDesignRotated);
    RotateDesign();
    return 1;
  }
  AddErrorFlag(ErrorDesignTooLarge);
  DeleteData();
  return 2;
}

int CTzkDZEDataFile::GetUsedSpace() const {
  const std::int64_t stitches = static_cast<std::int64_t>(m_Design.GetStitchCount());
  if (stitches == 0) return 0;
  const Box box = DesignBox(m_Design);
  const std::int64_t w = (box.width + 9) / 10;
  const std::int64_t h = (box.height + 9) / 10;
  const std::int64_t colours = static_cast<std::int64_t>(m_Design.GetColourCount());
  const std::int64_t bytes = 2 * stitches + w * ((h + 1) / 2) + 14 * colours + 550;
  return static_cast<int>(std::min<std::int64_t>(bytes, INT_MAX));
}

double CTzkDZEDataFile::RWHelpCalculateFontScale(double& width, double& height) const {
  if (m_Design.GetStitchCount() > 0) {
    const Box box = DesignBox(m_Design);
    width = std::max(width, static_cast<double>(box.width));
    height = std::max(height, static_cast<double>(box.height));
  }
  return height;
}

int CTzkDZEDataFile::ReadFrom(const wchar_t* name, int brand) {
  std::wstring path;
  GetObjectFullPath(path);
  if (name != nullptr) path += name;
  if (CTzkHelpers::PathAccess(path, 0) != 0 || CTzkHelpers::IsDirectory(path)) return 0;
  std::FILE* file = wfopen(path.c_str(), L"rb");
  if (file == nullptr) return 0;
  Archivers::FileStreamRW<> stream(file, true);
  StitchFormats::DesignInfo info;
  const int status = StitchFormats::Load(m_Design, stream, brand, StitchFormats::kFormatDze, {}, info);
  if (status != StitchFormats::kStatusOk) {
    AddErrorFlag(ErrorDesignLoad);
    return 0;
  }
  m_Title = info.designName.has_value() ? info.designName.value() : std::wstring();
  m_Name = m_Title + L".brl";
  SetStatus(StateUsed);
  return 1;
}

int CTzkDZEDataFile::WriteDze(const wchar_t* path, bool removeHalfWritten) {
  if (!CheckStatus(StateUsed) || path == nullptr) return 0;
  const auto options = StitchFormats::MakeSaveInformation(false);
  options->SetS("Filename", Narrow(m_Title));
  // Nothing is removed when the file cannot be opened: what lies at the path is not ours.
  std::FILE* file = wfopen(path, L"wb+");
  if (file == nullptr) return 0;
  int status = 0;
  {
    CustomArchiverRetriever retriever(file);
    status = StitchFormats::Save(m_Design, retriever, StitchFormats::kFormatDze, options.get(), nullptr);
  }
  if (status == StitchFormats::kStatusOk) return 1;
  if (status == StitchFormats::kStatusNoOutput && removeHalfWritten) CTzkHelpers::DeleteFile(path);
  return 0;
}

int CTzkDZEDataFile::WriteTo(const wchar_t* path) { return WriteDze(path, true); }

int CTzkDZEDataFile::SaveFile(const wchar_t* path) { return WriteDze(path, false); }

int CTzkDZEDataFile::OpenFile(const wchar_t* path, unsigned& /*index*/, int brand) {
  EmptyDesign();
  if (path == nullptr) return 0;
  std::FILE* file = wfopen(path, L"rb");
  if (file == nullptr) return 0;
  {
    Archivers::FileStreamRW<> stream(file, true);
    StitchFormats::DesignInfo info;
    if (StitchFormats::Load(m_Design, stream, brand, StitchFormats::kFormatDze, {}, info) !=
        StitchFormats::kStatusOk)
      return 0;
  }
  if (FitIntoHoop() != 1) return 2;
  StitchAlgorithms::HideIrrelevantLongStitches(m_Design);
  std::wstring title = CTzkHelpers::FindFileName(path);
  CTzkHelpers::RemoveExtension(title);
  m_Title = GetShortFilename(title, kTitleLength);
  SetStatus(StateUsed | StateImported);
  return 1;
}

int CTzkDZEDataFile::LoadFromDesign(const IDesign& design, const wchar_t* title) {
  if (&design == &m_Design) return 0;
  DeleteData();
  CSimpleDesign::Copy(design, m_Design, true);
  StitchAlgorithms::HideIrrelevantLongStitches(m_Design);
  if (FitIntoHoop() != 1) return 2;
  m_Title = GetShortFilename(title ? std::wstring(title) : std::wstring(), kTitleLength);
  SetStatus(StateUsed);
  return 1;
}

int CTzkDZEDataFile::Store(CBaseArchiver& archiver) const {
  archiver << static_cast<std::uint32_t>(m_Title.size());
  const std::string bytes = Narrow(m_Title);
  if (!bytes.empty()) archiver.Write(bytes.size(), bytes.data());
  if (m_Design.GetStitchCount() == 0) return 1;
  IArchiverStream* stream = archiver.GetStream();
  if (stream == nullptr) return 0;
  Zr3Lib::CZR3ReadWrite writer;
  return writer.WriteToStream(Zr3Lib::CDesignHolder(static_cast<const IDesign&>(m_Design)), *stream,
                              &kOrigin, true) == Zr3Lib::kZr3Ok
             ? 1
             : 0;
}

int CTzkDZEDataFile::Load(CBaseArchiver& archiver) {
  DeleteData();
  // The title length and the title must both lie within the bytes there are.
  if (archiver.BytesRemaining() < 4) return 0;
  std::uint32_t length = 0;
  archiver >> length;
  if (length > archiver.BytesRemaining()) return 0;
  std::string bytes(length, '\0');
  if (length > 0 && archiver.Read(length, bytes.data()) != length) return 0;
  std::wstring title;
  title.reserve(bytes.size());
  for (const char c : bytes) title.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));

  if (archiver.BytesRemaining() > 0) {
    IArchiverStream* stream = archiver.GetStream();
    if (stream == nullptr) return 0;
    Zr3Lib::CZR3ReadWrite reader;
    unsigned result = Zr3Lib::kZr3Malformed;
    try {
      result = reader.ReadFromStream(Zr3Lib::CDesignHolder(static_cast<IDesign&>(m_Design)), *stream, &kOrigin,
                                     true);
    } catch (const Archivers::ReadRanOutOfBytes&) {
      result = Zr3Lib::kZr3Malformed;
    }
    if (Zr3Lib::Private::IsCriticalError(result)) {
      DeleteData();
      return 0;
    }
  }
  StitchAlgorithms::HideIrrelevantLongStitches(m_Design);
  if (FitIntoHoop() != 1) return 2;
  m_Title = GetShortFilename(title, kTitleLength);
  SetStatus(StateUsed);
  return 1;
}

int CTzkDZEDataFile::SerializeObj(CBaseArchiver& archiver) {
  return archiver.IsStoring() ? Store(archiver) : Load(archiver);
}

bool CTzkDZEDataFile::CanInitFrom(const std::vector<CTzkObject*>& sources) const {
  if (!CheckStatus(StateChangeable) || CheckStatus(StateMemoryMenu)) return false;
  // A slot of the stick's memory-design menu takes no copies either.
  if (m_pParent != nullptr && m_pParent->CheckStatus(StateMemoryMenu)) return false;
  if (sources.size() != 1 || sources.front() == this) return false;
  const auto* source = dynamic_cast<const CTzkDZEDataFile*>(sources.front());
  return source != nullptr && source->CheckStatus(StateUsed);
}

int CTzkDZEDataFile::InitFrom(const std::vector<CTzkObject*>& sources) {
  if (!CanInitFrom(sources)) return 0;
  for (const CTzkObject* source : sources) {
    if (InitFrom(*source) != 1) return 0;
  }
  return 1;
}

int CTzkDZEDataFile::InitFrom(const CTzkObject& source) {
  CTzkObject::InitFrom(source);
  const auto* file = dynamic_cast<const CTzkDZEDataFile*>(&source);
  if (file == nullptr) return 0;
  CTzkObject::InitFrom(source);
  return InitFrom(*file);
}

int CTzkDZEDataFile::InitFrom(const CTzkDZEDataFile& source) {
  // Emptying first would lose the very design to be copied.
  if (&source == this) return 0;
  DeleteData();
  if (!source.CheckStatus(StateUsed)) return 0;
  MemoryWriteArchiverT<> storing;
  if (source.Store(storing) != 1) {
    DeleteData();
    return 0;
  }
  MemoryReadArchiverT<> loading(storing.TakeBytes());
  const int result = Load(loading);
  if (result != 1) {
    DeleteData();
    return result;
  }
  const auto* menu = dynamic_cast<const CTzkMenu*>(m_pParent);
  if (menu != nullptr && !menu->CheckFreeSpace()) {
    AddErrorFlag(ErrorDiskFull);
    DeleteData();
    return 4;
  }
  SetStatus(StateImported);
  CTzkObject::InitFrom(source);
  return 1;
}

}  // namespace KyvSoftware
