// The user defaults file as the application reads it at start: any bytes give the values
// they hold of ours (or none, with the reason kept), and what was read saves to a file
// that reads back as the same values.
//
// The defaults file is the application's (app/ui, over Qt's core and no window), built
// here from its sources.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ui/services/FileUserDefaults.h"

#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const FuzzSupport::ScratchFolder scratch("user-defaults");
  return scratch.path();
}

// The store reports a malformed file on standard error: once an input is plenty.
class Quiet {
 public:
  Quiet() : m_saved(::dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, 2);
      ::close(null);
    }
  }
  ~Quiet() {
    if (m_saved >= 0) {
      ::dup2(m_saved, 2);
      ::close(m_saved);
    }
  }

 private:
  int m_saved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path path = Folder() / "defaults.json";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const QString name = QString::fromStdString(path.string());
  const auto open = [&name] {
    const Quiet quiet;
    return std::make_unique<FileUserDefaults>(name);
  };
  const std::unique_ptr<FileUserDefaults> read = open();
  if (!read->ReadError().isEmpty() && !read->Keys().empty()) std::abort();
  if (!read->Synchronise()) std::abort();
  const std::unique_ptr<FileUserDefaults> again = open();
  if (!again->ReadError().isEmpty() || again->Keys() != read->Keys()) std::abort();
  for (const std::string& key : read->Keys())
    if (again->Get(key) != read->Get(key)) std::abort();
  return 0;
}
