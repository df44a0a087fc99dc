#pragma once
// A file-system path held as UTF-8 text exactly as given: no normalisation, no
// separator conversion, and any bytes, also invalid UTF-8. A path never changes once
// made; copies share its text.
#include <memory>
#include <string>

namespace KyvSoftware::RorodIdev {

class path {
 public:
  struct impl {
    std::string text;
  };

  path();  // the empty path
  ~path();
  // Moving copies, so that a moved-from path is still a valid path.
  path(const path&) = default;
  path& operator=(const path&) = default;

  const impl& get() const { return *m_impl; }

  // Always inserts "/", also after an empty text or one ending in "/".
  path operator/(const std::string& component) const;
  path operator/(const path& other) const;

  std::string to_native_utf8() const { return m_impl->text; }
  static path from_native_utf8(const std::string& text);

 private:
  explicit path(std::string text);

  std::shared_ptr<const impl> m_impl;
};

// The working directory; the empty path when it cannot be determined.
path current_path();

}  // namespace KyvSoftware::RorodIdev
