#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fundamentals/MeasurementText.h"

namespace measurement_text_test {

using namespace KyvSoftware;

TEST(ParseMeasurementText, ReadsNumbersFractionsAndUnits) {
  struct Case {
    std::wstring text;
    wchar_t separator;
    double value;
    signed char unit;
  };
  const std::vector<Case> cases = {
      {L"2,5 mm", L',', 2.5, 1},
      {L"1 1/2", L',', 1.5, -1},
      {L"3 /4", L',', 0.75, -1},
      {L"0/4", L',', 0.0, -1},
      {L"5/0", L',', 5.0, -1},
      {L"", L',', 0.0, -1},
      {L"1 1/2\"", L'.', 1.5, 0},
      {L"25.4mm", L'.', 25.4, 1},
      {L"2/3", L'.', 2.0 / 3.0, -1},
      {L"-1 1/2", L'.', -1.5, -1},
      {L"-3/4", L'.', -0.75, -1},
      {L"3\\4", L'.', 0.75, -1},
      {L"1 3\u00F74", L'.', 1.75, -1},
      {L"2 mm \"", L'.', 2.0, 0},  // the inch mark wins
      {L"  7.25", L'.', 7.25, -1},
      {L"abc", L'.', 0.0, -1},
      {L"12 1/2 mm", L',', 12.5, 1},
  };
  for (const Case& c : cases) {
    signed char unit = 42;
    EXPECT_DOUBLE_EQ(ParseMeasurementText(c.text.c_str(), unit, c.separator), c.value)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(unit, c.unit) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ParseMeasurementText, NullTextReadsAsEmpty) {
  signed char unit = 0;
  EXPECT_EQ(ParseMeasurementText(nullptr, unit, L'.'), 0.0);
  EXPECT_EQ(unit, -1);
}

TEST(ParseMeasurementText, ZeroSeparatorUsesTheEnvironmentLocale) {
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  signed char unit = 0;

  setenv("LC_ALL", "C", 1);
  EXPECT_DOUBLE_EQ(ParseMeasurementText(L"1.5 mm", unit, 0), 1.5);
  // A locale this machine lacks falls back to the classic one instead of throwing.
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_DOUBLE_EQ(ParseMeasurementText(L"1.5 mm", unit, 0), 1.5);

  if (saved) {
    setenv("LC_ALL", savedValue.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(ParseMeasurementTextAsMm, ConvertsInches) {
  EXPECT_DOUBLE_EQ(ParseMeasurementTextAsMm(L"1\"", true, L'.'), 25.4);
  EXPECT_DOUBLE_EQ(ParseMeasurementTextAsMm(L"10", true, L'.'), 10.0);
  EXPECT_DOUBLE_EQ(ParseMeasurementTextAsMm(L"10", false, L'.'), 254.0);
  EXPECT_DOUBLE_EQ(ParseMeasurementTextAsMm(L"10 mm", false, L'.'), 10.0);
  EXPECT_DOUBLE_EQ(ParseMeasurementTextAsMm(L"1/2\"", true, L','), 12.7);
}

}  // namespace measurement_text_test
