/*
 * Builds the inputs of the thumbnailer's tests, runs programs on them and reads back what they
 * wrote. A test normally makes a TemporaryFolder first, writes drawings or plain bytes into it,
 * and passes paths inside it to a child process. Start launches the child with its output going to
 * a log file, and Wait collects the exit status and then reads that log; RunProgram does both in
 * turn. A resulting PNG goes through DecodedPng, and ClearBands measures the empty margins of the
 * decoded picture.
 */
#pragma once
// Drawing files, temporary folders, child processes and PNG reading for the thumbnailer's
// tests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

// Handed to posix_spawn so that a child gets this process's environment.
extern char** environ;

namespace ThumbnailerTest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using KyvSoftware::CommonTypes::PointF;

// Owns one folder on disk from construction to destruction. Copying is deleted because the first
// copy destroyed would remove the folder under the other. Declare it before whatever uses its
// paths.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "fyx-thumbnailer-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern has to be a writable string and holds the
    // real name only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    m_path = pattern;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing, which a
    // destructor must not do.
    fs::remove_all(m_path, ignored);
  }
  // Gives a string, ready for argument lists and streams. The name may hold slashes, as in
  // "mime/globs2".
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }
  const fs::path& path() const { return m_path; }
  // The names of everything in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; tests compare this list with ==, so it must be
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path m_path;
};

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and a
  // child started next reads the full content.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives empty bytes, just as an empty file does.
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A drawing file of the given filled rectangles (x, y, width, height), in document units.
inline Bytes DrawingFile(const std::vector<KyvSoftware::CommonTypes::RectF>& rectangles) {
  using namespace KyvSoftware::RorodIdev;
  CRoot root;
  for (const auto& r : rectangles) {
    std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
    // The first point is repeated to close the outline: {0, 0, 10, 10} gives (0,0), (10,0),
    // (10,10), (0,10), (0,0).
    const PointF points[5] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height},
                              {r.x, r.y + r.height}, {r.x, r.y}};
    const int corners[5] = {1, 1, 1, 1, 1};
    path->AddCurve(points, corners, 5);
    path->GetFill().m_type = FillSolid;
    path->GetLine().m_width = 0;
    root.ChildAdd(path);
  }
  SaveLXFFSource source;
  // Only a pointer is stored, so root has to outlive the save.
  source.root = &root;
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  // A true result from the save means failure.
  if (SaveLXFFV1(stream, source)) throw std::runtime_error("the drawing file was not written");
  return stream.Bytes();
}

// Null when the bytes are no picture.
inline std::unique_ptr<KyvSoftware::Graphics::CColourMap32bit> DecodedPng(const Bytes& bytes) {
  namespace G = KyvSoftware::Graphics;
  G::DIB_ARGB dib;
  if (!G::MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), static_cast<unsigned>(bytes.size()), dib))
    return nullptr;
  return G::Cm32FromDIB(std::move(dib));
}

struct Bands {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// The widths of the fully transparent bands along each edge.
inline Bands ClearBands(const KyvSoftware::Graphics::CColourMap32bit& map) {
  const auto size = map.GetSize();
  const auto painted = [&](int x, int y) {
    // The top byte is alpha. A pixel counts as painted at any alpha above 0, so faint antialiased
    // edges end a band.
    return (map.GetData()[static_cast<std::size_t>(y) * size.width + x] >> 24) != 0;
  };
  const auto rowClear = [&](int y) {
    for (int x = 0; x < size.width; ++x)
      if (painted(x, y)) return false;
    return true;
  };
  const auto columnClear = [&](int x) {
    for (int y = 0; y < size.height; ++y)
      if (painted(x, y)) return false;
    return true;
  };
  // The size bounds stop the loops on a blank picture, where opposite bands then both span it: a
  // blank 200 x 200 map gives 200 four times.
  Bands b;
  while (b.top < size.height && rowClear(b.top)) ++b.top;
  while (b.bottom < size.height && rowClear(size.height - 1 - b.bottom)) ++b.bottom;
  while (b.left < size.width && columnClear(b.left)) ++b.left;
  while (b.right < size.width && columnClear(size.width - 1 - b.right)) ++b.right;
  return b;
}

// A started process and the log it writes. Pass it to Wait once, since waiting reaps the process.
struct Child {
  pid_t pid = -1;
  std::string errorFile;
};

// Starts program with arguments, standard output and error going to errorFile.
inline Child Start(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& errorFile) {
  std::vector<char*> argv;
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // argv points into the strings of all, so all must be complete first; adding to it later could
  // move them.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncation lets successive runs reuse one log name, but children running together need
  // separate logs.
  posix_spawn_file_actions_addopen(&actions, 1, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the opening of descriptor 1. Both descriptors then share one file offset, so
  // neither stream overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Child child;
  child.errorFile = errorFile;
  // The program is taken as a path, not searched for, and the error comes back as the result
  // rather than in errno.
  const int failed = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program);
  return child;
}

struct Finished {
  int status = -1;  // the exit status; -1 when killed
  std::string output;  // standard output and error together
};

inline Finished Wait(const Child& child) {
  int raw = 0;
  // A signal can interrupt the wait before the child ends; only that case is retried.
  while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  Finished done;
  done.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Read after the child has ended, so its output is complete.
  const Bytes output = ReadFile(child.errorFile);
  done.output.assign(output.begin(), output.end());
  return done;
}

inline Finished RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& errorFile) {
  return Wait(Start(program, arguments, errorFile));
}

}  // namespace ThumbnailerTest
