#pragma once
// Opening files by wide paths (UTF-16 units, or whole code points) through the C library.
#include <cstdio>

namespace KyvSoftware {

// True when the file can be opened for reading; nothing is left open and a FIFO is not
// waited on.
bool waccess_read(const wchar_t* path);

// fopen of the UTF-8 forms of path and mode; null on failure. The caller closes the file.
std::FILE* wfopen(const wchar_t* path, const wchar_t* mode);

}  // namespace KyvSoftware
