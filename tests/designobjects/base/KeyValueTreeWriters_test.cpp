/*
 * Runs one small self-describing object through the indented text writer, the JSON writer and the
 * dump to stderr, and compares the exact output. The writers share one protocol: open a scope,
 * write pairs, close the scope, with closes balancing opens. The dump adds a header line and
 * passes its lines through an optional filter callback.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/JSONKeyValueTreeWriter.h"
#include "designobjects/base/JsonWriter.h"
#include "designobjects/base/ObjectDump.h"
#include "designobjects/base/StringKeyValueTreeWriter.h"

// Outside the file's own namespace: the dump names this type.
namespace DumpTests {

using ShapeListObjects::IKeyValueTreeWriter;

// Describes itself as a group holding an id and a nested scope.
class Described : public DesignObjectTests::TestObject {
 public:
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override {
    writer.OpenScope("_SGroup_");
    writer.WriteKeyValue("id", "a");
    writer.OpenScope("inner");
    writer.WriteKeyValue("colour", "blue");
    writer.CloseScope("inner");
    writer.CloseScope("_SGroup_");
  }
};

}  // namespace DumpTests

namespace key_value_tree_writers_test {

using namespace ShapeListObjects;
using KyvSoftware::Json::Writer;

TEST(StringKeyValueTreeWriter, ScopesIndentTheirContents) {
  StringKeyValueTreeWriter writer;
  DumpTests::Described().WriteKeyValue(writer);
  EXPECT_EQ(writer.Text(), "_SGroup_: \n  id: a\n  inner: \n    colour: blue\n");

  StringKeyValueTreeWriter single;
  single.OpenScope("_SGroup_");
  single.WriteKeyValue("id", "a");
  // The name given on closing is not compared with the opened one; the innermost scope is closed.
  single.CloseScope("anything");
  EXPECT_EQ(single.Text(), "_SGroup_: \n  id: a\n");
  // Back at depth zero, so the pair is no longer indented, and a further close has nothing to act
  // on and throws.
  single.WriteKeyValue("after", "b");
  EXPECT_EQ(single.Text(), "_SGroup_: \n  id: a\nafter: b\n");
  EXPECT_THROW(single.CloseScope(""), std::logic_error);
}

TEST(JsonWriter, NestedScopesWithLeadingCommas) {
  // Two spaces per level and a newline after each line. The comma leads the later entry, so
  // closing a scope needs no look back.
  Writer writer(2, "\n");
  writer.OpenScope("");
  writer.WriteKeyValue("id", "7");
  writer.OpenScope("group_items");
  writer.CloseScope("");
  writer.CloseScope("");
  EXPECT_EQ(writer.Text(), "{\n  \"id\":\"7\"\n  ,\"group_items\":{\n  }\n}\n");

  // No indent and no line end give compact JSON. Commas are tracked per scope: "d" is first in its
  // own, while "e" still follows "c".
  Writer flat(0, "");
  flat.OpenScope("");
  flat.WriteKeyValue("a", "1");
  flat.WriteKeyValue("b", "2");
  flat.OpenScope("c");
  flat.WriteKeyValue("d", "3");
  flat.CloseScope("c");
  flat.WriteKeyValue("e", "4");
  flat.CloseScope("");
  EXPECT_EQ(flat.Text(), R"({"a":"1","b":"2","c":{"d":"3"},"e":"4"})");
  EXPECT_THROW(flat.CloseScope(""), std::logic_error);
}

TEST(JsonWriter, QuotizeEscapesWhatJsonRequires) {
  // Control characters without a short escape become four lower-case hex digits; UTF-8 bytes and
  // the slash pass through unchanged.
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"say \"hi\" now", R"("say \"hi\" now")"},
      {"a\\b", R"("a\\b")"},
      {"line\nnext\ttab\r", R"("line\nnext\ttab\r")"},
      {std::string("\x01\x1F", 2), R"("\u0001\u001f")"},
      {"", R"("")"},
      {"Appliqu\xC3\xA9 /", "\"Appliqu\xC3\xA9 /\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Writer::Quotize(c.text), c.quoted);
  }
}

TEST(JSONKeyValueTreeWriter, ForwardsToItsWriter) {
  JSONKeyValueTreeWriter writer;
  EXPECT_EQ(writer.buffer(), "");
  // Until InitWriter has run, the buffer reads as empty and opening a scope throws.
  EXPECT_THROW(writer.OpenScope(""), std::logic_error);
  writer.InitWriter(1, "\n");
  // The unnamed outer scope supplies the enclosing braces, in which the object's own scope becomes
  // a key.
  writer.OpenScope("");
  DumpTests::Described().WriteKeyValue(writer);
  writer.CloseScope("");
  EXPECT_EQ(writer.buffer(),
            "{\n \"_SGroup_\":{\n  \"id\":\"a\"\n  ,\"inner\":{\n   \"colour\":\"blue\"\n  }\n }\n}\n");
}

TEST(Dump, TracesHeaderThenEveryAcceptedLine) {
  const DumpTests::Described object;
  char address[32];
  // The header contains the object's address, so the expected text has to be built at run time
  // with the same format.
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&object));
  const std::string header = std::string("MyObject (DumpTests::Described): ") + address + "\n";

  ::testing::internal::CaptureStderr();
  // With the second argument true, nothing is traced.
  Dump(object, true, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ::testing::internal::CaptureStderr();
  Dump(object, false, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            header + "_SGroup_: \n  id: a\n  inner: \n    colour: blue\n");

  ::testing::internal::CaptureStderr();
  // The callback also sees the header. It may edit a line in place, and returning false drops that
  // line alone: "inner" goes, but its contents stay.
  Dump(object, false, [](std::string& line) {
    if (line.rfind("MyObject", 0) == 0) return false;
    line = "> " + line;
    return line.find("inner") == std::string::npos;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "> _SGroup_: \n>   id: a\n>     colour: blue\n");

  // An exception from the callback reaches the caller of Dump.
  EXPECT_THROW(Dump(object, false, [](std::string&) -> bool { throw std::runtime_error("stop"); }),
               std::runtime_error);
}

}  // namespace key_value_tree_writers_test
