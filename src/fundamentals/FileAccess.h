#pragma once
// Opening files by wide paths (UTF-16 units, or whole code points) through the C library.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KyvSoftware {

// True when the file can be opened for reading; nothing is left open and a FIFO is not
// waited on.
bool waccess_read(const wchar_t* path);

// fopen of the UTF-8 forms of path and mode; null on failure. The caller closes the file.
std::FILE* wfopen(const wchar_t* path, const wchar_t* mode);

// Writes the bytes to a new file beside path and renames it over path, so that a failed
// write leaves any old file whole. A symbolic link is followed to the file it names; an
// old file keeps its permissions. False, and nothing left behind, when the new file cannot
// be made, written or renamed.
bool ReplaceFileContents(const wchar_t* path, const void* data, std::size_t size);

enum class ERegularFileRead { Read, SystemError, NotRegular, TooLarge };

// Reads the whole of a regular file of at most limit bytes into bytes, never more even when
// the file grows while read; a FIFO or device is not waited on. After SystemError, errno
// tells why.
ERegularFileRead ReadRegularFile(const std::string& path, std::uint64_t limit, std::vector<unsigned char>& bytes);

}  // namespace KyvSoftware
