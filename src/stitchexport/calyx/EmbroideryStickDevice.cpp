/*
 * Moves embroidery disks between a USB stick, which holds them as one root image and up to twelve
 * numbered floppy images, and plain folders on the local disk. Reading copies the images into a
 * subfolder of m_localFolder and unpacks them into a second one; writing packs that second
 * subfolder into images and copies those to the stick. WriteDisk replaces one numbered image and
 * its entry in the root image's selection file, and FormatUSBStick lays down a cleared set.
 * m_localFolder and m_stickPath are the state these operations share, and both must be set before
 * a transfer. New images are first written under a temporary name, and Commit then renames them
 * into place.
 */
#include "stitchexport/calyx/EmbroideryStickDevice.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "fundamentals/FileAccess.h"
#include "fundamentals/SettingsProvider.h"
#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/TzkObject.h"
#include "stitchexport/calyx/VFDDir.h"
#include "stitchexport/calyx/fat12/VFDImage.h"

namespace KyvSoftware {

namespace fs = std::filesystem;

namespace {

constexpr int kImages = 12;

std::wstring Join(const std::wstring& folder, std::wstring tail) {
  std::wstring path = folder;
  CTzkHelpers::PathAppend(path, tail);
  return path;
}

std::wstring Folder(const std::wstring& folder, const std::wstring& tail) {
  std::wstring path = Join(folder, tail);
  CTzkHelpers::AddBackslash(path);
  return path;
}

// n counts from 0 for image files. The folder an image unpacks to is named with n + 1, so callers
// pass ImageName(n + 1) for folders.
std::wstring ImageName(int n) { return CTzkHelpers::FormatString(CTzkObject::m_szVirtualDiskNameFormat, n); }

fs::path FsPath(const std::wstring& path) {
  std::wstring copy = path;
  findAndReplace(copy, L"\\", L"/");
  return fs::path(makeNSString(copy.c_str()));
}

bool MakeFolder(const std::wstring& folder) {
  CTzkHelpers::MakeDirectory(folder);
  return CTzkHelpers::IsDirectory(folder);
}

// Where an image waits until every image of the transfer is there.
std::wstring Temporary(const std::wstring& target) { return target + L".part"; }

void RemoveTemporaries(const std::vector<std::wstring>& temporaries) {
  for (const std::wstring& t : temporaries) CTzkHelpers::DeleteFile(t);
}

// Renames every temporary over its image; on a failure the rest are removed.
int Commit(const std::vector<std::pair<std::wstring, std::wstring>>& renames) {
  // Starts removing at j = i because the temporaries before i have already been renamed and no
  // longer exist under their first name.
  for (std::size_t i = 0; i < renames.size(); ++i) {
    std::error_code error;
    fs::rename(FsPath(renames[i].first), FsPath(renames[i].second), error);
    if (error) {
      for (std::size_t j = i; j < renames.size(); ++j) CTzkHelpers::DeleteFile(renames[j].first);
      return CEmbroideryStickDevice::ResFileFailed;
    }
  }
  return CEmbroideryStickDevice::ResOk;
}

// UTF-8 sequences decoded; a byte that starts or continues no valid sequence is kept as
// the character of its value.
std::wstring DecodeName(const std::uint8_t* bytes, std::size_t count) {
  std::wstring out;
  std::size_t i = 0;
  // True only when the byte exists and lies in the given range, so a sequence cut off by the end
  // of the slot is never read past count.
  auto continuation = [&](std::size_t at, std::uint8_t low, std::uint8_t high) {
    return at < count && bytes[at] >= low && bytes[at] <= high;
  };
  while (i < count) {
    const std::uint8_t b = bytes[i];
    std::size_t length = 0;
    // The second byte's range is narrowed for four lead bytes: 0xE0 and 0xF0 would otherwise admit
    // overlong forms, 0xED surrogates, and 0xF4 values above 0x10FFFF. Lead bytes 0xC0 and 0xC1
    // could only start overlong forms, so they match no branch and length stays 0.
    std::uint8_t low = 0x80, high = 0xBF;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    bool valid = length > 0 && i + length <= count;
    if (valid && length > 1) {
      valid = continuation(i + 1, low, high);
      for (std::size_t k = 2; valid && k < length; ++k) valid = continuation(i + k, 0x80, 0xBF);
    }
    // Only one byte is consumed, so decoding resumes at the very next one. A lone 0xE9 followed by
    // 'a' gives the character 0xE9 and then 'a', which keeps single-byte names readable.
    if (!valid) {
      out += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For 0xC3 0xA9 this leaves 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = length == 1 ? b : b & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    out += static_cast<wchar_t>(code);
    i += length;
  }
  return out;
}

// At most kNameSlotBytes of UTF-8, never cut inside a sequence.
std::string EncodeName(const std::wstring& name) {
  std::string bytes = Utf16ToUtf8(name);
  if (bytes.size() > CEmbroideryStickDevice::kNameSlotBytes) {
    // bytes[cut] is the first byte to be dropped. While it is a continuation byte the cut would
    // split a character, so it moves back to that character's lead byte, which is dropped too. The
    // index is valid because the size exceeds the slot here.
    std::size_t cut = CEmbroideryStickDevice::kNameSlotBytes;
    while (cut > 0 && (static_cast<std::uint8_t>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.resize(cut);
  }
  return bytes;
}

// A name from an image may become a local file name only when it is a plain name.
bool PlainImagePath(const std::wstring& entry) {
  std::wstring path = entry;
  if (path.empty() || path.front() != L'\\') return false;
  path.erase(0, 1);
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  if (path.empty()) return false;
  VFDImage checker;
  std::size_t start = 0;
  for (;;) {
    // Without a further backslash find returns npos, and min turns that into the end of the path,
    // which marks the last component.
    const std::size_t end = std::min(path.find(L'\\', start), path.size());
    std::wstring component = path.substr(start, end - start);
    // The leading dot test refuses "." and "..", so an entry such as "\A\..\B" cannot climb out of
    // the target folder. An empty component, as in "\A\\B", is refused as well.
    if (component.empty() || component.front() == L'.' || component.size() > VFDImage::kLongestComponent ||
        !checker.CheckName(component.data())) {
      return false;
    }
    if (end == path.size()) return true;
    start = end + 1;
  }
}

// One entry of a folder to pack: the local path and the path in the image.
struct PackEntry {
  std::wstring local;
  std::wstring imagePath;
  bool folder = false;
};

// The entries of a folder, parents before what they hold, each with the image path it
// would take; refused as the image would refuse it (ResEntryFailed), and so is a name
// that two entries share once upper-cased, lest one replace the other.
int ListPackEntries(const std::wstring& folder, std::vector<PackEntry>& entries) {
  CDirList list(nullptr);
  if (!list.Reset(folder.c_str())) return CEmbroideryStickDevice::ResFileFailed;
  const std::wstring root = list.GetRoot();
  VFDImage checker;
  std::set<std::wstring> taken;
  entries.clear();
  // CDirList puts a folder after what it holds and the root last. Walking backwards therefore
  // yields the root first, skipped below as an empty relative path, and then each parent before
  // its contents, the order MakeDir and PutFile need.
  for (auto it = list.m_List.rbegin(); it != list.m_List.rend(); ++it) {
    if (it->compare(0, root.size(), root) != 0) continue;
    std::wstring relative = it->substr(root.size());
    if (relative.empty()) continue;
    PackEntry entry{*it, L"", relative.back() == L'/'};
    if (entry.folder) relative.pop_back();
    std::wstring checked;
    // Checks the path one component at a time and rebuilds it with backslashes, so that a local
    // "A/B" becomes "\A\B". CheckName works on the component's own buffer, and what is appended is
    // the name as it stands after that call.
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(relative.find(L'/', start), relative.size());
      std::wstring component = relative.substr(start, end - start);
      if (component.empty() || component.size() > VFDImage::kLongestComponent || !checker.CheckName(component.data()))
        return CEmbroideryStickDevice::ResEntryFailed;
      checked += L"\\" + component;
      if (end == relative.size()) break;
      start = end + 1;
    }
    // The set is keyed by the checked path, not the local one, so two local names that differ only
    // in case collide here instead of inside the image.
    if (checked.size() > VFDImage::kLongestPath || !taken.insert(checked).second)
      return CEmbroideryStickDevice::ResEntryFailed;
    entry.imagePath = std::move(checked);
    entries.push_back(std::move(entry));
  }
  return CEmbroideryStickDevice::ResOk;
}

// A new image of the entries; each entry reports one step.
int PackEntries(const std::vector<PackEntry>& entries, const std::wstring& image, const std::function<void()>& step) {
  // A failure after OpenNewVFD leaves a partial file behind under the given name. Callers pass a
  // temporary name and delete it when the result is not ResOk.
  VFDImage vfd;
  if (!vfd.OpenNewVFD(image.c_str())) return CEmbroideryStickDevice::ResFileFailed;
  bool ok = true;
  for (auto it = entries.begin(); ok && it != entries.end(); ++it) {
    ok = it->folder ? vfd.MakeDir(it->imagePath.c_str()) : vfd.PutFile(it->local.c_str(), it->imagePath.c_str(), true);
    step();
  }
  if (!ok) {
    // The error is fetched before CloseVFD, while it still describes the entry that failed. Both
    // status bits must be set for the result to be ResImageFull; any other cause becomes
    // ResEntryFailed.
    tERROR error;
    vfd.GetLastError(&error);
    vfd.CloseVFD();
    const bool full = (error.status & HL_FAT12::StError) != 0 && (error.status & HL_FAT12::StNoSpace) != 0;
    return full ? CEmbroideryStickDevice::ResImageFull : CEmbroideryStickDevice::ResEntryFailed;
  }
  return vfd.CloseVFD() ? CEmbroideryStickDevice::ResOk : CEmbroideryStickDevice::ResFileFailed;
}

}  // namespace

std::wstring CEmbroideryStickDevice::FindSelectionFile(const std::wstring& folder) {
  const std::wstring wanted = CTzkObject::m_szVirtualSelectionFileName;
  CTzkHelpers::CFileFind finder;
  std::wstring pattern = folder;
  CTzkHelpers::AddBackslash(pattern);
  if (finder.FindFile(pattern + L"*")) {
    do {
      const std::wstring name = finder.GetFileName();
      // The lengths are compared first because std::equal takes its count from name alone and
      // would run past the end of a shorter wanted.
      const bool same = name.size() == wanted.size() &&
                        std::equal(name.begin(), name.end(), wanted.begin(), [](wchar_t a, wchar_t b) {
                          return std::towupper(a) == std::towupper(b);
                        });
      if (same && !finder.IsDirectory()) return finder.GetFilePath();
    } while (finder.FindNextFile());
  }
  // With no match the default path is returned although nothing exists there, so a caller that
  // reads it gets its error from the open.
  return Join(folder, wanted);
}

bool GetTempPathDirectory(std::wstring& path) {
  std::wstring folder = CTzkHelpers::GetTempFolder();
  std::wstring uuid = CTzkHelpers::CreateUUID();
  CTzkHelpers::PathAppend(folder, uuid);
  findAndReplace(folder, L"\\", L"/");
  if (!CTzkHelpers::MakeDirectory(folder)) return false;
  CTzkHelpers::AddBackslash(folder);
  path = folder;
  return true;
}

// Each byte becomes the character of the same value and zero bytes are kept, so out has exactly
// count characters; unlike DecodeName, no UTF-8 is interpreted.
void DataToString(std::wstring& out, const std::uint8_t* bytes, std::size_t count) {
  out.assign(count, L'\0');
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<wchar_t>(bytes[i]);
}

CEmbroideryStickDevice::CEmbroideryStickDevice(ProgressFunction* stepProgress, ProgressFunction* addProgress)
    : m_pStepProgress(stepProgress), m_pAddProgress(addProgress) {
  // m_madeFolder remembers the folder created here apart from m_localFolder, which
  // SetTempLocalFolder may point elsewhere; the destructor deletes only the former, never a
  // caller's folder. If creation fails both stay empty and transfers return ResNoLocalFolder.
  std::wstring folder;
  if (GetTempPathDirectory(folder)) {
    m_localFolder = folder;
    m_madeFolder = folder;
  }
}

CEmbroideryStickDevice::~CEmbroideryStickDevice() {
  if (!m_madeFolder.empty()) CTzkHelpers::DeleteDirectory(m_madeFolder);
}

void CEmbroideryStickDevice::AddProgress(int count) {
  // The callbacks are held by pointer, so they must outlive the device. A null pointer and an
  // empty function both mean that no progress is reported.
  if (m_pAddProgress != nullptr && *m_pAddProgress) (*m_pAddProgress)(count);
}

void CEmbroideryStickDevice::StepProgress(int count) {
  if (m_pStepProgress != nullptr && *m_pStepProgress) (*m_pStepProgress)(count);
}

int CEmbroideryStickDevice::SetTempLocalFolder(const std::wstring& folder) {
  if (!CTzkHelpers::IsDirectory(folder)) return ResNoFolder;
  m_localFolder = folder;
  CTzkHelpers::AddBackslash(m_localFolder);
  return ResOk;
}

int CEmbroideryStickDevice::CheckForVFDFiles(const std::wstring& folder, bool all) {
  // The root image is required in either mode. Beyond it, all demands every one of the twelve
  // numbered images, while otherwise a single one is enough.
  if (!CTzkHelpers::FileExists(Join(folder, CTzkObject::m_szVirtualDiskNameRoot))) return ResNoStick;
  bool any = false;
  for (int n = 0; n < kImages; ++n) {
    const bool exists = CTzkHelpers::FileExists(Join(folder, ImageName(n)));
    if (all && !exists) return ResNoStick;
    any = any || exists;
  }
  return any ? ResOk : ResNoStick;
}

int CEmbroideryStickDevice::FindEmbroideryStick(bool all) {
  m_stickPath.clear();
  for (const std::wstring& mount : CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableStick)) {
    if (CheckForVFDFiles(mount, all) != ResOk) continue;
    // A second matching mount makes the choice ambiguous, so the path found first is dropped again
    // and m_stickPath is left empty.
    if (!m_stickPath.empty()) {
      m_stickPath.clear();
      return ResManySticks;
    }
    m_stickPath = mount;
  }
  return m_stickPath.empty() ? ResNoUSB : ResOk;
}

int CEmbroideryStickDevice::GetUSBDeviceDriversLetter(std::vector<std::wstring>& mounts) {
  mounts = CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableStick);
  return mounts.empty() ? ResNoUSB : ResOk;
}

void CEmbroideryStickDevice::GetUSBPath(const std::wstring& base, std::wstring& out) {
  out = Folder(base, m_szTempUSBSubfolder);
}

void CEmbroideryStickDevice::GetUSBExtractedPath(const std::wstring& base, std::wstring& out) {
  out = Folder(base, m_szTempUSBFilesSubfolder);
}

int CEmbroideryStickDevice::MakeEmptyFolder(const std::wstring& folder) {
  // A folder that is not there counts as empty and is not created; callers that need it must also
  // call MakeFolder.
  if (CTzkHelpers::PathAccess(folder, 0) != 0) return ResOk;
  CDirList list(nullptr);
  if (!list.Reset(folder.c_str())) return ResFileFailed;
  // The folder itself comes last and stays.
  for (std::size_t i = 0; i + 1 < list.m_List.size(); ++i) {
    const std::wstring& entry = list.m_List[i];
    const bool isFolder = !entry.empty() && entry.back() == L'/';
    const int removed = isFolder ? CTzkHelpers::DeleteDirectory(entry) : CTzkHelpers::DeleteFile(entry);
    if (removed != 0) return ResFileFailed;
  }
  return ResOk;
}

int CEmbroideryStickDevice::ReadFromUSBToLocalFolder(const wchar_t* stick) {
  if (stick != nullptr && stick[0] != L'\0') m_stickPath = stick;
  if (m_localFolder.empty()) return ResNoLocalFolder;
  if (m_stickPath.empty()) return ResNoStickPath;
  // The whole local folder is emptied, including anything a caller kept in a folder given to
  // SetTempLocalFolder. The form "if (int r = ...) return r", used throughout, relies on ResOk
  // being 0.
  if (int r = MakeEmptyFolder(m_localFolder)) return r;
  std::wstring usb, extracted;
  GetUSBPath(m_localFolder, usb);
  GetUSBExtractedPath(m_localFolder, extracted);
  if (int r = CopyAllVirtualFiles(m_stickPath, usb, true)) return r;
  return ReadAllFilesFromVFDs(usb, extracted);
}

int CEmbroideryStickDevice::WriteToUSBFromLocalFolder(const wchar_t* stick) {
  if (stick != nullptr && stick[0] != L'\0') m_stickPath = stick;
  if (m_localFolder.empty()) return ResNoLocalFolder;
  if (m_stickPath.empty()) return ResNoStickPath;
  std::wstring usb, extracted;
  GetUSBPath(m_localFolder, usb);
  GetUSBExtractedPath(m_localFolder, extracted);
  // Only the image subfolder is emptied, since the extracted subfolder beside it is the source of
  // this transfer. The stick is not touched until every image has been packed locally.
  if (int r = MakeEmptyFolder(usb)) return r;
  if (int r = WriteAllFilesToVFDs(extracted, usb)) return r;
  return CopyAllVirtualFiles(usb, m_stickPath, false);
}

int CEmbroideryStickDevice::CopyAllVirtualFiles(const std::wstring& source, const std::wstring& target, bool count) {
  if (!MakeFolder(target)) return ResNoFolder;
  if (!CTzkHelpers::IsDirectory(source)) return ResNoFolder;
  if (!CTzkHelpers::FileExists(Join(source, CTzkObject::m_szVirtualDiskNameRoot))) return ResNoStick;

  std::vector<std::pair<std::wstring, std::wstring>> renames;
  std::vector<std::wstring> temporaries;
  auto copy = [&](const std::wstring& name) {
    const std::wstring final = Join(target, name);
    const std::wstring temporary = Temporary(final);
    if (!CTzkHelpers::CopyFile(Join(source, name).c_str(), temporary.c_str(), false)) {
      // This temporary is not yet in the list, so a partly written copy has to be deleted
      // separately from the finished ones.
      CTzkHelpers::DeleteFile(temporary);
      RemoveTemporaries(temporaries);
      return false;
    }
    temporaries.push_back(temporary);
    renames.emplace_back(temporary, final);
    // Announces one unit of work per entry, matching the single step ReadFilesFromVFD reports for
    // each entry it unpacks later. The listing is taken from the copy, not from the source.
    if (count) {
      CVFDDir listing;
      listing.Dir(temporary);
      AddProgress(static_cast<int>(listing.m_List.size()));
    }
    return true;
  };

  if (!copy(CTzkObject::m_szVirtualDiskNameRoot)) return ResFileFailed;
  // 180 is 12 x 15, the steps the loop below reports. It steps for absent images too, so that the
  // total is reached whatever the source holds.
  AddProgress(180);
  for (int n = 0; n < kImages; ++n) {
    const std::wstring name = ImageName(n);
    if (CTzkHelpers::FileExists(Join(source, name)) && !copy(name)) return ResFileFailed;
    StepProgress(15);
  }
  // Reached only when every copy has succeeded, so a failed copy leaves the target's existing
  // images as they were.
  return Commit(renames);
}

int CEmbroideryStickDevice::ReadAllFilesFromVFDs(const std::wstring& images, const std::wstring& target) {
  if (!MakeFolder(target)) return ResNoFolder;
  if (!CTzkHelpers::IsDirectory(images)) return ResNoFolder;
  const std::wstring root = Join(images, CTzkObject::m_szVirtualDiskNameRoot);
  if (!CTzkHelpers::FileExists(root)) return ResNoStick;
  // The root image unpacks to a folder that bears its own file name; image n goes to the folder
  // numbered n + 1. WriteAllFilesToVFDs expects the same mapping, and the two must change
  // together.
  if (int r = ReadFilesFromVFD(root, Folder(target, CTzkObject::m_szVirtualDiskNameRoot))) return r;
  for (int n = 0; n < kImages; ++n) {
    const std::wstring image = Join(images, ImageName(n));
    if (!CTzkHelpers::FileExists(image)) continue;
    if (int r = ReadFilesFromVFD(image, Folder(target, ImageName(n + 1)))) return r;
  }
  return ResOk;
}

int CEmbroideryStickDevice::ReadFilesFromVFD(const std::wstring& image, const std::wstring& target) {
  if (!MakeFolder(target)) return ResNoFolder;
  if (!CTzkHelpers::FileExists(image)) return ResNoFolder;
  CVFDDir listing;
  if (!listing.Dir(image)) return ResFileFailed;
  // Every name must stay inside the target before anything is written there.
  for (const std::wstring& entry : listing.m_List) {
    if (!PlainImagePath(entry)) return ResFileFailed;
  }
  VFDImage vfd;
  if (!vfd.OpenVFD(image.c_str())) return ResFileFailed;
  // Files that share clusters could unpack into far more than a floppy holds.
  std::uint64_t unpacked = 0;
  // Reverse order again, so that a folder is created before the files inside it are unpacked.
  for (auto it = listing.m_List.rbegin(); it != listing.m_List.rend(); ++it) {
    std::wstring relative = it->substr(1);
    findAndReplace(relative, L"\\", L"/");
    const std::wstring local = Join(target, relative);
    if (!relative.empty() && relative.back() == L'/') {
      CTzkHelpers::MakeDirectory(local);
      StepProgress(1);
      // The folder's presence decides, not the result of MakeDirectory, so a folder that already
      // exists is accepted.
      if (!CTzkHelpers::IsDirectory(local)) return ResEntryFailed;
    } else {
      if (!vfd.GetFile(it->c_str(), local.c_str(), false)) return ResFileFailed;
      StepProgress(1);
      if (!CTzkHelpers::FileExists(local)) return ResEntryFailed;
      std::error_code error;
      unpacked += fs::file_size(FsPath(local), error);
      // The sum covers all files of the image and is tested after each one, so unpacking stops at
      // the first file that takes it over the limit.
      if (unpacked > HL_FAT12::kLargestFile) return ResFileFailed;
    }
  }
  vfd.CloseVFD();
  return ResOk;
}

int CEmbroideryStickDevice::WriteAllFilesToVFDs(const std::wstring& folders, const std::wstring& images) {
  if (!MakeFolder(images)) return ResNoFolder;
  if (!CTzkHelpers::IsDirectory(folders)) return ResNoFolder;
  const std::wstring root = Folder(folders, CTzkObject::m_szVirtualDiskNameRoot);
  if (!CTzkHelpers::IsDirectory(root)) return ResNoFolder;

  // Every name of every folder is checked before any image is written.
  struct Pack {
    std::wstring image;
    std::vector<PackEntry> entries;
    // The result reported when this image runs out of room: image n gives ResImageFull + n, so
    // image 3 gives ResImageFull + 3. The root image keeps plain ResImageFull, the same value as
    // image 0.
    int full = ResImageFull;
  };
  std::vector<Pack> packs(1);
  packs[0].image = Join(images, CTzkObject::m_szVirtualDiskNameRoot);
  if (int r = ListPackEntries(root, packs[0].entries)) return r;
  for (int n = 0; n < kImages; ++n) {
    const std::wstring folder = Folder(folders, ImageName(n + 1));
    // A numbered folder that does not exist produces no image and is not an error; only the root
    // folder is mandatory.
    if (!CTzkHelpers::IsDirectory(folder)) continue;
    Pack pack{Join(images, ImageName(n)), {}, ResImageFull + n};
    if (int r = ListPackEntries(folder, pack.entries)) return r;
    packs.push_back(std::move(pack));
  }

  // The images are replaced only once all of them are written.
  std::vector<std::pair<std::wstring, std::wstring>> renames;
  std::vector<std::wstring> temporaries;
  for (const Pack& pack : packs) {
    const std::wstring temporary = Temporary(pack.image);
    // Listed before packing, so that the clean-up on failure also removes the image that was only
    // partly written.
    temporaries.push_back(temporary);
    if (int r = PackEntries(pack.entries, temporary, [this] { StepProgress(1); })) {
      RemoveTemporaries(temporaries);
      return r == ResImageFull ? pack.full : r;
    }
    renames.emplace_back(temporary, pack.image);
  }
  return Commit(renames);
}

int CEmbroideryStickDevice::WriteFilesToVFD(const std::wstring& folder, const std::wstring& image) {
  if (!CTzkHelpers::IsDirectory(folder)) return ResNoFolder;
  std::vector<PackEntry> entries;
  if (int r = ListPackEntries(folder, entries)) return r;
  // Written beside the image and renamed over it only when whole.
  const std::wstring temporary = Temporary(image);
  if (int r = PackEntries(entries, temporary, [this] { StepProgress(1); })) {
    CTzkHelpers::DeleteFile(temporary);
    return r;
  }
  return Commit({{temporary, image}});
}

void CEmbroideryStickDevice::ClearDiskSelectionInfo(Selection& info) {
  for (DiskSelectionInfo& disk : info) disk = DiskSelectionInfo{};
}

int CEmbroideryStickDevice::ReadDiskSelectionFile(const std::wstring& file, Selection& info) {
  // Cleared before anything can fail, so after an error the caller holds empty entries and not its
  // earlier ones.
  ClearDiskSelectionInfo(info);
  std::FILE* in = wfopen(file.c_str(), L"rb");
  if (in == nullptr) return ResFileFailed;
  std::vector<std::uint8_t> bytes(kSelectionFileSize);
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  bytes.resize(read);
  // Tested ahead of the length, so a foreign file of any size gives ResNotSelectionFile, while a
  // selection file that is cut short gives ResFileFailed.
  if (read < kEmbroideryFileIDLength ||
      std::memcmp(bytes.data(), m_szEmbroideryFileID, kEmbroideryFileIDLength) != 0) {
    return ResNotSelectionFile;
  }
  constexpr std::size_t kNames = 100;
  constexpr std::size_t kDiskBytes = 16 * kNameSlotBytes;
  if (read < kNames) return ResFileFailed;
  const std::size_t disks = std::min<std::size_t>(bytes[74], kImages);
  // Each disk owns a block of 16 name slots, but only the first slot is read. The file must
  // therefore reach just the first slot of the last disk: for two disks, 100 bytes plus 17 slots.
  if (read < kNames + (disks == 0 ? 0 : (disks - 1) * kDiskBytes + kNameSlotBytes)) return ResFileFailed;
  for (std::size_t i = 0; i < disks; ++i) {
    // Read as a signed byte: 0xFF becomes -1, and the writer's & 0xFF turns it back into 0xFF.
    info[i].state = static_cast<std::int8_t>(bytes[75 + i]);
    const std::uint8_t* slot = bytes.data() + kNames + i * kDiskBytes;
    // A name that fills its slot has no terminator, so the search for one is bounded by the slot.
    const std::size_t length = strnlen(reinterpret_cast<const char*>(slot), kNameSlotBytes);
    info[i].name = DecodeName(slot, length);
  }
  return ResOk;
}

int CEmbroideryStickDevice::WriteDiskSelectionFile(const std::wstring& file, const Selection& info) {
  // The zero fill supplies the padding after each name, so only the name's own bytes are copied.
  // EncodeName keeps them within one slot, which stops a long name from running into the next.
  std::vector<std::uint8_t> bytes(kSelectionFileSize, 0);
  std::memcpy(bytes.data(), m_szEmbroideryFileID, kEmbroideryFileIDLength);
  bytes[73] = 1;
  bytes[74] = kImages;
  for (std::size_t i = 0; i < info.size(); ++i) {
    bytes[75 + i] = static_cast<std::uint8_t>(info[i].state & 0xFF);
    const std::string name = EncodeName(info[i].name);
    for (std::size_t slot = 0; slot < 16; ++slot) {
      std::memcpy(bytes.data() + 100 + i * 16 * kNameSlotBytes + slot * kNameSlotBytes, name.data(), name.size());
    }
  }
  bytes[4708] = 7;
  bytes[4709] = 0xD3;
  std::FILE* out = wfopen(file.c_str(), L"wb");
  if (out == nullptr) return ResFileFailed;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose flushes what is still buffered, so a full disk may show up only here; the result counts
  // as much as that of fwrite.
  const bool closed = std::fclose(out) == 0;
  return written && closed ? ResOk : ResFileFailed;
}

int CEmbroideryStickDevice::WriteDisk(const std::wstring& folder, unsigned index, const std::wstring& name,
                                      char state, bool overwrite) {
  if (index >= kImages) return ResBadIndex;
  if (m_localFolder.empty()) return ResNoLocalFolder;
  if (m_stickPath.empty()) return ResNoStickPath;

  // All work happens on local copies in this subfolder, and the stick is written only at the end.
  // The subfolder is emptied first, so the folder to be packed must lie outside it.
  const std::wstring work = Folder(m_localFolder, m_szTempUSBFormatFilesSubfolder);
  if (!MakeFolder(work)) return ResNoFolder;
  if (int r = MakeEmptyFolder(work)) return r;
  const std::wstring stickRoot = Join(m_stickPath, CTzkObject::m_szVirtualDiskNameRoot);
  const std::wstring workRoot = Join(work, CTzkObject::m_szVirtualDiskNameRoot);
  if (!CTzkHelpers::CopyFile(stickRoot.c_str(), workRoot.c_str(), false)) return ResFileFailed;
  const std::wstring rootFolder = workRoot + L"DIR/";
  if (int r = ReadFilesFromVFD(workRoot, rootFolder)) return r;

  const std::wstring stickImage = Join(m_stickPath, ImageName(static_cast<int>(index)));
  const std::wstring workImage = Join(work, ImageName(static_cast<int>(index)));
  // Without overwrite, an existing image is replaced only if it holds no DZE file in any letter
  // case; "\ROSE.dze" is enough for ResHasDisks. Folder entries, which end in a backslash, are not
  // examined.
  if (!overwrite && CTzkHelpers::FileExists(stickImage)) {
    if (!CTzkHelpers::CopyFile(stickImage.c_str(), workImage.c_str(), false)) return ResFileFailed;
    CVFDDir listing;
    if (!listing.Dir(workImage)) return ResFileFailed;
    for (const std::wstring& entry : listing.m_List) {
      if (entry.empty() || entry.back() == L'\\') continue;
      std::wstring extension = CTzkHelpers::FindExtension(entry);
      for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
      if (extension == L"DZE") return ResHasDisks;
    }
  }
  CTzkHelpers::DeleteFile(workImage);
  if (int r = WriteFilesToVFD(folder, workImage)) return r;

  // The selection file is read, changed at one index and written back to the same path, so the
  // names and states of the other disks survive. The root image is then repacked from the whole
  // unpacked folder, which carries its other files over.
  const std::wstring selectionFile = FindSelectionFile(rootFolder);
  Selection info;
  if (int r = ReadDiskSelectionFile(selectionFile, info)) return r;
  info[index].name = name;
  info[index].state = static_cast<unsigned char>(state);
  if (int r = WriteDiskSelectionFile(selectionFile, info)) return r;
  if (int r = WriteFilesToVFD(rootFolder, workRoot)) return r;

  std::vector<std::pair<std::wstring, std::wstring>> renames;
  std::vector<std::wstring> temporaries;
  // Both images are copied to the stick under temporary names before either is renamed, so a
  // failed copy leaves the old pair, which belongs together, in place.
  for (const auto& [from, to] : {std::pair{workRoot, stickRoot}, std::pair{workImage, stickImage}}) {
    const std::wstring temporary = Temporary(to);
    if (!CTzkHelpers::CopyFile(from.c_str(), temporary.c_str(), false)) {
      CTzkHelpers::DeleteFile(temporary);
      RemoveTemporaries(temporaries);
      return ResFileFailed;
    }
    temporaries.push_back(temporary);
    renames.emplace_back(temporary, to);
  }
  return Commit(renames);
}

int CEmbroideryStickDevice::DeleteAllVFDFiles(const std::wstring& stick) {
  std::vector<std::wstring> names{CTzkObject::m_szVirtualDiskNameRoot};
  for (int n = 0; n < kImages; ++n) names.push_back(ImageName(n));
  for (const std::wstring& name : names) {
    const fs::path path = FsPath(Join(stick, name));
    // An image that is absent (ENOENT) is no failure, since any subset may exist. Only a refusal
    // by permissions or a read-only volume stops the deletion.
    if (::unlink(path.c_str()) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      return ResFileFailed;
    }
  }
  return ResOk;
}

int CEmbroideryStickDevice::FormatUSBStick(const std::wstring& stick, bool force) {
  if (stick.empty()) return ResBadIndex;
  if (m_localFolder.empty()) return ResNoLocalFolder;
  if (!CTzkHelpers::IsDirectory(m_localFolder)) return ResFileFailed;
  if (CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableStick).empty()) return ResNoUSB;
  if (!CTzkHelpers::IsUSBDrive(stick)) return ResBadIndex;
  if (!force && CheckForVFDFiles(stick, false) == ResOk) return ResHasDisks;
  // Deleting precedes the space check so that the room taken by the old images counts as free.
  // From this step on they are gone, even if a later step fails.
  if (int r = DeleteAllVFDFiles(stick)) return r;
  if (!CTzkHelpers::CheckForDiskSpace(stick.c_str())) return ResNoFreeSpace;

  const std::wstring work = Folder(m_localFolder, m_szTempUSBFormatFilesSubfolder);
  if (!MakeFolder(work) || MakeEmptyFolder(work) != ResOk) return ResFileFailed;
  // The cleared selection file gets a folder of its own because WriteFilesToVFD packs everything
  // it finds. The folder lies inside work but does not reach the stick: CopyAllVirtualFiles copies
  // only the root and numbered images by name.
  const std::wstring selectionFolder = Folder(work, L"TempVdFRDRI");
  if (!MakeFolder(selectionFolder)) return ResFileFailed;
  Selection cleared;
  ClearDiskSelectionInfo(cleared);
  if (int r = WriteDiskSelectionFile(Join(selectionFolder, CTzkObject::m_szVirtualSelectionFileName), cleared)) {
    return r;
  }
  if (int r = WriteFilesToVFD(selectionFolder, Join(work, CTzkObject::m_szVirtualDiskNameRoot))) return r;
  for (int n = 0; n < kImages; ++n) {
    VFDImage image;
    // Opening and closing with nothing added leaves an empty image. All twelve are made, so that
    // CheckForVFDFiles accepts the stick with all set as well.
    if (!image.OpenNewVFD(Join(work, ImageName(n)).c_str()) || !image.CloseVFD()) return ResFileFailed;
  }
  return CopyAllVirtualFiles(work, stick, true);
}

}  // namespace KyvSoftware
