/*
 * Tests the JSON reader from text or file to the finished tree, along with the helpers it rests
 * on. Parse builds nodes that keep their text with the escapes still in it, and CShNode handles
 * share those nodes and unescape on reading. The accepted JSON is narrow: an object at the top,
 * with strings or objects as values. Malformed text throws BadParse, use of an empty handle mostly
 * throws out_of_range, and a file that can't be read gives an empty handle.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fundamentals/JsonReader.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/TempFolder.h"

namespace json_reader_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Json;

namespace {

// Turns the outcome into text, so that input accepted by mistake shows up as "(parsed)" in a
// failed comparison.
std::string ParseError(const std::string& text) {
  try {
    Parse(text);
  } catch (const BadParse& e) {
    return e.what();
  }
  return "(parsed)";
}

std::string Format(const std::string& quoted) {
  return "Unexpected format while reading template data, at '" + quoted + "'";
}

// Reads every node and text of the tree, the way a caller would.
void Visit(const CShNode& node, int depth = 0) {
  // The depth limit bounds the recursion of this walk itself, whatever tree damaged input may
  // produce.
  if (!node || depth > 64) return;
  node.asString();
  for (const std::string& key : node.keys(true)) Visit(node.TryGetNodeForKey(key), depth + 1);
}

// Holds escaped quotes, backslashes, a line feed and a surrogate pair, so that the truncation and
// damage test below also cuts through escapes.
const char kDocument[] =
    "{\n"
    "  \"kyvres\": {\n"
    "    \"type\": \"bead\",\n"
    "    \"UUID\": \"3f2a\\u00e9\\ud83d\\ude00\",\n"
    "    \"displayName\": { \"de\": \"Perle \\\"rund\\\"\", \"en\": \"Bead\\n\" },\n"
    "    \"availableBeadGeometries\": { \"0\": \"a.obj\", \"1\": \"b\\\\c.obj\" }\n"
    "  }\n"
    "}\n";

}  // namespace

TEST(JsonParse, WholeDocument) {
  const CShNode doc = Parse(kDocument);
  EXPECT_EQ(doc.keys(false), std::vector<std::string>{"kyvres"});
  const CShNode res = doc["kyvres"];
  // Each key stands on its own line, so sorting by order number gives the order of the document.
  EXPECT_EQ(res.keys(true),
            (std::vector<std::string>{"type", "UUID", "displayName", "availableBeadGeometries"}));
  EXPECT_EQ(res["type"].asString(), "bead");
  EXPECT_EQ(res["UUID"].asString(), "3f2a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(OldAPI::GetString(doc, "kyvres.displayName.de", "."), "Perle \"rund\"");
  EXPECT_EQ(OldAPI::GetString(doc, "kyvres.displayName.en", "."), "Bead\n");
  EXPECT_EQ(res["availableBeadGeometries"].seqLength(), 2u);
  EXPECT_EQ(res["availableBeadGeometries"][1ul].asString(), "b\\c.obj");
  // The node keeps both backslashes of the source; only asString reduces them to one.
  EXPECT_EQ(res["availableBeadGeometries"][1ul].node().text(), "b\\\\c.obj");
}

TEST(JsonParse, EmptyObjectAndNotJsonData) {
  for (const char* text : {"{}", " \t\r\n{}\n ", "{\n}"}) {
    const CShNode doc = Parse(text);
    ASSERT_TRUE(doc) << text;
    EXPECT_TRUE(doc.keys(false).empty()) << text;
    EXPECT_EQ(doc.asString(), "") << text;
  }
  // Spaces, tabs and line ends may surround the braces, but a byte order mark in front or a
  // vertical tab behind is refused.
  for (const std::string text : {"", "  \n", "\xEF\xBB\xBF{}", "[]", "{", "}", "x{}", "{}x", "{} \v"}) {
    EXPECT_EQ(ParseError(text), "Not Json Data") << text;
  }
}

TEST(JsonParse, FormatErrors) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The quoted piece starts at the key of the failing entry, or at the surplus brace, and is cut
  // at 20 characters: for the long key that is the opening quote and the 19 letters a to s.
  const std::vector<Case> cases = {
      {"{\"a\":5}", "\"a\":5}"},
      {"{\"abcdefghijklmnopqrstuvwxyz\": 5}", "\"abcdefghijklmnopqrs"},
      {"{\"a\" \"b\"}", "\"a\" \"b\"}"},  // no colon after the key
      {"{\"a\": \"b\", \"c\": true}", "\"c\": true}"},
      // A closing brace too many would pop the hidden root.
      {"{}}", "}"},
      {"{\"a\":\"b\"}}{}", "}{}"},
      // \u among the last characters: the value never closes.
      {"{\"a\":\"x\\u}", "\"a\":\"x\\u}"},
      {"{\"a\":\"\\u12}", "\"a\":\"\\u12}"},
      {"{\"a\":\"x\\\"}", "\"a\":\"x\\\"}"},
      {"{\"a\\u}", "\"a\\u}"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), Format(c.quoted)) << c.text;
}

TEST(JsonParse, FirstOfDuplicateKeysWins) {
  // The second "o" is dropped as a whole, not merged: its "y" doesn't turn up in the first.
  const CShNode doc = Parse("{\"a\":\"1\",\"a\":\"2\",\"o\":{\"x\":\"1\"},\"o\":{\"y\":\"2\"}}");
  EXPECT_EQ(doc["a"].asString(), "1");
  EXPECT_EQ(doc["o"].keys(false), std::vector<std::string>{"x"});
}

TEST(JsonParse, OrderNumbersFollowLines) {
  // Both keys get the same order number here, so their text decides and "a" comes first.
  const CShNode oneLine = Parse("{\"b\":\"1\",\"a\":\"2\"}");
  EXPECT_EQ(oneLine.keys(true), (std::vector<std::string>{"a", "b"}));
  const CShNode twoLines = Parse("{\"b\":\"1\",\n\"a\":\"2\"}");
  EXPECT_EQ(twoLines.keys(true), (std::vector<std::string>{"b", "a"}));
  // The opening brace brings the number to 2, which "b" gets; the line feed raises it to 3 for
  // "a".
  EXPECT_EQ(twoLines.keys2(true), (std::vector<Key>{{"b", 2}, {"a", 3}}));
  // Carriage return and line feed count separately: 2 after the brace, then 3 and 4.
  const CShNode crlf = Parse("{\r\n\"b\":\"1\"}");
  EXPECT_EQ(crlf.keys2(false), (std::vector<Key>{{"b", 4}}));

  // A lookup of a missing key adds it with order 0 and an empty handle.
  EXPECT_FALSE(twoLines["z"]);
  EXPECT_EQ(twoLines.keys(true), (std::vector<std::string>{"z", "b", "a"}));
  EXPECT_TRUE(twoLines.contains("z"));
  // Unlike the index operator, this lookup adds nothing, so "y" is still missing afterwards.
  EXPECT_FALSE(twoLines.TryGetNodeForKey("y"));
  EXPECT_FALSE(twoLines.contains("y"));

  CShNode::AddValue(twoLines.node(), "c", "new");
  CShNode::AddValue(twoLines.node(), "b", "ignored");
  // The new key gets 4, one past the highest number present, which puts it last. The existing "b"
  // keeps its value and isn't added again.
  EXPECT_EQ(twoLines.keys2(true).back(), (Key{"c", 4}));
  EXPECT_EQ(twoLines["b"].asString(), "1");
  Node empty;
  CShNode::AddValue(empty, "k", "v");
  EXPECT_EQ(empty.children().begin()->first, (Key{"k", 0}));
}

TEST(JsonParse, EscapesAndNumbers) {
  const CShNode doc = Parse(
      "{\"nl\":\"\\n\",\"n\":\"12abc\",\"t\":\"abc\",\"e\":\"\\u00e9\",\"s\":\"\\ud83d\\ude00\","
      "\"z\":\"\\uZZZZ\",\"q\":\"\\q\",\"d\":\"0.1\",\"h\":\"ff\",\"lone\":\"a\\ud83db\"}");
  EXPECT_EQ(doc["nl"].node().text(), "\\n");
  EXPECT_EQ(doc["nl"].asString(), "\n");
  // The path getter takes leading digits and falls back to 0 for text without any, whereas asInt
  // on the node throws for the same text.
  EXPECT_EQ(OldAPI::GetInt(doc, "n", "."), 12);
  EXPECT_EQ(OldAPI::GetInt(doc, "t", "."), 0);
  EXPECT_THROW(doc["t"].asInt(), std::invalid_argument);
  EXPECT_EQ(doc["e"].asString(), "\xC3\xA9");
  EXPECT_EQ(doc["s"].asString(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(doc["z"].asString(), "\\uZZZZ");
  EXPECT_EQ(doc["q"].asString(), "\\q");
  EXPECT_EQ(doc["lone"].asString(), "ab");  // a half without partner is dropped
  // asDouble goes through float precision, about 0.1000000015, while GetDouble gives the nearest
  // double to 0.1. The exact comparisons keep the two apart.
  EXPECT_EQ(doc["d"].asDouble(), static_cast<double>(0.1f));
  EXPECT_EQ(OldAPI::GetDouble(doc, "d", "."), 0.1);
  EXPECT_EQ(asHex(doc["h"]), 255u);
  EXPECT_EQ(asHex(doc["t"]), 0xABCu);
  EXPECT_EQ(asHex(doc["n"]), 0x12ABCu);
  // Text without a leading hex digit counts as 0 instead of throwing.
  EXPECT_EQ(asHex(doc["nl"]), 0u);
}

TEST(JsonUnescape, TableOfTexts) {
  // Expected texts with a zero byte need an explicit length, since a plain literal would end
  // there. Unknown or incomplete escapes stay as written, including a lone backslash at the end.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\\\"\\/\\\\\\b\\f\\n\\r\\t", "\"/\\\b\f\n\r\t"},
      {"\\u0041\\u00E9\\u20ac", "A\xC3\xA9\xE2\x82\xAC"},
      {std::string("a\\u0000b"), std::string("a\0b", 3)},
      {std::string("\\u0000\\ud83d\\ude00"), std::string("\0\xF0\x9F\x98\x80", 5)},
      {"\\u12", "\\u12"},
      {"end\\", "end\\"},
      {"\\x\\", "\\x\\"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    UnescapeI(text);
    EXPECT_EQ(text, out) << in;
  }
}

TEST(JsonReadString, StopsAtTheEnd) {
  struct Case {
    std::string text;
    bool isKey;
    std::string out;
    std::size_t pos;
  };
  // After a value, the position is just past the closing quote: 4 for "ab". After a key it is past
  // the colon, which is at index 7 in the second row and so gives 8; without a colon it runs to
  // the end of the text. An unclosed string also ends there and keeps what was read.
  const std::vector<Case> cases = {
      {"\"ab\" x", false, "ab", 4},
      {"\"ab\" x : y", true, "ab", 8},
      {"\"ab\" x", true, "ab", 6},
      {"\"a\\\"b\"", false, "a\\\"b", 6},
      {"\"a\\u\"12\"", false, "a\\u\"12\"", 8},  // the escape swallows the quote
      {"\"a\\u1", false, "a\\u1", 5},
      {"\"a\\", false, "a\\", 3},
      {"\"", false, "", 1},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    // Filled beforehand to show that old content is replaced, even when the string read is empty.
    std::string out = "junk";
    readString(c.text, pos, c.isKey, out);
    EXPECT_EQ(out, c.out) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

TEST(JsonSequence, LengthOfIndexKeys) {
  // Counts up from "0" and stops at the first missing index: "0" and "2" give 1, and without "0"
  // the length is 0 however many keys there are. Other keys, such as "name" or "10" after "1", add
  // nothing.
  const std::vector<std::pair<std::vector<std::string>, std::size_t>> cases = {
      {{"0", "1", "2"}, 3}, {{"0", "1", "name"}, 2}, {{"1", "2"}, 0},
      {{}, 0},              {{"0", "2"}, 1},         {{"0", "1", "10"}, 2},
  };
  for (const auto& [keys, length] : cases) {
    auto shared = std::make_shared<Node>();
    for (const std::string& key : keys) CShNode::AddValue(*shared, key, "x");
    EXPECT_EQ(CShNode(shared).seqLength(), length) << ::testing::PrintToString(keys);
  }
}

TEST(JsonHandle, EmptyHandleIsAZeroPointer) {
  const CShNode empty;
  // Wrapped as functions so that one loop can check every operation for both the exception and its
  // exact message.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"[key]", [&] { empty["a"]; }},
      {"[index]", [&] { empty[0ul]; }},
      {"contains", [&] { empty.contains("a"); }},
      {"seqLength", [&] { empty.seqLength(); }},
      {"keys", [&] { empty.keys(true); }},
      {"keys2", [&] { empty.keys2(false); }},
      {"asString", [&] { empty.asString(); }},
      {"asInt", [&] { empty.asInt(); }},
      {"asDouble", [&] { empty.asDouble(); }},
      {"setString", [&] { empty.setString("x"); }},
      {"asHex", [&] { asHex(empty); }},
      {"GetNode", [&] { OldAPI::GetNode(empty, "a", "."); }},
      {"GetInt", [&] { OldAPI::GetInt(empty, "a", "."); }},
  };
  for (const auto& [name, operation] : operations) {
    try {
      operation();
      ADD_FAILURE() << name << " did not throw";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Accessing a zero pointer.") << name;
    }
  }
  // These three accept an empty handle and answer with an empty result.
  EXPECT_FALSE(empty.TryGetNodeForKey("a"));
  EXPECT_FALSE(OldAPI::GetNodeNoThrow(empty, "a", "."));
  EXPECT_TRUE(OldAPI::GetKids(empty).empty());
}

TEST(JsonPaths, GettersAndTokenize) {
  const CShNode doc = Parse("{\"b\":{\"0\":\"x\",\"-1\":\"m\"},\"a\":\"1\"}");
  EXPECT_EQ(OldAPI::GetKids(doc), (std::vector<std::string>{"a", "b"}));
  // An empty path leads to the starting node itself, as the equal pointers show.
  EXPECT_EQ(OldAPI::GetNode(doc, "", ".").get(), doc.get());
  // Empty pieces between, before and after separators are skipped, so this is the path "b.0".
  EXPECT_EQ(OldAPI::GetString(doc, "..b..0.", "."), "x");
  // The number is looked up as key text, which is why -1 finds the key "-1". With true as the last
  // argument, a missing child gives an empty handle.
  EXPECT_EQ(OldAPI::GetNode(doc["b"], 0, false).asString(), "x");
  EXPECT_EQ(OldAPI::GetNode(doc["b"], -1, false).asString(), "m");
  EXPECT_FALSE(OldAPI::GetNode(doc["b"], 5, true));
  EXPECT_FALSE(OldAPI::GetNodeNoThrow(doc, "b.c", "."));
  try {
    OldAPI::GetString(doc, "b.c", ".");
    ADD_FAILURE() << "no throw";
  } catch (const std::out_of_range& e) {
    // The message names the whole path asked for, not just the missing piece "c".
    EXPECT_STREQ(e.what(), "Couldn't access element in node in Json at b.c");
  }
  EXPECT_EQ(Tokenize("..a..b.", "."), (std::vector<std::string>{"a", "b"}));
  // An empty separator splits nothing.
  EXPECT_EQ(Tokenize("a.b", ""), (std::vector<std::string>{"a.b"}));
  EXPECT_TRUE(Tokenize("", ".").empty());
}

TEST(JsonUtf8, AppendAndDecode) {
  struct Case {
    unsigned int codePoint;
    std::vector<unsigned char> bytes;
  };
  const std::vector<Case> cases = {
      {0x41, {0x41}},
      {0xE9, {0xC3, 0xA9}},
      {0x20AC, {0xE2, 0x82, 0xAC}},
      {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const Case& c : cases) {
    // Six bytes hold the longest sequence of the older UTF-8 scheme; append returns the end of
    // what it wrote.
    unsigned char buffer[6] = {};
    unsigned char* end = append(c.codePoint, buffer);
    EXPECT_EQ(std::vector<unsigned char>(buffer, end), c.bytes) << std::hex << c.codePoint;
    std::vector<unsigned int> decoded;
    UTF8Decode4BytesUnicode(c.bytes, decoded);
    EXPECT_EQ(decoded, std::vector<unsigned int>{c.codePoint}) << std::hex << c.codePoint;
  }
  std::vector<unsigned int> decoded;
  // Forms of six and five bytes are decoded too. 0xFD carries one payload bit, shifted by 30, and
  // the last byte adds 1: 0x40000001. 0xF9 carries a 1 shifted by 24: 0x1000000.
  UTF8Decode4BytesUnicode({0xFD, 0x80, 0x80, 0x80, 0x80, 0x81, 0xF9, 0x80, 0x80, 0x80, 0x80}, decoded);
  EXPECT_EQ(decoded, (std::vector<unsigned int>{0x40000001u, 0x1000000u}));
  decoded.clear();
  UTF8Decode4BytesUnicode({0x41, 0x9F, 0xE2, 0x82}, decoded);  // stray byte, cut-off sequence
  // The stray byte passes through as its own value, while the cut-off sequence yields nothing.
  EXPECT_EQ(decoded, (std::vector<unsigned int>{0x41, 0x9F}));
  EXPECT_EQ(asHex('7'), 7);
  EXPECT_EQ(asHex('b'), 11);
  EXPECT_EQ(asHex('F'), 15);
  EXPECT_EQ(asHex('g'), -1);
}

TEST(JsonParse, TruncatedAndDamagedInputNeverCrash) {
  const std::string doc = kDocument;
  // Only BadParse is an accepted refusal; any other exception escapes and fails the test. Visiting
  // the result also exercises the trees of texts that still parse.
  auto tryParse = [](const std::string& text) {
    try {
      Visit(Parse(text));
    } catch (const BadParse&) {
    }
  };
  // Text not ending in a brace is refused at once, so the added endings carry the cut text further
  // into the parser. The last round takes the whole document.
  for (std::size_t n = 0; n <= doc.size(); ++n) {
    tryParse(doc.substr(0, n));
    tryParse(doc.substr(0, n) + "}");
    tryParse(doc.substr(0, n) + "\"}");
  }
  for (std::size_t i = 0; i < doc.size(); ++i) {
    // Characters with a meaning to the parser are put at each position in turn, once with the rest
    // of the text kept and once with it cut right after the change.
    for (char c : {'{', '}', '"', '\\', ':', 'u', '\n'}) {
      std::string damaged = doc;
      damaged[i] = c;
      tryParse(damaged);
      tryParse(damaged.substr(0, i + 1) + "}");
    }
  }
}

TEST(JsonParse, DeepNestingIsTornDownWithoutRecursion) {
  const std::size_t depth = 100000;
  const std::string text = std::string(depth, '{') + std::string(depth, '}');
  CShNode node = Parse(text);
  std::size_t levels = 0;
  // A brace without a key opens a child under the empty key. The document itself counts as the
  // first level, and walking by loop avoids 100000 nested calls here.
  for (CShNode n = node; n; n = n.TryGetNodeForKey("")) ++levels;
  EXPECT_EQ(levels, depth);
  // Releases the last handle and with it the whole chain. Destructors calling each other level by
  // level could exhaust the stack at this depth.
  node = CShNode();
}

TEST(JsonParseFile, StreamsAndPaths) {
  Testing::TempFolder tmp;
  const std::string good = tmp.Write("good.kyvres", kDocument).string();
  const std::string bad = tmp.Write("bad.kyvres", "{\"a\":5}").string();
  // Larger than one block of the reader.
  const std::string big = tmp.Write("big.kyvres", "{" + std::string(5000, ' ') + "\"a\":\"b\"}").string();

  EXPECT_EQ(OldAPI::GetString(ParseFromFile(good.c_str()), "kyvres.type", "."), "bead");
  EXPECT_EQ(ParseFromFile(Utf8ToUtf16(big).c_str())["a"].asString(), "b");
  // Readable but malformed content throws, whereas a missing file, a null path or a folder gives
  // an empty handle.
  EXPECT_THROW(ParseFromFile(bad.c_str()), BadParse);
  EXPECT_FALSE(ParseFromFile((tmp.path() / "missing").string().c_str()));
  // The cast picks the narrow overload; a bare nullptr would fit the wide one equally well.
  EXPECT_FALSE(ParseFromFile(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(ParseFP(nullptr));
  EXPECT_FALSE(ParseFromFile(tmp.path().string().c_str()));
}

TEST(JsonParseFile, OnlyRegularFilesAreRead) {
  Testing::TempFolder tmp;
  // A FIFO without a writer would block the opening; /dev/zero would never end.
  const std::string fifo = (tmp.path() / "fifo.kyvres").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ParseFromFile(fifo.c_str()));
  EXPECT_FALSE(ParseFromFile(Utf8ToUtf16(fifo).c_str()));
  EXPECT_FALSE(ParseFromFile("/dev/zero"));
}

namespace {

// Every key with its order number and every raw text, depth first in key order.
std::string Dump(const CShNode& node) {
  std::string out;
  if (!node) return "-";
  out += "'" + node.node().text() + "'";
  if (node.node().children().empty()) return out;
  out += "{";
  // Without sorting by order number the keys come in text order, which makes the dump independent
  // of their place in the document.
  for (const Key& key : node.keys2(false))
    out += key.text + "#" + std::to_string(key.order) + ":" + Dump(node.TryGetNodeForKey(key.text)) + ",";
  return out + "}";
}

}  // namespace

TEST(JsonParse, KnownDocumentGivesItsTree) {
  const std::string text =
      "{\"records\": {\"1\": {\"name\": \"Design 1 \\u00e9t\\u00e9 and a longer text\", \"id\": \"1\",\n"
      "\"size\": {\"0\": \"1.25\", \"1\": \"1.5\"}, \"tags\": {\"0\": \"line\\tbreak\"}},\r\n"
      "\"0\": {\"name\": \"first\", \"name\": \"second\", \"o\": {\"x\": \"1\"}, \"o\": {\"y\": \"2\"},\n"
      "\"\": \"empty key\", \"e\\u0041\": {}}}, \"z\": \"last\"}";
  // Each opening brace, carriage return and line feed raises the number by one. After "tags" at 7,
  // the line end brings 8 and 9 and the next brace 10, the number of "0". The dropped second "o"
  // still counts, so the empty key gets 13. Keys are unescaped, as "eA" shows, while values stay
  // raw.
  EXPECT_EQ(Dump(Parse(text)),
            "''{records#3:''{0#10:''{#13:'empty key',eA#14:'',name#10:'first',o#11:''{x#11:'1',},},"
            "1#4:''{id#4:'1',name#4:'Design 1 \\u00e9t\\u00e9 and a longer text',size#6:''{0#6:'1.25',"
            "1#6:'1.5',},tags#7:''{0#7:'line\\tbreak',},},},z#14:'last',}");
}

TEST(JsonParse, SubtreesOutliveTheirDocument) {
  CShNode records, name;
  {
    // The long text exceeds the usual inline buffer of a string, so it has storage of its own that
    // must survive as well.
    const CShNode doc = Parse("{\"a\": {\"b\": {\"name\": \"a text longer than a short string\"}}}");
    records = doc["a"];
    name = records["b"]["name"];
  }
  EXPECT_EQ(name.asString(), "a text longer than a short string");
  // Letting go of the ancestor leaves "name" as the only handle into the tree; its node must stay
  // readable and writable.
  records = CShNode();
  EXPECT_EQ(name.asString(), "a text longer than a short string");
  name.setString("changed");
  EXPECT_EQ(name.asString(), "changed");
}

}  // namespace json_reader_test
