#pragma once
// Writing a whole file so that a reader never finds half of it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace KyvSoftware::RorodIdev {

// Writes the bytes to a new file in the folder of path, flushes it to the disk and renames
// it over path: path then holds either its old content or all of the new. A symbolic link
// is followed to the file it names; an old file keeps its permissions. On failure the new
// file is removed, path is left as it was and the error gives the system's reason.
std::error_code WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace KyvSoftware::RorodIdev
