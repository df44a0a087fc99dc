/*
 * Feeds short XML texts to the reader, from memory or from a temporary file, and compares what it
 * reports with literal expectations. Malformed input shows up when a reader is created, so the
 * refusal tests look at the creation result and its message, while Read then steps through the
 * nodes. A reader is a cursor with state: Read moves from node to node, the MoveTo calls move
 * within the current element, and the getters answer for the place where it stands. Walk turns
 * those steps into a list of strings, so that a whole document compares at once. A hand-written
 * IXmlReader near the end makes ReadAttributes meet an attribute it cannot get.
 */
#include "vectors/XmlReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xml_reader_test {

using namespace KyvSoftware::Xml;
using KyvSoftware::optional;
using KyvSoftware::RorodIdev::ReadAttributes;

namespace {

// A refused document marks the test as failed but does not stop it, and the pointer returned may
// then be null, which is why the loops below assert it before use. Callers often pass a literal,
// so the string dies at the end of the calling statement while the reader lives on: the reader
// must not need the caller's bytes after creation.
std::unique_ptr<IXmlReader> Open(const std::string& text) {
  std::unique_ptr<IXmlReader> reader;
  EXPECT_EQ(CreateXmlReaderOnBytes(reader, text.data(), text.size()), kXmlOk) << text;
  return reader;
}

// Returns the bare result code and drops the reader, for tests where the code itself is the
// subject.
std::int32_t OpenResult(const std::string& text) {
  std::unique_ptr<IXmlReader> reader;
  return CreateXmlReaderOnBytes(reader, text.data(), text.size());
}

// One line per node: "+name" start, "-name" end, "t:text", "c:text", "p:target".
std::vector<std::string> Walk(IXmlReader& reader) {
  std::vector<std::string> events;
  XmlNodeType type = XmlNodeType_None;
  // The loop ends at the first result other than kXmlOk. It does not tell the end of the document
  // from a failure; the first test below checks for kXmlNoMore itself.
  while (reader.Read(&type) == kXmlOk) {
    switch (type) {
      case XmlNodeType_Element:
        events.push_back("+" + reader.GetElementName()->Combined());
        break;
      case XmlNodeType_EndElement:
        events.push_back("-" + reader.GetElementName()->Combined());
        break;
      case XmlNodeType_Text:
        events.push_back("t:" + *reader.GetValue());
        break;
      case XmlNodeType_Comment:
        events.push_back("c:" + *reader.GetValue());
        break;
      case XmlNodeType_ProcessingInstruction:
        events.push_back("p:" + reader.GetElementName()->Combined());
        break;
      default:
        // A node type without a case still leaves a trace. No expected list contains "?", so such
        // a node fails the comparison instead of vanishing.
        events.push_back("?");
    }
    // Stops a reader that never reports its end once 1001 events are gathered, so the test fails
    // on the comparison instead of hanging.
    if (events.size() > 1000) break;
  }
  return events;
}

using Events = std::vector<std::string>;

TEST(XmlReader, WalksTheRootSubtreeStartAndEnd) {
  auto reader = Open("<svg><g><path/></g><title>x</title></svg>");
  // The empty tag <path/> gives a start and an end like a written pair, so code that keeps a stack
  // of open elements needs no special case for it.
  EXPECT_EQ(Walk(*reader), (Events{"+svg", "+g", "+path", "-path", "-g", "+title", "t:x", "-title", "-svg"}));
  XmlNodeType type = XmlNodeType_Element;
  // Reading on after the end must keep giving kXmlNoMore, and the reader then has no current node,
  // hence no name at all.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader->Read(&type), kXmlNoMore);
  EXPECT_FALSE(reader->GetElementName().has_value());
}

TEST(XmlReader, DocumentsAsTheWalkSeesThem) {
  // Text made up only of whitespace gives no node, but " a " keeps its blanks. CDATA joins the
  // text around it, so a, b and c arrive as one "abc", and a CDATA blank followed by a plain blank
  // is still whitespace and is dropped. References are resolved before the text is reported: &#65;
  // is A and &#x42; is B. Comments and processing instructions outside the root give no event,
  // while those inside it do.
  const struct {
    const char* text;
    Events events;
  } cases[] = {
      {"<svg/>", {"+svg", "-svg"}},
      {"<svg></svg>", {"+svg", "-svg"}},
      {"<svg>\n  <g/>\t\r\n</svg>", {"+svg", "+g", "-g", "-svg"}},
      {"<svg> a <g/></svg>", {"+svg", "t: a ", "+g", "-g", "-svg"}},
      {"<t><![CDATA[ <x> ]]></t>", {"+t", "t: <x> ", "-t"}},
      {"<t>a<![CDATA[b]]>c</t>", {"+t", "t:abc", "-t"}},
      {"<t><![CDATA[ ]]> </t>", {"+t", "-t"}},
      {"<t>a&lt;&amp;&#65;&#x42;</t>", {"+t", "t:a<&AB", "-t"}},
      {"<!--before--><?pi x?><t><!--in--><?go y?></t><!--after-->", {"+t", "c:in", "p:go", "-t"}},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg:svg><svg:g/></svg:svg>",
       {"+svg:svg", "+svg:g", "-svg:g", "-svg:svg"}},
  };
  for (const auto& c : cases) {
    auto reader = Open(c.text);
    ASSERT_TRUE(reader) << c.text;
    EXPECT_EQ(Walk(*reader), c.events) << c.text;
  }
}

TEST(XmlReader, AttributeCursorAndNames) {
  auto reader = Open(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
      "<use xlink:href=\"#a\" id=\"u\" x=\"\"/>text</svg>");
  XmlNodeType type{};
  ASSERT_EQ(reader->Read(&type), kXmlOk);
  EXPECT_FALSE(reader->MoveToFirstAttribute());  // namespace declarations are no attributes
  EXPECT_FALSE(reader->IsEmptyElement());
  ASSERT_EQ(reader->Read(&type), kXmlOk);
  ASSERT_EQ(type, XmlNodeType_Element);
  // Tells how the tag was written, not how many nodes follow: the end node of this element still
  // comes and is read further down.
  EXPECT_TRUE(reader->IsEmptyElement());
  ASSERT_TRUE(reader->MoveToFirstAttribute());
  optional<Attribute> first = reader->GetAttribute();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name.prefix, "xlink");
  EXPECT_EQ(first->name.localName, "href");
  EXPECT_EQ(first->name.Combined(), "xlink:href");
  EXPECT_EQ(*first->value, "#a");
  EXPECT_TRUE(reader->MoveToNextAttribute());
  EXPECT_EQ(reader->GetAttribute()->name.Combined(), "id");
  EXPECT_TRUE(reader->GetAttribute()->name.prefix.empty());
  EXPECT_TRUE(reader->MoveToNextAttribute());
  optional<Attribute> empty = reader->GetAttribute();
  ASSERT_TRUE(empty);
  // An attribute written as x="" has a value, and that value is empty. Code that tests has_value()
  // must not take it for a missing one.
  ASSERT_TRUE(empty->value.has_value());
  EXPECT_EQ(*empty->value, "");
  // Stepping past the last attribute leaves the cursor on none, so GetAttribute is empty until the
  // cursor is moved again. MoveToElement brings it back to the element.
  EXPECT_FALSE(reader->MoveToNextAttribute());
  EXPECT_FALSE(reader->GetAttribute().has_value());
  EXPECT_TRUE(reader->MoveToElement());

  ASSERT_TRUE(reader->MoveToFirstAttribute());
  // The cursor already stands on the first attribute here, and the list must still hold all three
  // in document order.
  const std::vector<Attribute> all = ReadAttributes(reader.get());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name.Combined(), "xlink:href");
  EXPECT_EQ(all[1].name.Combined(), "id");
  EXPECT_EQ(all[2].name.Combined(), "x");

  ASSERT_EQ(reader->Read(&type), kXmlOk);  // end of use
  ASSERT_EQ(reader->Read(&type), kXmlOk);
  ASSERT_EQ(type, XmlNodeType_Text);
  EXPECT_FALSE(reader->MoveToFirstAttribute());
  EXPECT_TRUE(ReadAttributes(reader.get()).empty());
  // A text node has a name that is present but empty. That differs from the state after the last
  // node, where GetElementName holds nothing.
  EXPECT_EQ(reader->GetElementName()->Combined(), "");
}

TEST(XmlReader, PrefixesResolveToTheirNamespaces) {
  // Expected entries read "name=namespace". The default urn:d reaches the unprefixed b, while
  // xmlns="" switches it off for g. The undeclared prefix q does not refuse the document; it
  // resolves to an empty namespace. The plain attribute y has none either, since a default
  // namespace does not apply to attributes, and the xml prefix is known without a declaration.
  auto reader = Open(
      "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns=\"urn:d\" xmlns:x=\"http://www.w3.org/1999/xlink\">"
      "<s:use x:href=\"#a\" y=\"1\" xml:space=\"keep\"/><g xmlns=\"\"><q:r/></g><b/></s:svg>");
  std::vector<std::string> elements;
  std::vector<std::string> attributes;
  XmlNodeType type{};
  while (reader->Read(&type) == kXmlOk) {
    if (type != XmlNodeType_Element) continue;
    const ElementName name = *reader->GetElementName();
    elements.push_back(name.Combined() + "=" + name.namespaceUri);
    // Reading the attributes in the middle of a walk must not lose the place: the next Read goes
    // on with the following node.
    for (const Attribute& a : ReadAttributes(reader.get())) attributes.push_back(a.name.Combined() + "=" + a.name.namespaceUri);
  }
  EXPECT_EQ(elements, (std::vector<std::string>{"s:svg=http://www.w3.org/2000/svg", "s:use=http://www.w3.org/2000/svg",
                                                "g=", "q:r=", "b=urn:d"}));
  EXPECT_EQ(attributes, (std::vector<std::string>{"x:href=http://www.w3.org/1999/xlink", "y=",
                                                  "xml:space=http://www.w3.org/XML/1998/namespace"}));
}

TEST(XmlReader, ElementValueIsItsDescendantText) {
  auto reader = Open("<a>x<b>y<!--no-->z</b></a>");
  // The node type is optional for the caller: null is accepted and the reader still advances.
  ASSERT_EQ(reader->Read(nullptr), kXmlOk);
  // The value of an element gathers the text below it in document order, x, y and z, and leaves
  // out the comment between y and z.
  EXPECT_EQ(*reader->GetValue(), "xyz");
}

TEST(XmlReader, DeclarationAttributes) {
  auto reader = Open("<?xml version=\"1.0\" standalone=\"yes\"?><a/>");
  auto declared = reader->GetXmlDeclarationAttributes();
  ASSERT_TRUE(declared);
  // The list has a fixed order, standalone before version, although the document writes version
  // first. Without a declaration both entries are still there, with "no" for standalone and an
  // empty version.
  ASSERT_EQ(declared->size(), 2u);
  EXPECT_EQ((*declared)[0].name.localName, "standalone");
  EXPECT_EQ(*(*declared)[0].value, "yes");
  EXPECT_EQ((*declared)[1].name.localName, "version");
  EXPECT_EQ(*(*declared)[1].value, "1.0");
  auto plain = Open("<a/>")->GetXmlDeclarationAttributes();
  EXPECT_EQ(*(*plain)[0].value, "no");
  EXPECT_EQ(*(*plain)[1].value, "");
}

// Values come out as UTF-8 whatever the input encoding. Byte E9 in ISO-8859-1 is U+00E9, so C3 A9.
// Byte 80 in Windows-1252 is the euro sign U+20AC, so E2 82 AC, while 81 has no character assigned
// there and passes through as U+0081, so C2 81.
TEST(XmlReader, Encodings) {
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>\xE9</t>";
  const std::string cp1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><t a=\"\x80\">\x80\x81</t>";
  std::string utf16 = "\xFF\xFE";
  // FF FE is the little-endian byte order mark, so a zero byte follows each character. The pair C3
  // 00 is U+00C3, which becomes C3 83 in UTF-8.
  for (char c : std::string("<t>\xC3</t>")) utf16 += {c, '\0'};
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
      {latin1, "\xC3\xA9"},
      {cp1252, "\xE2\x82\xAC\xC2\x81"},
      {"<t>\xE2\x82\xAC</t>", "\xE2\x82\xAC"},
      {utf16, "\xC3\x83"},
  };
  for (const auto& c : cases) {
    auto reader = Open(c.text);
    ASSERT_TRUE(reader) << c.value;
    ASSERT_EQ(reader->Read(nullptr), kXmlOk);
    EXPECT_EQ(*reader->GetValue(), c.value);
  }
  // Attribute values go through the same conversion as text, so byte 80 becomes the euro sign here
  // too.
  auto reader = Open(cp1252);
  reader->Read(nullptr);
  ASSERT_TRUE(reader->MoveToFirstAttribute());
  EXPECT_EQ(*reader->GetAttribute()->value, "\xE2\x82\xAC");
}

TEST(XmlReader, RefusedDocuments) {
  // The two documents stand on either side of the depth limit, with the root counted as the first
  // level: 256 nested elements pass and 257 are refused.
  std::string deep;
  for (int i = 0; i < 257; ++i) deep += "<a>";
  for (int i = 0; i < 257; ++i) deep += "</a>";
  std::string deepEnough;
  for (int i = 0; i < 256; ++i) deepEnough += "<a>";
  for (int i = 0; i < 256; ++i) deepEnough += "</a>";
  EXPECT_EQ(OpenResult(deepEnough), kXmlOk);

  const std::string external =
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">";
  // Malformed XML is refused without words; the limits of the reader say why.
  const std::string tooDeep = "The file's elements are nested more than 256 deep, deeper than an import reads.";
  const std::string entities =
      "The file declares entities, or refers to entities it does not declare, which an import does not read.";
  // The same &nbsp; is refused in two ways. Without a document type an undeclared entity makes the
  // text malformed, so there are no words. With an external DTD named, the XML standard lets the
  // entity be declared there, so the text may be well-formed and the message about entities
  // explains the refusal. Declaring an entity is enough for that message even where none is used.
  const struct {
    std::string text;
    std::string refusal;
  } refused[] = {
      {"", ""},
      {"   ", ""},
      {"<a><b></a>", ""},
      {"<a>", ""},
      {"<a></a><b/>", ""},
      {"<a x=\"1\" x=\"2\"/>", ""},
      {deep, tooDeep},
      {"<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><a/>",
       "The file's text encoding is none an import reads (UTF-8, UTF-16, ISO-8859-1, US-ASCII, Windows-1252)."},
      {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", entities},
      {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", entities},
      {"<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>", entities},
      {"<a>&nbsp;</a>", ""},
      {external + "<a>&nbsp;</a>", entities},
      {external + "<a x=\"&nbsp;\"/>", entities},
      {"<!DOCTYPE a [%p;]><a/>", entities},
      {"<!DOCTYPE a [%p; <!ENTITY e \"x\">]><a>&e;</a>", entities},
  };
  for (const auto& c : refused) {
    std::unique_ptr<IXmlReader> reader;
    std::string refusal;
    EXPECT_EQ(CreateXmlReaderOnBytes(reader, c.text.data(), c.text.size(), &refusal), kXmlFail) << c.text;
    EXPECT_EQ(refusal, c.refusal) << c.text;
  }

  // The five predefined entities and character references need no declaration, so they pass even
  // beside an external DTD, and a document type that declares elements but no entities is fine.
  const std::string allowed[] = {
      external + "<a x=\"&lt;&#65;\">&amp;&quot;&apos;&gt;</a>",
      "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>",
  };
  for (const std::string& text : allowed) EXPECT_EQ(OpenResult(text), kXmlOk) << text;
}

TEST(XmlReader, DocumentTypeDefaultsAreNoAttributes) {
  // The document type gives a an attribute d with the default x. ReadAttributes must return b
  // alone, the one written in the tag.
  auto reader = Open("<!DOCTYPE a [<!ATTLIST a d CDATA \"x\">]><a b=\"1\"/>");
  reader->Read(nullptr);
  const std::vector<Attribute> attributes = ReadAttributes(reader.get());
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].name.Combined(), "b");
}

// The name is made from the process id, so two objects alive in one process would share one file;
// each test here holds a single one. Nothing exists on disk until Write, a further Write replaces
// the contents, and the destructor removes the file.
struct TempFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fyx_xml_" + std::to_string(::getpid()) + ".svg");
  ~TempFile() { std::filesystem::remove(path); }
  // The stream is a temporary, so it is flushed and closed when the statement ends, before a
  // reader opens the file.
  void Write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST(XmlReader, FilesKeepTheCallersReaderOnFailure) {
  TempFile file;
  auto previous = Open("<old/>");
  // The bare address is kept to show that a failed call leaves the very same reader in place, not
  // a new one like it.
  IXmlReader* kept = previous.get();
  std::string refusal;
  // The failures are a missing file, then malformed XML, then a folder in place of a file. A
  // missing file gives no words of refusal.
  EXPECT_EQ(CreateXmlReaderOnFile(previous, (file.path.wstring() + L".missing").c_str(), &refusal), kXmlFail);
  EXPECT_EQ(previous.get(), kept);
  EXPECT_EQ(refusal, "");
  file.Write("<svg><g></svg>");
  EXPECT_EQ(CreateXmlReaderOnFile(previous, file.path.wstring().c_str()), kXmlFail);
  EXPECT_EQ(previous.get(), kept);
  EXPECT_EQ(CreateXmlReaderOnFile(previous, std::filesystem::temp_directory_path().wstring().c_str()), kXmlFail);
  EXPECT_EQ(previous.get(), kept);

  file.Write("<svg><g/></svg>");
  ASSERT_EQ(CreateXmlReaderOnFile(previous, file.path.wstring().c_str()), kXmlOk);
  // Comparing with kept would prove nothing here: once the old reader is freed, a new one may get
  // the same address. The walk shows that the contents are new.
  EXPECT_NE(previous.get(), nullptr);
  EXPECT_EQ(Walk(*previous), (Events{"+svg", "+g", "-g", "-svg"}));
}

TEST(XmlReader, FilesPastTheLimitAreRefused) {
  TempFile file;
  {
    // The inner scope closes the stream before the file is resized, so no buffered bytes are
    // written afterwards.
    std::ofstream out(file.path, std::ios::binary);
    out << "<a>";
    // Seeking ahead leaves a gap that reads as zeros. The four bytes of the end tag then finish at
    // exactly kMaxXmlBytes, and resize_file adds the one byte too many.
    out.seekp(static_cast<std::streamoff>(kMaxXmlBytes) - 4);
    out << "</a>";
  }
  std::unique_ptr<IXmlReader> reader;
  // The sparse file is one byte too long: the zeros between are never parsed.
  std::filesystem::resize_file(file.path, kMaxXmlBytes + 1);
  std::string refusal;
  EXPECT_EQ(CreateXmlReaderOnFile(reader, file.path.wstring().c_str(), &refusal), kXmlFail);
  EXPECT_EQ(reader, nullptr);
  EXPECT_EQ(refusal, "The file is larger than 64 MB, more than an import reads.");
  // Blanks alone would be refused without words, as in RefusedDocuments, so the message shows that
  // the size limit is what refused them.
  const std::string bytes(kMaxXmlBytes + 1, ' ');
  refusal.clear();
  EXPECT_EQ(CreateXmlReaderOnBytes(reader, bytes.data(), bytes.size(), &refusal), kXmlFail);
  EXPECT_EQ(refusal, "The file is larger than 64 MB, more than an import reads.");
}

// An element whose second attribute cannot be given, the first a document type default.
class FailingReader : public IXmlReader {
 public:
  // The cursor runs over the positions 0, 1 and 2. Position 0 counts as a default, 1 gives a="v",
  // and 2 exists according to MoveToNextAttribute but has nothing to give.
  bool MoveToFirstAttribute() override { return (index = 0, true); }
  optional<ElementName> GetElementName() override { return {}; }
  bool IsDefault() override { return index == 0; }
  optional<std::vector<Attribute>> GetXmlDeclarationAttributes() override { return {}; }
  optional<Attribute> GetAttribute() override {
    if (index == 2) return {};
    return Attribute{{"", "a"}, std::string("v")};
  }
  optional<std::string> GetValue() override { return {}; }
  bool MoveToNextAttribute() override { return ++index < 3; }
  bool MoveToElement() override { return true; }
  std::int32_t Read(XmlNodeType*) override { return kXmlNoMore; }
  bool IsEmptyElement() override { return false; }
  int index = 0;
};

TEST(XmlReader, ReadAttributesThrowsWhenAnAttributeCannotBeRead) {
  FailingReader reader;
  try {
    ReadAttributes(&reader);
    // Reached only if the call returns normally. An exception of another type passes the handler
    // below and is reported by the test framework as a failure.
    FAIL() << "no exception";
  } catch (const XmlReaderException& e) {
    EXPECT_EQ(e.message, "Failed during ReadAttributes in function expecting attributes.");
    EXPECT_EQ(e.code, kXmlFail);
  }
}

}  // namespace

}  // namespace xml_reader_test
