/*
 * Pins the text form in which design objects describe themselves as key and value trees. The
 * lowest layer turns numbers, flags and points into strings; above it, functions write threads,
 * densities, indices and point groups as nested scopes through a writer interface. Most checks
 * compare the text of a string writer, while a recording writer exposes the raw call order and can
 * throw in mid-tree. Numbers are tested under a foreign global locale, because the text must not
 * depend on it.
 */
#include "designobjects/base/KeyValueForm.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/StringKeyValueTreeWriter.h"
#include "zr4/emb/ColourEffects.h"

namespace key_value_form_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CE_DualNeedle;
using KyvSoftware::Zr4::CE_FeltingNeedle;
using KyvSoftware::Zr4::CE_PuffyFoam;
using KyvSoftware::Zr4::CE_TwinNeedle;
using KyvSoftware::Zr4::CE_WingNeedle;

namespace {

// A decimal comma and thousands grouping, as a desktop locale may have them.
class CommaNumbers : public std::numpunct<char> {
 protected:
  // Under this facet a stream that follows the global locale prints 0.5 as 0,5 and 1234567 as
  // 1.234.567, which makes locale leaks visible.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Installs a locale for one scope. std::locale::global returns the previous one, and the
// destructor puts it back even when a test leaves early, so later tests are unaffected.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::locale& locale) : m_old(std::locale::global(locale)) {}
  ~GlobalLocale() { std::locale::global(m_old); }

 private:
  std::locale m_old;
};

// Records every call, and throws from WriteKeyValue on the key it is given.
class RecordingWriter : public IKeyValueTreeWriter {
 public:
  void OpenScope(std::string name) override { calls.push_back("open " + name); }
  void CloseScope(std::string name) override { calls.push_back("close " + name); }
  void WriteKeyValue(std::string key, std::string value) override {
    // Throws before recording, so the refused pair does not appear in calls.
    if (key == throwOn) throw std::runtime_error("refused");
    calls.push_back(key + "=" + value);
  }
  std::vector<std::string> calls;
  std::string throwOn;
};

std::string ThreadText(const CEmbThread& thread) {
  StringKeyValueTreeWriter writer;
  WriteEmbThread(writer, "t", thread);
  return writer.Text();
}

}  // namespace

TEST(KeyValueForm, NumbersAndFlags) {
  // Has to stand before the table, whose initializers already do the conversions. The std::locale
  // takes ownership of the new facet.
  const GlobalLocale comma(std::locale(std::locale::classic(), new CommaNumbers));
  // Floats keep six significant digits, so 1234567.0f becomes 1.23457e+06 while the integer
  // 1234567 is printed in full. An 8-bit 200 must come out as a number, not as a character.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {ToString(0.1f), "0.1"},          {ToString(100.0f), "100"},
      {ToString(1000000.0f), "1e+06"},  {ToString(0.00001f), "1e-05"},
      {ToString(1234567.0f), "1.23457e+06"}, {ToString(1.0f / 3.0f), "0.333333"},
      {ToString(0.5f), "0.5"},          {ToString(2.0f), "2"},
      {ToString(-12), "-12"},           {ToString(0), "0"},
      {ToString(4294967295u), "4294967295"}, {ToString(1234567), "1234567"},
      {ToString(static_cast<unsigned long>(18446744073709551615ul)), "18446744073709551615"},
      {ToString(static_cast<unsigned short>(65535)), "65535"},
      {ToString(static_cast<std::uint8_t>(200)), "200"},
      {ToString(true), "1"},            {ToString(false), "0"},
      {ToStringE(eBezierSmooth), "4"},  {ToStringE(eNoPointKind), "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(KeyValueForm, PointTexts) {
  const std::vector<PointI> points = {{10, 20}, {-3, 4}};
  // The kinds are walked in step with the points from one begin iterator, so they must be at least
  // as many as the points.
  const std::vector<int> kinds = {0, 1};
  EXPECT_EQ(PointArrayToString(points.begin(), points.end()), "10,20;-3,4;");
  EXPECT_EQ(PointCornerArrayToString(points.begin(), points.end(), kinds.begin()), "10,20,0;-3,4,1;");
  EXPECT_EQ(PointArrayToString(points.begin(), points.begin()), "");
  EXPECT_EQ(PointArrayToString(points.begin(), points.begin() + 1), "10,20;");
}

TEST(KeyValueForm, ThreadSubTree) {
  CEmbThread thread;
  thread.manufacturerName = "Maker";
  thread.serialNumber = "1801";
  thread.nickName = "Red";
  thread.threadWeight = 30;
  thread.blend = 1;
  // Colours are written in decimal: 0x0000FF as 255 and 0x00FF00 as 65280. Entries are scopes
  // named by their index.
  thread.colours = {{0x0000FF, 2}, {0x00FF00, 3}};
  EXPECT_EQ(ThreadText(thread),
            "t: \n  manufacturerName: Maker\n  serialNumber: 1801\n  nickName: Red\n"
            "  materialType: 8\n  threadWeight: 30\n  blend: 1\n"
            "  colours: \n    0: \n      colour: 255\n      length: 2\n"
            "    1: \n      colour: 65280\n      length: 3\n");

  // This effect has no values to write, yet its scope is still opened. A thread without an effect
  // has no such scope at all, as the last check of this block shows.
  CEmbThread felting;
  felting.colourEffect = std::make_shared<CE_FeltingNeedle>();
  const std::string feltingText = ThreadText(felting);
  const std::string emptyEffect = "\n  colourEffect: \n";
  // Guards the subtraction below, which is unsigned and would wrap if the text were shorter than
  // the ending.
  ASSERT_GT(feltingText.size(), emptyEffect.size());
  EXPECT_EQ(feltingText.substr(feltingText.size() - emptyEffect.size()), emptyEffect);
  EXPECT_EQ(ThreadText(CEmbThread()).find("colourEffect"), std::string::npos);

  const std::string plain = ThreadText(CEmbThread());
  // Builds the expected sub-tree from a default thread's text by replacing its root line and
  // indenting the rest.
  auto nested = [&](const std::string& indent) {
    // The second thread's tree under "colour", two levels further in.
    std::string out;
    std::size_t start = 0;
    while (start < plain.size()) {
      // Relies on the text ending in a newline. Without one, find would return npos, and npos + 1
      // wraps to 0 and restarts the loop.
      const std::size_t end = plain.find('\n', start);
      std::string line = plain.substr(start, end - start);
      if (start == 0) line = "colour: ";
      out += indent + line + "\n";
      start = end + 1;
    }
    return out;
  };

  CEmbThread twin;
  auto twinEffect = std::make_shared<CE_TwinNeedle>();
  // The needle distance is expected after the nested second thread, at the same depth as that
  // thread's root.
  twinEffect->distanceBetweenNeedles = 25;
  twin.colourEffect = twinEffect;
  const std::string twinText = ThreadText(twin);
  EXPECT_NE(twinText.find("  colourEffect: \n    TwinNeedle: \n" + nested("      ") +
                          "      distanceBetweenNeedles: 25\n"),
            std::string::npos)
      << twinText;

  CEmbThread dual;
  dual.colourEffect = std::make_shared<CE_DualNeedle>();
  EXPECT_NE(ThreadText(dual).find("    DualNeedle: \n" + nested("      ")), std::string::npos);

  CEmbThread wing;
  auto wingEffect = std::make_shared<CE_WingNeedle>();
  wingEffect->wingWidth = 7;
  wing.colourEffect = wingEffect;
  EXPECT_NE(ThreadText(wing).find("    WingNeedle: \n      wingWidth: 7\n"), std::string::npos);

  CEmbThread foam;
  auto foamEffect = std::make_shared<CE_PuffyFoam>();
  foamEffect->height = 30;
  foam.colourEffect = foamEffect;
  EXPECT_NE(ThreadText(foam).find("    PuffyFoam: \n      height: 30\n"), std::string::npos);
}

TEST(KeyValueForm, DensitySubTree) {
  Properties::FillDensityData2 data;
  // The default value brings two markers, which the indexing below depends on.
  ASSERT_EQ(data.markers.size(), 2u);
  data.markers[1].position = 0.5f;
  data.markers[1].density = 0.25f;
  StringKeyValueTreeWriter writer;
  WriteDensityData2(writer, "densityData", data);
  const std::string& text = writer.Text();
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(text.rfind("densityData: \n  count: 2\n  markers: \n    0: \n      position: ", 0), 0u) << text;
  EXPECT_NE(text.find("    1: \n      position: 0.5\n      halfWayPosition: 0\n"
                      "      singleColDensity: 0.25\n      multiColThread: \n"),
            std::string::npos)
      << text;

  // With no markers the count and the empty scope are still written, so a reader finds the same
  // keys.
  data.markers.clear();
  StringKeyValueTreeWriter empty;
  WriteDensityData2(empty, "d", data);
  EXPECT_EQ(empty.Text(), "d: \n  count: 0\n  markers: \n");
}

TEST(KeyValueForm, StartAndEndIndexArePairsOfTheCurrentScope) {
  // Has no base class, so WriteStartEndIndex needs nothing beyond these two getters. Negative
  // indices are written as they are.
  struct Indexed {
    int GetStartIndex() const { return 3; }
    int GetEndIndex() const { return -1; }
  };
  RecordingWriter writer;
  WriteStartEndIndex(writer, Indexed());
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"startIndex=3", "endIndex=-1"}));
}

TEST(KeyValueForm, SelfPointData) {
  TestObject object;
  // Covers the cases of the filter: a group without points is left out even if it has kinds, and
  // "directionLine.0" is dropped while "directionLine" stays. Kinds of either sort become the
  // third number.
  object.groups = {
      {"outline", {{10, 20}, {-3, 4}}, {eCurvePoint, eCornerPoint}, {}},
      {"hole.0", {{1, 2}}, {}, {}},
      {"hole.1", {}, {eCornerPoint}, {}},
      {"startEndIndex", {{5, 5}, {6, 6}}, {}, {}},
      {"directionLine.0", {{7, 7}}, {}, {}},
      {"directionLine", {{8, 8}}, {}, {}},
      {"column", {{9, 9}}, {}, {2}},
  };
  // Cleared first so that the later check proves that writing does not mark the object as changed.
  object.SetDirty(false);
  StringKeyValueTreeWriter writer;
  WriteSelfPointData(writer, "pointData", object, StandardSelfPointFilter);
  EXPECT_EQ(writer.Text(),
            "pointData: \n  outline: 10,20,0;-3,4,1;\n  hole.0: 1,2;\n  directionLine: 8,8;\n"
            "  column: 9,9,2;\n");
  EXPECT_FALSE(object.IsDirty());

  StringKeyValueTreeWriter unfiltered;
  // An empty filter lets the marker group through as well.
  WriteSelfPointData(unfiltered, "p", object, {});
  EXPECT_NE(unfiltered.Text().find("startEndIndex: 5,5;6,6;"), std::string::npos);

  // Groups a composite reports for its parts are not its own.
  TestObject part;
  object.reportingOwner = &part;
  StringKeyValueTreeWriter composite;
  WriteSelfPointData(composite, "pointData", object, StandardSelfPointFilter);
  EXPECT_EQ(composite.Text(), "pointData: \n");
}

TEST(KeyValueForm, ScopesCloseWhenAWriteThrows) {
  RecordingWriter writer;
  // "length" is written inside entry 0 of the colours, so three scopes are open when the exception
  // starts. They must close from the inside out.
  writer.throwOn = "length";
  EXPECT_THROW(WriteEmbThread(writer, "t", CEmbThread()), std::runtime_error);
  const std::vector<std::string> tail(writer.calls.end() - 3, writer.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close 0", "close colours", "close t"}));

  EXPECT_TRUE(StandardSelfPointFilter("outline"));
  // The marker name is matched as a prefix, so the longer word is refused too. The direction line
  // needs its dot to be refused.
  EXPECT_FALSE(StandardSelfPointFilter("startEndIndexes"));
  EXPECT_FALSE(StandardSelfPointFilter("directionLine.3"));
  EXPECT_TRUE(StandardSelfPointFilter("directionLine"));
}

}  // namespace key_value_form_test
