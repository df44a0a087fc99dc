#pragma once
// One virtual floppy image file (a FAT12 volume on a raw track image) reached by image
// paths: a backslash-separated path from the root ("\DIR01\DES01_01.DZE"), shorter than
// 100 characters, each component an 8.3 name of A-Z, 0-9, "-", "." and "_" (lower case
// is upper-cased). Files are copied between the image and wide local paths.
// Nothing throws; failures add bits to an error word that GetLastError answers and clears.
#include <array>
#include <cstdint>
#include <string>

#include "stitchexport/calyx/fat12/Fat12Volume.h"

namespace KyvSoftware {

// One listed entry of an image directory.
struct tFILEENTRY {
  wchar_t name[9] = {};
  wchar_t extension[4] = {};  // empty when the entry has none
  std::uint8_t attribute = 0;  // 0x10 marks a directory
  std::uint32_t size = 0;
};

class VFDImage {
 public:
  // Bits of the error word.
  enum Error : std::uint32_t {
    ErrNoSpace = 0x00000004,
    ErrNotFound = 0x00000010,  // GetFile: the directory or the file
    ErrNotOpen = 0x00000020,
    ErrAlreadyOpen = 0x00000040,
    ErrMissingArgument = 0x00000080,
    ErrBadPath = 0x00000100,
    ErrBadName = 0x00000200,
    ErrVolume = 0x80000000,  // the volume's status comes with GetLastError
  };

  static constexpr std::size_t kLongestPath = 99;
  static constexpr std::size_t kLongestComponent = 12;

  VFDImage() = default;
  VFDImage(const VFDImage&) = delete;
  VFDImage& operator=(const VFDImage&) = delete;
  // Closes an open image.
  virtual ~VFDImage();

  // Creates (or replaces) and formats a new image and keeps it open.
  bool OpenNewVFD(const wchar_t* imagePath);
  bool OpenVFD(const wchar_t* imagePath);
  bool CloseVFD();
  // A failure once the image's entry exists deletes that entry and its clusters again.
  bool PutFile(const wchar_t* localPath, const wchar_t* imagePath, bool replace);
  // A failed copy leaves no local file.
  bool GetFile(const wchar_t* imagePath, const wchar_t* localPath, bool unused);
  // A file that is not there counts as deleted.
  bool DelFile(const wchar_t* imagePath);
  bool MakeDir(const wchar_t* imagePath);
  bool DelDir(const wchar_t* imagePath);
  bool SetCurrentDir(const wchar_t* imageDirectory);
  // name receives at most 12 characters and a terminator, directory at most 99.
  bool SplitNameAndPath(const wchar_t* imagePath, wchar_t* name, wchar_t* directory);
  // False, with nothing added, when the listing is exhausted.
  bool FindFirstDirEntry(const wchar_t* imageDirectory, tFILEENTRY* entry);
  bool FindNextDirEntry(tFILEENTRY* entry);
  // 0xFFFFFFFF on failure; 0 (with ErrNoSpace) when full.
  std::uint32_t DrvSpace();
  // Answers the error word and clears it; fills error (when given) with the volume's and
  // the track image's words and clears those.
  std::uint32_t GetLastError(tERROR* error);
  // Upper-cases the name (up to 13 characters) in place and checks its characters and
  // that it is an 8.3 name.
  bool CheckName(wchar_t* name);

  bool IsOpen() const { return m_open != 0; }
  // The first cluster of the directory the volume is in (0 for the root).
  std::uint16_t CurrentDirCluster() const { return m_fat.CurrentDirCluster(); }

 private:
  bool Ready(bool pathsGiven);
  // No image open yet and a path given.
  bool CanOpen(const wchar_t* imagePath);
  void Add(std::uint32_t bits) { m_error |= bits; }
  // Splits and enters the directory; the name (narrowed) comes back.
  bool EnterDirectoryOf(const wchar_t* imagePath, std::string& name);
  // Enters the folder of the path and applies the volume operation to the last name.
  template <class Operation>
  bool OnEntry(const wchar_t* imagePath, Operation operation);
  static std::string Narrow(const wchar_t* text);

  HL_FAT12 m_fat;
  std::uint8_t m_open = 0;
  wchar_t m_name[kLongestComponent + 1] = {};
  wchar_t m_directory[kLongestPath + 1] = {};
  std::array<std::uint8_t, 512> m_sector{};
  std::uint32_t m_error = 0;
};

}  // namespace KyvSoftware
