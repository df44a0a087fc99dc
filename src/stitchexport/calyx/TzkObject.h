#pragma once
// The nodes of the in-memory model of Calyx machine media: a floppy or a stick at the
// root, menus and design files below. Children are members of their containers, so the
// tree never changes shape; progress and errors are gathered at the root.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/BaseArchiver.h"

namespace KyvSoftware {

class CTzkObject {
 public:
  using ProgressFunction = std::function<void(int)>;

  // Bits of the status; several may be set.
  enum ObjectState : std::uint32_t {
    StateUsed = 0x001,
    StateBlank = 0x002,
    StateChangeable = 0x008,
    StateMemoryMenu = 0x040,
    StateImported = 0x080,
    StateMemoryDesign = 0x100,
  };

  // Bits of the error flags; only ever added to.
  enum ObjectErrorCodes : std::uint64_t {
    ErrorDesignRotated = 0x0001,  // a warning: turned a quarter to fit the hoop
    ErrorDesignTooLarge = 0x0100,
    ErrorDiskFull = 0x0200,
    ErrorFileAccess = 0x0400,
    ErrorStickRead = 0x0800,
    ErrorDesignLoad = 0x1000,
    ErrorStickWrite = 0x2000,
  };

  // Type codes of the classes.
  static constexpr std::int32_t kTypeObject = 256;  // also the stick
  static constexpr std::int32_t kTypeFloppy = 23;
  static constexpr std::int32_t kTypeMenu = 24;
  static constexpr std::int32_t kTypeDesignFile = 12;

  // The names of the machine's files.
  static constexpr const wchar_t* m_szVirtualDiskNameFormat = L"VFD%02d.bin";
  static constexpr const wchar_t* m_szVirtualDiskNameRoot = L"VFD.bin";
  static constexpr const wchar_t* m_szVirtualSelectionFileName = L"DISK_SEL.uze";
  static constexpr const wchar_t* m_szYZEFileFormat = L"D_MEM%02d.YZE";
  static constexpr const wchar_t* m_szYZEFileSearch = L"D_MEM*.YZE";
  static constexpr const wchar_t* m_szDiskFileName = L"MENU_SEL.PZE";
  static constexpr const wchar_t* m_szMenuFileNameFormat = L"MENU_%02d.MZE";

  // Containers construct their children without a parent and then adopt them.
  explicit CTzkObject(CTzkObject* parent = nullptr);
  CTzkObject(const CTzkObject&) = delete;
  CTzkObject& operator=(const CTzkObject&) = delete;
  virtual ~CTzkObject();

  // Results: 1 done, 0 nothing done, unless a class gives further codes. A class that
  // overrides one InitFrom brings in the other with a using-declaration.
  virtual int WriteTo(const wchar_t* path);
  virtual int ReadFrom(const wchar_t* path, int option);
  virtual int OpenFile(const wchar_t* path, unsigned& index, int option);
  virtual int SaveFile(const wchar_t* path);
  virtual int SerializeObj(CBaseArchiver& archiver);
  virtual int InitFrom(const std::vector<CTzkObject*>& sources);
  virtual bool CanInitFrom(const std::vector<CTzkObject*>& sources) const;
  // The common part every class's own copy calls first: title, type code, name and, when
  // the source holds one, the memory cache. Answers 0.
  virtual int InitFrom(const CTzkObject& source);
  // Empties name, title and cache; status and error flags stay.
  virtual void DeleteData();
  // The parent's full path followed by the name; the root's is its name.
  virtual void GetObjectFullPath(std::wstring& out) const;

  void SetStatus(std::uint32_t bits) { m_Status |= bits; }
  void ClearStatus(std::uint32_t bits) { m_Status &= ~bits; }
  bool CheckStatus(std::uint32_t bits) const { return (m_Status & bits) != 0; }
  std::uint32_t GetStatus() const { return m_Status; }

  // On this object and on the root, nowhere between.
  void AddErrorFlag(std::uint64_t code);
  std::uint64_t GetErrorFlags() const { return m_ErrorFlags; }

  // Calls action with the root and answers true; an empty action throws
  // std::bad_function_call.
  bool PerformOnRootObject(const std::function<void(CTzkObject*)>& action);
  CTzkObject* GetRootObject();

  // The root's callbacks, owned by whoever runs the whole operation; null when not set.
  void SetProgressFunctions(ProgressFunction* step, ProgressFunction* addRange) {
    m_pStepProgress = step;
    m_pAddProgress = addRange;
  }
  ProgressFunction* GetStepInRootObject();
  ProgressFunction* GetAddProgressInRootObject();
  // Call the root's callback with count when it is set and not empty; the label only
  // names the call site.
  void AddProgressRange(int count, const char* label);
  void StepProgress(int count, const char* label);

  // The whole file into the cache. False with ErrorFileAccess when it cannot be opened
  // (the cache kept); false without a flag for an empty file.
  bool ReadFileToMemory(const wchar_t* path);
  // The cache to a new or truncated file. False with ErrorFileAccess when the file
  // cannot be opened or not all of it written.
  bool WriteFileFromMemory(const wchar_t* path);
  void CopyFromMemory(const unsigned char* bytes, unsigned count);
  void DeleteMemoryCache();
  const unsigned char* GetMemoryCache() const { return m_pMemoryCache.get(); }
  unsigned GetMemoryCacheSize() const { return m_MemoryCacheSize; }

  CTzkObject* GetParent() const { return m_pParent; }
  void SetParent(CTzkObject* parent) { m_pParent = parent; }
  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  const std::wstring& GetTitle() const { return m_Title; }
  void SetTitle(const std::wstring& title) { m_Title = title; }
  std::int32_t GetObjectType() const { return m_ObjectType; }

 protected:
  ProgressFunction* m_pStepProgress = nullptr;
  ProgressFunction* m_pAddProgress = nullptr;
  std::uint32_t m_Status = 0;
  CTzkObject* m_pParent = nullptr;
  std::wstring m_Name;   // the file or folder name; the root's is its folder's full path
  std::wstring m_Title;  // the name shown: disk, menu or design name
  std::int32_t m_ObjectType = kTypeObject;
  std::unique_ptr<unsigned char[]> m_pMemoryCache;
  std::uint32_t m_MemoryCacheSize = 0;
  std::uint64_t m_ErrorFlags = 0;
};

// A node with a fixed set of children.
class CTzkFolder : public CTzkObject {
 public:
  // What GetNumberOfObjectsWithFlag counts; callers pass 255 for both.
  enum RecursionForFlagOpp : std::uint32_t {
    CountChildren = 1,     // the direct children that carry the flag
    CountDescendants = 2,  // plus each child's own count with the same arguments
  };

  using CTzkObject::CTzkObject;

  // Every child's DeleteData, then the object's own.
  void DeleteData() override;
  // Always ends with "/".
  void GetObjectFullPath(std::wstring& out) const override;

  virtual unsigned GetNumberOfObjects() const = 0;
  // Null at or above GetNumberOfObjects().
  virtual CTzkObject* GetTzkObject(unsigned index) = 0;
  virtual const CTzkObject* GetTzkObjectConst(unsigned index) const = 0;
  virtual unsigned GetNumberOfObjectsWithFlag(ObjectState flag,
                                              RecursionForFlagOpp how) const = 0;
  // Removes the bits from every descendant, not from this folder.
  virtual void ClearChildsStatus(ObjectState bits);
  // Null here.
  virtual CTzkObject* Get1stObjectWithFlag(ObjectState flag);
  // 0xFFFFFFFF when the object is not a child.
  virtual unsigned GetChildIndex(const CTzkObject* child) const;

 protected:
  // The child accessors of the containers: null past the end.
  template <class T, std::size_t N>
  static T* ChildAt(std::array<T, N>& children, unsigned index) {
    return index < N ? &children[index] : nullptr;
  }
  template <class T, std::size_t N>
  static const T* ChildAt(const std::array<T, N>& children, unsigned index) {
    return index < N ? &children[index] : nullptr;
  }
  // Containers' children take this folder as their parent.
  template <class T, std::size_t N>
  void Adopt(std::array<T, N>& children) {
    for (T& child : children) child.SetParent(this);
  }
  // The counting the bits of how describe, over all children.
  unsigned CountObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const;
};

}  // namespace KyvSoftware
