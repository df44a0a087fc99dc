/*
 * Instantiates both stream templates over IStream once, matching the header's extern declarations.
 */
#include "zr4/io/Zr4Streams.h"

#include "fundamentals/ArchiverStreamsImpl.h"

namespace KyvSoftware::Archivers {
template class MemStreamReadFromBuf<libZr4::IStream>;
template class FileStreamRW<libZr4::IStream>;
}  // namespace KyvSoftware::Archivers
