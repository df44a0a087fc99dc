/*
 * Checks trace output by capturing stderr. Plain text must come out unchanged, a missing final
 * newline is added, and formatted output is cut to a buffer sized from the format's length.
 */
#include <gtest/gtest.h>

#include <string>

#include "fundamentals/Trace.h"

namespace trace_test {

using namespace KyvSoftware::Debugging;

TEST(Trace, TextIsNeverReadAsAFormat) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"100%s %n %d %%", "100%s %n %d %%\n"},
      {"ends with newline\n", "ends with newline\n"},
      {"", "\n"},
      {nullptr, "(null)\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    TraceAlways0(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << (c.text ? c.text : "null");
  }
}

TEST(Trace, FormatsFourValues) {
  testing::internal::CaptureStderr();
  // The format uses two of the four values, and the trailing zeros only fill the remaining
  // parameters.
  TraceAlways("CustomSaveInformation.%s <= %g\n", "scale", 1.5f, 0, 0);
  TraceAlways("%d-%d-%d-%d", 1, -2, 3, 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CustomSaveInformation.scale <= 1.5\n1--2-3-4\n");
}

TEST(Trace, LongOutputIsCutToTheBuffer) {
  // A 10-character format gets a 2 * 10 + 16385 byte buffer, of which snprintf may use
  // all but one, leaving 16403 characters.
  const std::string longText(20000, 'x');
  testing::internal::CaptureStderr();
  TraceAlways("%s%d%d%d..", longText.c_str(), 1, 2, 3);
  const std::string out = testing::internal::GetCapturedStderr();
  // The extra character is the newline, which is added after the cut.
  ASSERT_EQ(out.size(), 16403u + 1);
  EXPECT_EQ(out, std::string(16403, 'x') + "\n");

  testing::internal::CaptureStderr();
  // 16395 characters plus "123.." make 16400, below the limit of 16403, so nothing is cut.
  TraceAlways("%s%d%d%d..", longText.c_str() + 20000 - 16395, 1, 2, 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(16395, 'x') + "123..\n");
}

}  // namespace trace_test
