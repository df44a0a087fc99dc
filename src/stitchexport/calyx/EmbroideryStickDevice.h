#pragma once
// A USB embroidery stick of the Calyx machine: a removable volume whose top folder holds
// "VFD.bin" (the disk selection file and the memory designs) and the twelve embroidery
// floppies VFD00.bin to VFD11.bin, each a virtual floppy image. The device copies a
// stick's images into its own local folder and unpacks them into folders (image n into
// USBExtracted/VFD(n+1).bin/), packs such folders back into images and copies them to the
// stick, writes one floppy into its image, formats sticks, and reads and writes the disk
// selection file. Sticks are found only among the removable mounts of CTzkHelpers.
// Operations answer the result codes below (0 success) and stop at the first failure.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KyvSoftware {

class CEmbroideryStickDevice {
 public:
  using ProgressFunction = std::function<void(int)>;

  // Result codes.
  enum Result : int {
    ResOk = 0,
    ResEntryFailed = 1,     // writing an entry into an image, or an unpacked entry missing
    ResBadIndex = 2,        // also a stick path that is empty or no USB volume
    ResNoStick = 4,         // "VFD.bin" or the numbered images are missing
    ResManySticks = 5,
    ResFileFailed = 7,      // copying, deleting, opening or creating a file or image
    ResNoUSB = 8,
    ResNoLocalFolder = 9,
    ResNoStickPath = 10,
    ResNoFolder = 11,
    ResHasDisks = 13,       // also a floppy that already holds designs (WriteDisk)
    ResNotSelectionFile = 15,
    ResNoFreeSpace = 16,
    ResImageFull = 17,      // 17 + n for the numbered image n
  };

  // One floppy's line of the disk selection file.
  struct DiskSelectionInfo {
    std::wstring name;
    std::int32_t state = 255;  // only the low byte is stored; 255 an empty disk
  };
  using Selection = std::array<DiskSelectionInfo, 12>;

  static constexpr const wchar_t* m_szTempUSBSubfolder = L"USB";
  static constexpr const wchar_t* m_szTempUSBFilesSubfolder = L"USBExtracted";
  static constexpr const wchar_t* m_szTempUSBFormatFilesSubfolder = L"onedisktemp";
  // The text every disk selection file begins with.
  static constexpr std::size_t kEmbroideryFileIDLength = 73;
  static constexpr char m_szEmbroideryFileID[kEmbroideryFileIDLength + 1] =
      "Calyx embroidery stick - disk selection of twelve floppies, layout 1.00  ";
  static_assert(sizeof(m_szEmbroideryFileID) == kEmbroideryFileIDLength + 1);
  static constexpr std::size_t kSelectionFileSize = 4710;
  static constexpr std::size_t kNameSlotBytes = 24;

  // Makes a new local folder; without one the transfers answer 9. Neither callback is
  // owned; either may be null or empty.
  CEmbroideryStickDevice(ProgressFunction* stepProgress, ProgressFunction* addProgress);
  CEmbroideryStickDevice(const CEmbroideryStickDevice&) = delete;
  CEmbroideryStickDevice& operator=(const CEmbroideryStickDevice&) = delete;
  // Removes the local folder it made.
  virtual ~CEmbroideryStickDevice();

  // 0, or 11 when the folder does not exist (the local folder is then kept).
  int SetTempLocalFolder(const std::wstring& folder);
  const std::wstring& GetLocalFolder() const { return m_localFolder; }
  const std::wstring& GetStickPath() const { return m_stickPath; }

  int FindEmbroideryStick(bool all);
  int GetUSBDeviceDriversLetter(std::vector<std::wstring>& mounts);
  static int CheckForVFDFiles(const std::wstring& folder, bool all);
  static void GetUSBPath(const std::wstring& base, std::wstring& out);
  static void GetUSBExtractedPath(const std::wstring& base, std::wstring& out);
  // Removes everything inside the folder; a missing folder counts as empty.
  static int MakeEmptyFolder(const std::wstring& folder);

  // A given (non-empty) stick path replaces the stored one.
  int ReadFromUSBToLocalFolder(const wchar_t* stick);
  int WriteToUSBFromLocalFolder(const wchar_t* stick);
  // Copies "VFD.bin" and the numbered images there are. Copies land under temporary names
  // first and replace the old images only once all of them are there.
  int CopyAllVirtualFiles(const std::wstring& source, const std::wstring& target, bool count);
  int ReadAllFilesFromVFDs(const std::wstring& images, const std::wstring& target);
  // Every name of every folder is checked before anything is written; the new images
  // replace the old ones only once all of them are written.
  int WriteAllFilesToVFDs(const std::wstring& folders, const std::wstring& images);
  // Every name from the image must be a plain name; otherwise 7 and nothing written.
  // An image whose files together hold more than a floppy can is refused (7).
  int ReadFilesFromVFD(const std::wstring& image, const std::wstring& target);
  // A name the image cannot hold (not 8.3, or one that another takes once upper-cased)
  // is refused (1) before anything is written. The image is written beside the old one
  // and renamed over it only when whole: a refused pack leaves the old image as it was.
  int WriteFilesToVFD(const std::wstring& folder, const std::wstring& image);

  static int ReadDiskSelectionFile(const std::wstring& file, Selection& info);
  static int WriteDiskSelectionFile(const std::wstring& file, const Selection& info);
  static void ClearDiskSelectionInfo(Selection& info);
  // The selection file in an unpacked folder. Names come out of an image upper-cased
  // ("DISK_SEL.UZE"), so the name is matched without regard to case; the usual name
  // when there is none.
  static std::wstring FindSelectionFile(const std::wstring& folder);

  // Packs the floppy folder into image index of the stick and names it in the selection.
  // Without overwrite a floppy that already holds designs (".DZE" files) is refused (13).
  int WriteDisk(const std::wstring& folder, unsigned index, const std::wstring& name, char state,
                bool overwrite);
  int FormatUSBStick(const std::wstring& stick, bool force);
  // 7 only when access is denied; a missing image is no failure.
  static int DeleteAllVFDFiles(const std::wstring& stick);

 private:
  void AddProgress(int count);
  void StepProgress(int count);

  ProgressFunction* m_pStepProgress = nullptr;
  ProgressFunction* m_pAddProgress = nullptr;
  std::wstring m_localFolder;  // ends with "/"
  std::wstring m_stickPath;
  std::wstring m_madeFolder;  // the folder the constructor made, removed at the end
};

// A new folder below the application's temporary folder, named by a UUID, ending "/".
bool GetTempPathDirectory(std::wstring& path);
// count characters, one per byte (its unsigned value).
void DataToString(std::wstring& out, const std::uint8_t* bytes, std::size_t count);

}  // namespace KyvSoftware
