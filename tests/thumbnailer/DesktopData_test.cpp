// The drawing type, the thumbnailer entry and the application entry, as the system's
// MIME database tool and a file manager read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ThumbnailerTestSupport.h"

namespace desktop_data_test {

using namespace ThumbnailerTest;

namespace {

const std::string kData = FYX_THUMBNAILER_DATA_DIR;
const std::string kType = "application/x-org.corvian-fyx.drawing";

std::string Text(const std::string& path) {
  const Bytes bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives the first of three fixed folders that holds an executable tool, without looking at PATH.
// An empty string means none has it, so the caller must check before running the result.
std::string UpdateMimeDatabase() {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/update-mime-database";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace

TEST(DesktopData, TheMimeDatabaseToolAcceptsTheDrawingType) {
  const std::string tool = UpdateMimeDatabase();
  ASSERT_FALSE(tool.empty()) << "update-mime-database (shared-mime-info) is not installed";
  TemporaryFolder data;  // an XDG data folder of our own
  // The tool reads packages/ inside the folder it is given and writes its results beside it, so
  // the copy has to be in place before the run.
  fs::create_directories(data.path() / "mime" / "packages");
  fs::copy_file(kData + "/org.corvian.fyx.xml", data.path() / "mime" / "packages" / "org.corvian.fyx.xml");

  const Finished done = RunProgram(tool, {"-V", (data.path() / "mime").string()}, data / "log");
  ASSERT_EQ(done.status, 0) << done.output;
  // The first letter is left out so that "Warning" and "warning" both match; the same goes for
  // "rror" below.
  EXPECT_FALSE(Contains(done.output, "arning")) << done.output;
  EXPECT_FALSE(Contains(done.output, "rror")) << done.output;

  const std::string globs = Text(data / "mime/globs2");
  // A globs2 line is weight:type:pattern. The needle starts at the colon, so the weight stays
  // open, and its newline keeps a longer pattern from matching.
  EXPECT_TRUE(Contains(globs, ":" + kType + ":*.fyx\n")) << globs;
  EXPECT_TRUE(Contains(globs, ":" + kType + ":*.lxff\n")) << globs;

  // The binary magic file: a section per type, then ">offset=" and the value with its
  // length as two big-endian bytes.
  const std::string magic = Text(data / "mime/magic");
  // The length 12 is given because the header holds a null byte; without it the string would end
  // after "MIME-Magic".
  ASSERT_EQ(magic.rfind(std::string("MIME-Magic\0\n", 12), 0), 0u);
  const std::string section = "[60:" + kType + "]\n";
  const std::size_t at = magic.find(section);
  ASSERT_NE(at, std::string::npos);
  // The 14 bytes are ">0=" (3), the length 9 as two bytes, and the 9 bytes of the value. The
  // length is passed here too because of the null byte.
  EXPECT_EQ(magic.compare(at + section.size(), 14, std::string(">0=\0\x09%LXFF-v1%", 14)), 0);

  // The files the drawing document writer makes carry that magic.
  const Bytes drawing = DrawingFile({{0, 0, 10, 10}});
  EXPECT_EQ(std::string(drawing.begin(), drawing.begin() + 9), "%LXFF-v1%");

  EXPECT_TRUE(Contains(Text(data / "mime/types"), kType + "\n"));
  EXPECT_TRUE(fs::exists(data / "mime/mime.cache"));
}

TEST(DesktopData, TheEntriesNameTheTypeAndTheInstalledCommands) {
  const std::string xml = Text(kData + "/org.corvian.fyx.xml");
  EXPECT_TRUE(Contains(xml, "type=\"" + kType + "\""));
  EXPECT_TRUE(Contains(xml, "<comment>CORVIAN+ FYX drawing</comment>"));

  const std::string thumbnailer = Text(kData + "/org.corvian.fyx.thumbnailer.in");
  EXPECT_EQ(thumbnailer.rfind("[Thumbnailer Entry]\n", 0), 0u);
  // The needles begin and end with a newline to match whole lines; without the first one, "Exec="
  // would also be found inside "TryExec=". @BINDIR@ is still a placeholder, since the templates
  // themselves are read.
  EXPECT_TRUE(Contains(thumbnailer, "\nTryExec=@BINDIR@/fyx-thumbnailer\n"));
  // Size, input, output: the same order in which the command's own tests pass their arguments.
  EXPECT_TRUE(Contains(thumbnailer, "\nExec=\"@BINDIR@/fyx-thumbnailer\" -s %s %i %o\n"));
  EXPECT_TRUE(Contains(thumbnailer, "\nMimeType=" + kType + ";\n"));

  const std::string application = Text(kData + "/org.corvian.fyx.desktop.in");
  EXPECT_EQ(application.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_TRUE(Contains(application, "\nExec=\"@BINDIR@/fyx\" %F\n"));
  EXPECT_TRUE(Contains(application, "\nMimeType=" + kType + ";\n"));
}

}  // namespace desktop_data_test
