#include "stitchexport/calyx/TzkObject.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware {

CTzkObject::CTzkObject(CTzkObject* parent) : m_pParent(parent) {}

CTzkObject::~CTzkObject() = default;

int CTzkObject::WriteTo(const wchar_t* /*path*/) { return 0; }

int CTzkObject::ReadFrom(const wchar_t* /*path*/, int /*option*/) { return 0; }

int CTzkObject::OpenFile(const wchar_t* /*path*/, unsigned& /*index*/, int /*option*/) {
  return 0;
}

int CTzkObject::SaveFile(const wchar_t* /*path*/) { return 0; }

int CTzkObject::SerializeObj(CBaseArchiver& /*archiver*/) { return 0; }

int CTzkObject::InitFrom(const std::vector<CTzkObject*>& /*sources*/) { return 0; }

bool CTzkObject::CanInitFrom(const std::vector<CTzkObject*>& /*sources*/) const { return false; }

int CTzkObject::InitFrom(const CTzkObject& source) {
  if (&source == this) return 0;
  m_Title = source.m_Title;
  m_ObjectType = source.m_ObjectType;
  m_Name = source.m_Name;
  if (source.m_pMemoryCache) CopyFromMemory(source.m_pMemoryCache.get(), source.m_MemoryCacheSize);
  return 0;
}

void CTzkObject::DeleteData() {
  m_Name.clear();
  m_Title.clear();
  DeleteMemoryCache();
}

void CTzkObject::GetObjectFullPath(std::wstring& out) const {
  if (m_pParent != nullptr) {
    m_pParent->GetObjectFullPath(out);
    out += m_Name;
  } else {
    out = m_Name;
  }
}

void CTzkObject::AddErrorFlag(std::uint64_t code) {
  m_ErrorFlags |= code;
  PerformOnRootObject([code](CTzkObject* root) { root->m_ErrorFlags |= code; });
}

CTzkObject* CTzkObject::GetRootObject() {
  CTzkObject* object = this;
  while (object->m_pParent != nullptr) object = object->m_pParent;
  return object;
}

bool CTzkObject::PerformOnRootObject(const std::function<void(CTzkObject*)>& action) {
  if (!action) throw std::bad_function_call();
  action(GetRootObject());
  return true;
}

CTzkObject::ProgressFunction* CTzkObject::GetStepInRootObject() {
  return GetRootObject()->m_pStepProgress;
}

CTzkObject::ProgressFunction* CTzkObject::GetAddProgressInRootObject() {
  return GetRootObject()->m_pAddProgress;
}

void CTzkObject::AddProgressRange(int count, const char* /*label*/) {
  ProgressFunction* function = GetAddProgressInRootObject();
  if (function != nullptr && *function) (*function)(count);
}

void CTzkObject::StepProgress(int count, const char* /*label*/) {
  ProgressFunction* function = GetStepInRootObject();
  if (function != nullptr && *function) (*function)(count);
}

bool CTzkObject::ReadFileToMemory(const wchar_t* path) {
  std::FILE* file = path ? wfopen(path, L"rb") : nullptr;
  // A folder opens for reading here but has no bytes to give.
  struct stat info {};
  if (file != nullptr && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    file = nullptr;
  }
  if (file == nullptr) {
    AddErrorFlag(ErrorFileAccess);
    return false;
  }
  Archivers::FileStreamRW<> stream(file, true);
  std::uint64_t size = stream.GetSize();
  if (size == 0) return false;
  // The cache counts its bytes in 32 bits; a larger file cannot be held.
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    AddErrorFlag(ErrorFileAccess);
    return false;
  }
  auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
  std::size_t read = stream.Read(buffer.get(), static_cast<std::size_t>(size));
  m_pMemoryCache = std::move(buffer);
  m_MemoryCacheSize = static_cast<std::uint32_t>(read);
  return true;
}

bool CTzkObject::WriteFileFromMemory(const wchar_t* path) {
  std::FILE* file = path ? wfopen(path, L"wb") : nullptr;
  if (file == nullptr) {
    AddErrorFlag(ErrorFileAccess);
    return false;
  }
  std::size_t written =
      m_MemoryCacheSize > 0 ? std::fwrite(m_pMemoryCache.get(), 1, m_MemoryCacheSize, file) : 0;
  bool closed = std::fclose(file) == 0;
  if (written != m_MemoryCacheSize || !closed) {
    AddErrorFlag(ErrorFileAccess);
    return false;
  }
  return true;
}

void CTzkObject::CopyFromMemory(const unsigned char* bytes, unsigned count) {
  DeleteMemoryCache();
  if (bytes == nullptr || count == 0) return;
  m_pMemoryCache = std::make_unique<unsigned char[]>(count);
  std::memcpy(m_pMemoryCache.get(), bytes, count);
  m_MemoryCacheSize = count;
}

void CTzkObject::DeleteMemoryCache() {
  m_pMemoryCache.reset();
  m_MemoryCacheSize = 0;
}

void CTzkFolder::DeleteData() {
  const unsigned count = GetNumberOfObjects();
  for (unsigned i = 0; i < count; ++i) {
    if (CTzkObject* child = GetTzkObject(i)) child->DeleteData();
  }
  CTzkObject::DeleteData();
}

void CTzkFolder::GetObjectFullPath(std::wstring& out) const {
  CTzkObject::GetObjectFullPath(out);
  CTzkHelpers::AddBackslash(out);
}

void CTzkFolder::ClearChildsStatus(ObjectState bits) {
  const unsigned count = GetNumberOfObjects();
  for (unsigned i = 0; i < count; ++i) {
    CTzkObject* child = GetTzkObject(i);
    if (child == nullptr) continue;
    child->ClearStatus(bits);
    if (auto* folder = dynamic_cast<CTzkFolder*>(child)) folder->ClearChildsStatus(bits);
  }
}

CTzkObject* CTzkFolder::Get1stObjectWithFlag(ObjectState /*flag*/) { return nullptr; }

unsigned CTzkFolder::GetChildIndex(const CTzkObject* child) const {
  const unsigned count = GetNumberOfObjects();
  for (unsigned i = 0; i < count; ++i) {
    if (child != nullptr && GetTzkObjectConst(i) == child) return i;
  }
  return 0xFFFFFFFFu;
}

unsigned CTzkFolder::CountObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const {
  unsigned total = 0;
  const unsigned count = GetNumberOfObjects();
  for (unsigned i = 0; i < count; ++i) {
    const CTzkObject* child = GetTzkObjectConst(i);
    if (child == nullptr) continue;
    if ((how & CountChildren) != 0 && child->CheckStatus(flag)) ++total;
    if ((how & CountDescendants) != 0) {
      if (auto* folder = dynamic_cast<const CTzkFolder*>(child))
        total += folder->GetNumberOfObjectsWithFlag(flag, how);
    }
  }
  return total;
}

}  // namespace KyvSoftware
