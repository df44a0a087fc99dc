#pragma once
// A whole Zr4 file at record level: the 29-byte header ("%Zr4%", version 1.0, the
// development version, the writer's 16-byte originator), the "info" chunk, an optional
// hoop and background each behind a flag byte, and the "sbds" chunk.
#include <cstdint>
#include <memory>
#include <vector>

#include "zr4/io/DesignRecords.h"
#include "zr4/io/StreamArchiver.h"
#include "zr4/io/Zr4Streams.h"

namespace KyvSoftware::libZr4 {

inline constexpr char zr4MagicNumber[] = "%Zr4%";  // 5 bytes in the file, no terminator
inline constexpr std::uint32_t zr4DevelopmentVersion = 0x0A61734D;
// Written into every file; readers keep what they find and do not compare it.
extern const std::uint8_t zr4Originator[16];

class Zr4ReadWrite {
 public:
  // The fields hold the written constants until a read replaces them with the file's.
  Zr4ReadWrite();

  // 1, or the code of the error that stopped it; the stream then holds what was written
  // before.
  int Write(IStream& stream, const Info& info, const SubDesigns& designs,
            const Hoop* hoop = nullptr, const Background* background = nullptr);

  // 1, or the code of the error that stopped it; what was read before stays. A hoop or
  // background is handed over only when its out-pointer is given and the file holds one
  // that reads; without an out-pointer it is skipped. Chunks of newer versions are
  // dropped and leave the caller's record as it was.
  int Read(IStreamArchiver& archiver, Info& info, SubDesigns& designs, std::unique_ptr<Hoop>* hoop,
           std::unique_ptr<Background>* background);
  int Read(IStream& stream, Info& info, SubDesigns& designs, std::unique_ptr<Hoop>* hoop,
           std::unique_ptr<Background>* background);
  // The header and the information alone; the development version is not checked.
  int Read(IStream& stream, Info& info);

  std::uint16_t Version;
  std::uint16_t Subversion;
  std::uint32_t DevelopmentVersion;
  std::vector<std::uint8_t> Originator;
};

}  // namespace KyvSoftware::libZr4
