/*
 * Checks how typed lengths become numbers and how numbers become text, in millimetres or in
 * inches. The formatter tests build a formatter from a type number, and most set its range through
 * Limited and read entries through Parse, which keeps the result, value and error text together.
 * Later tests cover the functions that write value texts and tooltips, the filler for printf-like
 * texts, and a tooltip object that follows two dictionaries. The decimal point comes from a
 * process-wide provider, so a test that replaces it must clear it again.
 */
#include "core/MeasurementFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/MeasurementEditTooltip.h"
#include "core/MeasurementStrings.h"
#include "core/MmToInchTransformer.h"
#include "core/UserDecimalPoint.h"

namespace measurement_formatter_test {

namespace {

// A field's formatter with its limits in millimetres, as the bindings set them: through
// the field's transformer for inch types.
NSNumberFormatterWithInchConversion& Limited(NSNumberFormatterWithInchConversion& formatter, float minimumMm,
                                             float maximumMm) {
  // The formatter keeps its limits in its own unit. For an inch type 2 mm is stored as 2 / 25.4,
  // about 0.0787, and 200 mm as about 7.874.
  const float unit = MmFormatterType::IsInches(formatter.type()) ? 25.4f : 1.0f;
  formatter.setMinimum(minimumMm / unit);
  formatter.setMaximum(maximumMm / unit);
  return formatter;
}

// The value starts at -1, which lies outside the positive ranges used here, so a test can tell
// that a refused entry left the caller's variable alone.
struct Read {
  bool ok = false;
  double value = -1;
  std::string error;
};

// The error pointer is always passed, so the message can be checked together with the result.
Read Parse(const NSNumberFormatterWithInchConversion& formatter, const std::string& text) {
  Read read;
  read.ok = formatter.getObjectValue(read.value, text, &read.error);
  return read;
}

// Replaces the process-wide decimal point for one scope. The destructor sets an empty provider and
// does not bring back an earlier one, so two of these must not be nested.
class ScopedDecimalPoint {
 public:
  explicit ScopedDecimalPoint(wchar_t point) {
    Runtime::SetUserDecimalPointProvider([point] { return point; });
  }
  ~ScopedDecimalPoint() { Runtime::SetUserDecimalPointProvider({}); }
};

TEST(MeasurementFormatterTest, EntriesNearALimitSnapToItOthersAreRefusedWithTheRange) {
  NSNumberFormatterWithInchConversion formatter(1);
  Limited(formatter, 2, 200);
  // 1.97 and 200.04 lie just outside the range and become the limit itself, which is why they can
  // be compared exactly. 1.9, further down, is too far away and is refused.
  EXPECT_EQ(Parse(formatter, "1.97").value, 2.0);
  EXPECT_EQ(Parse(formatter, "200.04").value, 200.0);
  EXPECT_EQ(Parse(formatter, "12.34").value, 12.34);
  // A unit written in the entry overrides the field's own: 0.5 * 25.4 = 12.7 mm. The tolerance
  // covers rounding in the conversion.
  EXPECT_NEAR(Parse(formatter, "0.5\"").value, 12.7, 1e-12);
  // A whole number followed by a fraction is added up: 2 + 1/2.
  EXPECT_EQ(Parse(formatter, "2 1/2 mm").value, 2.5);

  const Read refused = Parse(formatter, "1.9");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, -1);
  // The first check ties the message to the shared function, the second fixes its wording, so a
  // change inside that function still shows.
  EXPECT_EQ(refused.error, KyvGetMeasurementStringError("1.9", 1, 2.0f, 200.0f));
  EXPECT_EQ(refused.error, "\u201C1.9\u201D is not a length from 2 mm to 200 mm.");
  // A text that is no number reads 0, and 0 is outside.
  EXPECT_FALSE(Parse(formatter, "wide").ok);
}

TEST(MeasurementFormatterTest, InchFieldReadsMillimetresAndShowsThreeDecimals) {
  NSNumberFormatterWithInchConversion formatter(3);
  Limited(formatter, 2, 200);
  const Read read = Parse(formatter, "28mm");
  ASSERT_TRUE(read.ok);
  // 28 / 25.4 = 1.10236 inches.
  EXPECT_NEAR(read.value, 1.10236, 1e-5);
  // Stored through the field's transformer: 28.0 mm.
  EXPECT_EQ(MmToInchTransformer_Hi().ReverseTransform(Runtime::Value(read.value)), Runtime::Value(28.0));
  EXPECT_EQ(formatter.stringForObjectValue(28.0 / 25.4), "1.102 \"");
  // A bare number is inches here.
  EXPECT_EQ(Parse(formatter, "1").value, 1.0);
  // 10 inches are 254 mm, above the limit of 200 mm. The message gives the range in the field's
  // unit, rounded to three decimals.
  const Read refused = Parse(formatter, "10\"");
  EXPECT_EQ(refused.error, "\u201C10\"\u201D is not a length from 0.079\" to 7.874\".");
}

TEST(MeasurementFormatterTest, EmptyEntryIsZeroWithinTheLimitsElseTheDefaultForNull) {
  NSNumberFormatterWithInchConversion formatter(1);
  Limited(formatter, -1000, 1000);
  // An empty entry reads as 0, which lies within -1000 to 1000.
  EXPECT_EQ(Parse(formatter, "").value, 0.0);

  NSNumberFormatterWithInchConversion positive(2);
  Limited(positive, 2, 200);
  // Here 0 is below the minimum and no default has been set yet, so the empty entry is refused.
  EXPECT_FALSE(Parse(positive, "").ok);
  // The default is given in millimetres even for an inch field, so 25.4 comes back as 1 inch.
  positive.setDefaultValueForNullMm(25.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(Parse(positive, "").value), 1.0f);
  // Only an empty entry takes the default.
  EXPECT_FALSE(Parse(positive, "0").ok);
}

TEST(MeasurementFormatterTest, InfiniteLengthIsNotUnderstood) {
  NSNumberFormatterWithInchConversion formatter(2);
  Limited(formatter, 2, 200);
  // 1e308 still fits a double, but as inches it is 2.54e309 mm, which overflows to infinity. The
  // message is then the general one without a range.
  const Read read = Parse(formatter, "1e308");
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error, "Could not understand the string '1e308'");
}

TEST(MeasurementFormatterTest, ShowsAtMostTheTypesDecimalsHalvesToEven) {
  struct Case {
    std::int32_t type;
    double value;
    const char* shown;
  };
  // 12.5, 13.5, 0.125, 0.0625 and -12.25 are exact in binary and so true halves, which go to the
  // even digit: 12, 14, 0.12, 0.062 and -12.2. The double nearest 0.05 lies slightly above it and
  // goes up to 0.1. Trailing zeros are dropped, and -0.04 loses its minus sign when it rounds to
  // 0.
  const Case cases[] = {
      {0, 12.5, "12 mm"},   {0, 13.5, "14 mm"},   {1, 2.0, "2 mm"},     {1, 12.34, "12.3 mm"},
      {1, 0.05, "0.1 mm"},  {2, 0.125, "0.12 \""}, {2, 1.0, "1 \""},     {3, 0.0625, "0.062 \""},
      {1, -5.0, "-5 mm"},   {1, -0.04, "0 mm"},   {1, -12.25, "-12.2 mm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NSNumberFormatterWithInchConversion(c.type).stringForObjectValue(c.value), c.shown)
        << c.type << " " << c.value;
  }
  // A value that is not a number gives an empty text, without even the unit.
  EXPECT_EQ(NSNumberFormatterWithInchConversion(1).stringForObjectValue(std::nan("")), "");
}

TEST(MeasurementFormatterTest, UsesTheUsersDecimalPointBothWays) {
  const ScopedDecimalPoint comma(L',');
  NSNumberFormatterWithInchConversion formatter(1);
  Limited(formatter, 0, 100);
  EXPECT_EQ(NSNumberFormatterWithInchConversion::getDecimalPoint(), L',');
  EXPECT_EQ(formatter.stringForObjectValue(12.5), "12,5 mm");
  // A full stop is still read while the comma is in force, so both spellings give 12.5.
  EXPECT_EQ(Parse(formatter, "12,5").value, 12.5);
  EXPECT_EQ(Parse(formatter, "12.5").value, 12.5);
  // The formatter's own output, unit included, must be readable again.
  EXPECT_EQ(Parse(formatter, formatter.stringForObjectValue(99.9)).value, 99.9);
}

TEST(UserDecimalPointTest, OnlyASingleCharacterSeparatorIsTaken) {
  // This holds only while no provider is set, so it also notices a test that left one behind.
  EXPECT_EQ(Runtime::UserDecimalPoint(), L'.');
  EXPECT_EQ(Runtime::DecimalPointFromSeparator(u","), L',');
  EXPECT_EQ(Runtime::DecimalPointFromSeparator(u"\u066B"), L'\u066B');
  EXPECT_EQ(Runtime::DecimalPointFromSeparator(u""), L'.');
  EXPECT_EQ(Runtime::DecimalPointFromSeparator(u".."), L'.');
  EXPECT_EQ(Runtime::DecimalPointText(L'\u066B'), "\u066B");
}

TEST(MeasurementStringsTest, TooltipRepeatsTheValueInTheOtherUnitThenTheLimits) {
  // The limit texts are handed both units, 2.0 and 0.079, but the text for a millimetre type shows
  // just the first.
  EXPECT_EQ(KyvMeasurementGetTooltipString(25.4f, 1, 2.0f, 200.0f),
            FormatTableText(KyvMeasurementEditHelperString("InchValue"), {1.0}) + "\n" +
                FormatTableText(KyvMeasurementEditHelperString("TipMinimumMm"), {2.0, 0.079}) + "\n" +
                FormatTableText(KyvMeasurementEditHelperString("TipMaximumMm"), {200.0, 7.874}));
  EXPECT_EQ(KyvMeasurementGetTooltipString(25.4f, 1, 2.0f, 200.0f), "1\"\nMinimum: 2 mm\nMaximum: 200 mm");
  // For an inch type the units swap: the value is repeated in millimetres and the limits are in
  // inches. The arguments stay in millimetres.
  EXPECT_EQ(KyvMeasurementGetTooltipString(28.0f, 3, 2.0f, 200.0f), "28 mm\nMinimum: 0.079\"\nMaximum: 7.874\"");
  // Type 0 works in whole millimetres, and the inches follow the rounded value: 12 / 25.4 = 0.47,
  // where 12.34 would give 0.49. The flags are added to the type number as extra bits.
  EXPECT_EQ(KyvMeasurementGetTooltipString(12.34f, 0 | MmFormatterType::kTooltipWithoutMinimum, 0, 50),
            "0.47\"\nMaximum: 50 mm");
  EXPECT_EQ(KyvMeasurementGetTooltipString(1, 2 | MmFormatterType::kTooltipWithoutMinimum |
                                                  MmFormatterType::kTooltipWithoutMaximum, 0, 50),
            "1 mm");
}

TEST(MeasurementStringsTest, ValueTextsInOneOrBothUnits) {
  EXPECT_EQ(KyvMeasurementGetValueString(12.34f, 1, false), "12.3 mm");
  EXPECT_EQ(KyvMeasurementGetValueString(12.34f, 0, false), "12 mm");
  // The inches of the length itself, not of its whole millimetres.
  EXPECT_EQ(KyvMeasurementGetValueString(25.4f, 2, false), "1\"");
  EXPECT_EQ(KyvMeasurementGetValueString(28.0f, 1, true), "28 mm (1.102\")");
  // The same argument order, placed by position.
  EXPECT_EQ(KyvMeasurementGetValueString(28.0f, 3, true), "1.102\" (28 mm)");
}

TEST(MeasurementStringsTest, ValueFromStringUsesTheTypesUnitAndTheWidestLimits) {
  float value = 0;
  EXPECT_TRUE(KyvGetMeasurementValueFromString("2\"", 0, value));
  EXPECT_FLOAT_EQ(value, 50.8f);
  // The result is in the type's unit, 50.8 / 25.4 = 2 inches, and the extra bit does not disturb
  // the type.
  EXPECT_TRUE(KyvGetMeasurementValueFromString("50.8mm", 2 | 0x100, value));
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_TRUE(KyvGetMeasurementValueFromString("-7", 1, value));
  EXPECT_FLOAT_EQ(value, -7.0f);
  // 1e300 inches are far beyond a float. The 3 shows that a failed read leaves the variable as it
  // was.
  value = 3;
  EXPECT_FALSE(KyvGetMeasurementValueFromString("1e300\"", 1, value));
  EXPECT_EQ(value, 3.0f);
}

TEST(FormatTableTextTest, FillsKnownConversionsAndLeavesTheRestAsWritten) {
  EXPECT_EQ(FormatTableText("%2$@ then %1$@", {std::string("a"), std::string("b")}), "b then a");
  // 12.25 is an exact half and goes to the even digit, 12.2, and %% gives a single percent sign.
  EXPECT_EQ(FormatTableText("%.1f%% of %s", {12.25, std::string("x")}), "12.2% of x");
  EXPECT_EQ(FormatTableText("%g %g", {1e20, 0.1}), "1e+20 0.1");
  // Missing or mismatched arguments never read beyond what was given.
  EXPECT_EQ(FormatTableText("%@ %@ %d %n", {std::string("one")}), "one %@ %d %n");
  // There is no ninth argument, so %9$g stays as written and uses nothing up. The next conversion,
  // %f, takes the first argument and shows it as text.
  EXPECT_EQ(FormatTableText("%9$g|%f|%@", {std::string("t"), 2.5}), "%9$g|t|2.5");
  EXPECT_EQ(FormatTableText("100%", {}), "100%");
}

TEST(MeasurementEditTooltipTest, AnnouncesItsTextWhenTheValueOrALimitChanges) {
  Runtime::ValueDictionary value({{"width", Runtime::Value(25.4)}});
  Runtime::ValueDictionary limits({{"minValue", Runtime::Value(2.0)}, {"maxValue", Runtime::Value(200.0)}});
  KyvMeasurementEditTooltip tooltip(value, "width", limits, "minValue", "maxValue", false, true, 1);
  std::vector<std::string> seen;
  // The observer reads the text back during the announcement, so the new text must already be in
  // place by then.
  tooltip.DidChange().AddObserver([&](const std::string& key) {
    seen.push_back(key + ": " + *Runtime::TextOf(tooltip.ValueForKey(key)));
  });
  EXPECT_EQ(tooltip.tooltip(), "1\"\nMinimum: 2 mm\nMaximum: 200 mm");
  value.SetValueForKey("width", Runtime::Value(50.8));
  limits.SetValueForKey("maxValue", Runtime::Value(100.0));
  // The tooltip was not given the keys other and height, so these two changes must stay silent and
  // exactly two events remain.
  limits.SetValueForKey("other", Runtime::Value(1.0));
  value.SetValueForKey("height", Runtime::Value(1.0));
  EXPECT_EQ(seen, (std::vector<std::string>{"tooltip: 2\"\nMinimum: 2 mm\nMaximum: 200 mm",
                                            "tooltip: 2\"\nMinimum: 2 mm\nMaximum: 100 mm"}));
}

}  // namespace

}  // namespace measurement_formatter_test
