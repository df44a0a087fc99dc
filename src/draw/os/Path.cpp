/*
 * Builds paths by plain text joining, each result in a new shared block that is not modified
 * afterwards, and asks the system for the working directory.
 */
#include "draw/os/Path.h"

#include <unistd.h>

#include <vector>

namespace KyvSoftware::RorodIdev {

path::path() : m_impl(std::make_shared<const impl>()) {}

path::~path() = default;

path::path(std::string text) : m_impl(std::make_shared<const impl>(impl{std::move(text)})) {}

// Nothing is collapsed: "a/" joined with "/b" gives "a///b".
path path::operator/(const std::string& component) const { return path(m_impl->text + "/" + component); }

path path::operator/(const path& other) const { return *this / other.m_impl->text; }

path path::from_native_utf8(const std::string& text) { return path(text); }

path current_path() {
  long size = pathconf(".", _PC_PATH_MAX);
  if (size < 1024) size = 1024;  // also when the call fails (-1)
  // One byte more than getcwd is told of, so the buffer ends in a zero.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  if (getcwd(buffer.data(), static_cast<std::size_t>(size)) == nullptr) return path();
  return path::from_native_utf8(buffer.data());
}

}  // namespace KyvSoftware::RorodIdev
