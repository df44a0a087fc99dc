// The build-time chart compiler, run as the build runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace thread_chart_compiler_test {

namespace {

namespace fs = std::filesystem;

struct Outcome {
  // Stays -1 when the command could not be started or did not exit normally, so such a run matches
  // neither the 0 nor the 1 the tests expect.
  int status = -1;
  std::string messages;  // standard error and output
};

class ThreadChartCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running side by side apart.
    m_dir = fs::temp_directory_path() / ("fyx_thread_charts_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Palette(const std::string& rows) {
    const fs::path path = m_dir / "chart.gpl";
    std::ofstream(path, std::ios::binary) << "GIMP Palette\nName: Test Chart 40\nColumns: 4\n#\n" << rows;
    return path;
  }

  fs::path Output() const { return m_dir / "chart.cpp"; }

  // Arguments after the palette and output paths; the shell sees each in single quotes.
  Outcome Run(const fs::path& palette, const std::vector<std::string>& args) const {
    // Single quotes keep a name with spaces, such as Test Chart 40, in one argument. An argument
    // that itself holds a single quote would end the quoting early.
    std::string command = std::string("'") + FYX_THREAD_CHART_COMPILER + "' '" + palette.string() + "' '" +
                          Output().string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    // popen passes on only standard output, so the error messages are sent there too.
    command += " 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[512];
    // The output is read to its end before the pipe is closed; otherwise a compiler with much to
    // say could block on a full pipe or be cut off.
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.messages.append(buffer, got);
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  std::string Generated() const {
    // A missing file gives empty text, which fails the searches in the tests.
    std::ifstream in(Output(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path m_dir;
};

// In order: the enumerator, the chart name that must equal the palette's Name line, the row count,
// the material index and a weight override. Code 0002 gets weight index 4; the rows without an
// override come out with 5.
const std::vector<std::string> kArgs{"IsacordPoly40", "Test Chart 40", "3", "7", "0002=4"};

TEST_F(ThreadChartCompiler, WritesEveryRowByteForByte) {
  const fs::path palette = Palette(
      "255 255 254\tWhite \t0001\n"
      "  0  10 200\tCr\xC3\xA8me \"A\"\t0002\n"
      "\n"
      "# missing: code 0003 (colour unknown)\n"
      "0 0 0\t\t0003\n");
  const Outcome outcome = Run(palette, kArgs);
  ASSERT_EQ(outcome.status, 0) << outcome.messages;
  const std::string source = Generated();
  // 255 255 254 becomes 0xFEFFFF, blue first, and the trailing space of the name is kept.
  EXPECT_NE(source.find("{\"0001\", \"White \", 7, 5, 0xFEFFFF, false},"), std::string::npos) << source;
  // Quotes and the bytes of the accented letter become three-digit octal escapes. Such an escape
  // ends after three digits, so \042A reads as a quote and an A, where hexadecimal \x22A would
  // swallow the A.
  EXPECT_NE(source.find("{\"0002\", \"Cr\\303\\250me \\042A\\042\", 7, 4, 0xC80A00, false},"), std::string::npos)
      << source;
  // The missing-colour comment marks the row after it, which sets the last field to true. The
  // blank line before that comment is skipped.
  EXPECT_NE(source.find("{\"0003\", \"\", 7, 5, 0x000000, true},"), std::string::npos) << source;
  EXPECT_NE(source.find("ThreadChartBuilder<EThreadRange::IsacordPoly40>::operator()() const"), std::string::npos);
}

TEST_F(ThreadChartCompiler, RefusesDoubtfulData) {
  struct Case {
    const char* rows;
    std::vector<std::string> args;
    const char* message;
  };
  // Must outlive the table below, which keeps only a pointer to its text.
  const std::string good2 = "1 2 3\tA\t0001\n4 5 6\tB\t0002\n";
  const Case cases[] = {
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\n", kArgs, "line 7: a row is R G B<TAB>name<TAB>code"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8\tC\t0003\n", kArgs, "line 7: a row needs three colour components"},
      {"1 2 3\tA\t0001\n4 5 256\tB\t0002\n7 8 9\tC\t0003\n", kArgs, "line 6: colour component is not a number"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0002\n", kArgs, "line 7: repeated code 0002"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t\n", kArgs, "line 7: empty code"},
      {"1 2 3\tA\xC3\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n", kArgs, "line 5: name is not UTF-8"},
      {good2.c_str(), kArgs, "2 rows, the chart has 3"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n# missing: code 0004\n0 0 0\tC\t0003\n", kArgs,
       "line 8: missing-colour comment names code 0004"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n# missing: code 0003\n0 0 1\tC\t0003\n", kArgs,
       "line 8: a row without known colour must read 0 0 0"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n# missing: code 0004\n", kArgs,
       "missing-colour comment at the end names no row"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n", {"IsacordPoly40", "Test Chart 40", "3", "7", "0009=4"},
       "no row has code 0009"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n", {"IsacordPoly40", "Other Chart", "3", "7"},
       "line 2: palette names another chart"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n", {"IsacordPoly40", "Test Chart 40", "3", "11"},
       "material index must be 0 to 10"},
      {"1 2 3\tA\t0001\n4 5 6\tB\t0002\n7 8 9\tC\t0003\n", {"IsacordPoly40", "Test Chart 40", "3", "7", "0001=9"},
       "weight override must read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears any earlier output, so the last check proves that this run wrote none.
    fs::remove(Output());
    const Outcome outcome = Run(Palette(c.rows), c.args);
    // Exactly 1, so a shell that cannot find the compiler, which exits with 127, does not pass for
    // a refusal.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
    EXPECT_FALSE(fs::exists(Output()));
  }
}

}  // namespace

}  // namespace thread_chart_compiler_test
