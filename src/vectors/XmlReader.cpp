/*
 * Parses a whole XML document into a tree held in memory, then hands it out node by node through a
 * pull reader. Bytes from the caller or from a file go to ParseDocument, where expat's callbacks
 * drive TreeBuilder to fill a flat vector of nodes that refer to each other by index. The finished
 * Document is moved into XmlTreeReader, whose Read walks it with an explicit stack, and the other
 * reader methods answer for the node Read last reached. Read therefore has to come before names,
 * values or attributes are asked for. Documents that are too large, too deep or that use entities
 * are refused with a sentence for the user, while plain syntax errors fail without one.
 */
#include "vectors/XmlReader.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <strings.h>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Xml {

namespace {

enum class NodeKind : std::uint8_t { Element, Text, Comment, ProcessingInstruction };

// One node of the tree. An instruction also uses name, for its target. The kids are indices into
// Document::nodes and not pointers, since that vector reallocates while the tree grows.
struct TreeNode {
  NodeKind kind = NodeKind::Element;
  ElementName name;                                          // elements only
  std::vector<std::pair<ElementName, std::string>> attributes;  // in document order
  std::string text;  // text, comment or instruction data
  std::vector<std::int32_t> kids;
};

// Stands for "no node" wherever a node index is held, which is why the indices are signed.
constexpr std::int32_t kNone = -1;

// Why a document that may be well-formed is refused, in words.
static_assert(kMaxXmlDepth == 256 && kMaxXmlBytes == 64u * 1024u * 1024u, "the refusals name the limits");
constexpr const char* kTooDeep = "The file's elements are nested more than 256 deep, deeper than an import reads.";
constexpr const char* kTooLarge = "The file is larger than 64 MB, more than an import reads.";
constexpr const char* kEntities =
    "The file declares entities, or refers to entities it does not declare, which an import does not read.";
constexpr const char* kUnknownEncoding =
    "The file's text encoding is none an import reads (UTF-8, UTF-16, ISO-8859-1, US-ASCII, Windows-1252).";

// Names are split as written at the first ':'; the namespace is resolved by the builder.
ElementName SplitName(const char* name) {
  // "svg:rect" gives prefix "svg" and local name "rect"; "rect" gives an empty prefix. Only the
  // first colon splits, so "a:b:c" gives "a" and "b:c". The namespace URI stays empty here.
  const char* colon = std::strchr(name, ':');
  ElementName split;
  if (colon == nullptr) {
    split.localName = name;
  } else {
    split.prefix.assign(name, colon);
    split.localName = colon + 1;
  }
  return split;
}

bool IsNamespaceDeclaration(const char* name) {
  // The colon is part of the six characters compared, so an ordinary attribute such as "xmlnsfoo"
  // is not taken for a declaration.
  return std::strcmp(name, "xmlns") == 0 || std::strncmp(name, "xmlns:", 6) == 0;
}

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The parsed document. Nodes stand in the order they were appended, a parent before its kids. root
// stays kNone until the first start tag is taken, and version stays empty when there is no XML
// declaration.
struct Document {
  std::vector<TreeNode> nodes;
  std::int32_t root = kNone;
  std::string version;
  bool standalone = false;
};

// Builds the tree while expat parses; a refusal stops the parser.
class TreeBuilder {
 public:
  // Keeps the pointer to the bytes without copying them, so they must stay in place until parsing
  // ends; UsesUndeclaredEntity reads them again.
  TreeBuilder(XML_Parser parser, Document& document, const char* bytes, std::size_t size)
      : m_parser(parser), m_doc(document), m_bytes(bytes), m_size(size) {
    // UTF-16 is told by its byte order mark or by the '<' that starts every document.
    if (size >= 2) {
      // Without a byte order mark, '<' in UTF-16 is 3C 00 in little endian and 00 3C in big
      // endian. The first sets m_unit to 2, the second sets m_bigEndian as well. Anything else is
      // scanned byte by byte.
      const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
      if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0)) m_unit = 2;
      if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<')) m_unit = 2, m_bigEndian = true;
    }
  }

  bool Refused() const { return m_refused; }
  const char* Refusal() const { return m_refusal; }

  // The static handlers are what expat's C interface can call; data is the builder that
  // ParseDocument registered with XML_SetUserData.
  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<TreeBuilder*>(data)->Start(name, attributes);
  }
  static void OnEnd(void* data, const XML_Char*) { static_cast<TreeBuilder*>(data)->End(); }
  static void OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<TreeBuilder*>(data);
    // Expat may deliver one run of text in several pieces, so they are gathered here and become a
    // node only in FlushText.
    if (!self->m_open.empty() && length > 0) self->m_pendingText.append(text, static_cast<std::size_t>(length));
  }
  static void OnComment(void* data, const XML_Char* text) {
    static_cast<TreeBuilder*>(data)->Leaf(NodeKind::Comment, ElementName{}, text);
  }
  static void OnInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    static_cast<TreeBuilder*>(data)->Leaf(NodeKind::ProcessingInstruction, SplitName(target), text);
  }
  static void OnDeclaration(void* data, const XML_Char* version, const XML_Char*, int standalone) {
    auto* self = static_cast<TreeBuilder*>(data);
    self->m_doc.version = version != nullptr ? version : "";
    // Expat passes 1 for "yes", 0 for "no" and -1 when the declaration does not say, so the last
    // two both end up as false.
    self->m_doc.standalone = standalone == 1;
  }
  // Stops the parse at the declaration itself, before a reference in the content could expand the
  // entity.
  static void OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->Refuse(kEntities);
  }
  static void OnSkippedEntity(void* data, const XML_Char*, int) { static_cast<TreeBuilder*>(data)->Refuse(kEntities); }
  // Markup no other handler takes; among it the parameter entity references of a
  // document type, which are never read.
  static void OnOther(void* data, const XML_Char* text, int length) {
    // Matches a token such as "%name;", per cent sign first and semicolon last; other markup that
    // arrives here is ignored.
    if (length >= 2 && text[0] == '%' && text[length - 1] == ';') static_cast<TreeBuilder*>(data)->Refuse(kEntities);
  }

 private:
  // Only the first reason is kept. XML_FALSE makes the stop final, so XML_Parse reports an error.
  // Expat may still make a few callbacks after a stop, which is why Start, End and Leaf test
  // m_refused first.
  void Refuse(const char* why) {
    if (!m_refused) {
      XML_StopParser(m_parser, XML_FALSE);
      m_refusal = why;
    }
    m_refused = true;
  }

  // Adds the node as the last kid of the innermost open element, or without a parent when none is
  // open. The 32-bit index suffices, as each node takes at least one byte of a document of at most
  // 64 MB.
  std::int32_t Append(TreeNode node) {
    const auto index = static_cast<std::int32_t>(m_doc.nodes.size());
    m_doc.nodes.push_back(std::move(node));
    if (!m_open.empty()) m_doc.nodes[static_cast<std::size_t>(m_open.back())].kids.push_back(index);
    return index;
  }

  // Text runs (CDATA included) between two other nodes make one text node; white space
  // alone makes none.
  void FlushText() {
    // Has to run before another node is appended and before an element closes, or the text would
    // land in the wrong place. For "<a>x<b/>y</a>" the kids of a become "x", b, "y". Text that is
    // not all white space keeps its leading and trailing blanks.
    if (m_pendingText.empty()) return;
    bool blank = true;
    for (char c : m_pendingText) blank = blank && IsXmlSpace(c);
    if (!blank) {
      TreeNode node;
      node.kind = NodeKind::Text;
      node.text = std::move(m_pendingText);
      Append(std::move(node));
    }
    // Needed after the move as well, since a moved-from string has no specified content.
    m_pendingText.clear();
  }

  void Start(const XML_Char* name, const XML_Char** attributes) {
    if (m_refused) return;
    // Counts the elements already open: the 256th level is still accepted, the 257th is refused.
    if (m_open.size() >= kMaxXmlDepth) return Refuse(kTooDeep);
    if (UsesUndeclaredEntity()) return Refuse(kEntities);
    FlushText();
    TreeNode node;
    node.name = SplitName(name);
    // Only attributes written in the document; document type defaults are left out.
    const int specified = XML_GetSpecifiedAttributeCount(m_parser);
    Scope scope;
    // The count covers names and values, so two written attributes give 4. Expat puts the
    // defaulted ones behind them, where this loop does not reach.
    for (int i = 0; i + 1 < specified && attributes[i] != nullptr; i += 2) {
      if (IsNamespaceDeclaration(attributes[i])) {
        // "xmlns:svg" binds the prefix "svg"; plain "xmlns" binds the empty prefix, the default
        // namespace.
        const char* colon = std::strchr(attributes[i], ':');
        scope.emplace_back(colon != nullptr ? std::string(colon + 1) : std::string(), attributes[i + 1]);
        continue;
      }
      node.attributes.emplace_back(SplitName(attributes[i]), attributes[i + 1]);
    }
    // Pushed before any name is resolved, as an element's declarations hold for its own name and
    // attributes too. For the same reason the attributes are resolved in a second pass: a
    // declaration may follow the attribute that uses it.
    m_scopes.push_back(std::move(scope));
    node.name.namespaceUri = Resolve(node.name.prefix, true);
    for (auto& [attributeName, value] : node.attributes) attributeName.namespaceUri = Resolve(attributeName.prefix, false);
    // Appended before its index goes onto m_open, so that it becomes a kid of its parent and not
    // of itself.
    const std::int32_t index = Append(std::move(node));
    if (m_open.empty()) m_doc.root = index;
    m_open.push_back(index);
  }

  void End() {
    if (m_refused) return;
    // While the element is still open, so that its last text becomes its own kid and not its
    // parent's.
    FlushText();
    if (!m_open.empty()) m_open.pop_back();
    // Start pushes one scope for each element, even an empty one, so both stacks shrink together.
    if (!m_scopes.empty()) m_scopes.pop_back();
  }

  // The namespace bound to prefix in the open elements, innermost first; an unprefixed
  // attribute is in none.
  std::string Resolve(const std::string& prefix, bool element) const {
    // The prefix "xml" is bound without a declaration. A prefix that is not declared gives an
    // empty URI and no error. An inner xmlns="" is found first and returns its empty URI, which
    // takes the element out of the outer default namespace.
    if (prefix == "xml") return kXmlNamespace;
    if (prefix.empty() && !element) return {};
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope)
      for (const auto& [bound, uri] : *scope)
        if (bound == prefix) return uri;
    return {};
  }

  // Comments and instructions outside the root element are not part of the walk.
  void Leaf(NodeKind kind, ElementName name, const XML_Char* text) {
    if (m_refused || m_open.empty()) return;
    // Text before the comment or instruction comes first in the tree, so "a<!--c-->b" makes two
    // text nodes with the comment between them.
    FlushText();
    TreeNode node;
    node.kind = kind;
    node.name = std::move(name);
    node.text = text != nullptr ? text : "";
    Append(std::move(node));
  }

  // Behind a document type with an external subset expat drops undeclared entities in
  // attribute values silently; the start tag's own bytes tell them. In a start tag '&'
  // can only begin a reference.
  bool UsesUndeclaredEntity() const {
    // Index and count describe the event expat is reporting now, so this works only from within
    // the start tag's callback. They match m_bytes because the whole document is parsed as one
    // buffer.
    const XML_Index start = XML_GetCurrentByteIndex(m_parser);
    const int count = XML_GetCurrentByteCount(m_parser);
    if (start < 0 || count <= 0 || static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(count) > m_size)
      return false;
    std::string name;
    bool inReference = false;
    // Stops when less than a whole code unit is left, so the second byte read for UTF-16 stays
    // inside the tag.
    for (std::size_t i = static_cast<std::size_t>(start); i + m_unit <= static_cast<std::size_t>(start) + static_cast<std::size_t>(count);
         i += m_unit) {
      unsigned unit = static_cast<unsigned char>(m_bytes[i]);
      if (m_unit == 2) {
        const unsigned next = static_cast<unsigned char>(m_bytes[i + 1]);
        unit = m_bigEndian ? (unit << 8 | next) : (next << 8 | unit);
      }
      if (!inReference) {
        if (unit == '&') inReference = true, name.clear();
        continue;
      }
      if (unit == ';') {
        inReference = false;
        // Character references such as "&#65;" pass, as do the five names XML predefines. With
        // "&foo;" the name gathered is "foo" and the tag is reported. Since declarations already
        // stop the parse, any other name is undeclared.
        if (name.empty() || name[0] == '#') continue;
        if (name != "lt" && name != "gt" && name != "amp" && name != "quot" && name != "apos") return true;
      } else {
        // Names are compared in ASCII only; a '?' for other units cannot turn a name into one of
        // the five accepted.
        name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
      }
    }
    return false;
  }

  // Borrowed from ParseDocument, which creates and frees it.
  XML_Parser m_parser;
  Document& m_doc;
  const char* m_bytes;
  std::size_t m_size;
  std::size_t m_unit = 1;  // bytes per code unit of the document's encoding
  bool m_bigEndian = false;
  // Indices of the open elements, root first and innermost last; its size is the current depth.
  std::vector<std::int32_t> m_open;
  // The namespace declarations of each open element: prefix (empty for the default) and URI.
  using Scope = std::vector<std::pair<std::string, std::string>>;
  std::vector<Scope> m_scopes;
  std::string m_pendingText;
  bool m_refused = false;
  const char* m_refusal = "";
};

bool IsEncoding(const char* name, const char* known) { return strcasecmp(name, known) == 0; }

// Expat knows UTF-8, UTF-16, ISO-8859-1 and US-ASCII; Windows-1252 is added here.
int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  // Returning the error status makes expat fail with XML_ERROR_UNKNOWN_ENCODING, which
  // ParseDocument turns into kUnknownEncoding.
  if (name == nullptr ||
      !(IsEncoding(name, "windows-1252") || IsEncoding(name, "cp1252") || IsEncoding(name, "x-cp1252")))
    return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    // A zero byte would end the text handed to the conversion below, so it is mapped directly.
    if (byte == 0) {
      info->map[byte] = 0;
      continue;
    }
    const char text[2] = {static_cast<char>(byte), 0};
    const std::u32string codePoints = Win1252ToUnicode<char32_t>(text);
    // Bytes the code page leaves undefined stand for the control character of their value,
    // as web browsers read them.
    const bool defined = codePoints.size() == 1 && (byte < 0x80 || codePoints[0] >= 0x80);
    info->map[byte] = defined ? static_cast<int>(codePoints[0]) : byte;
  }
  // Each byte maps to one code point, so expat needs no convert function, and with no data held
  // there is nothing to release.
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// Callers may pass null when they do not want the reason.
void Tell(std::string* refusal, const char* why) {
  if (refusal != nullptr) *refusal = why;
}

// True only if expat accepts the document, nothing was refused and a root element was found. On
// failure refusal is written only for the limits, entities and the encoding; for malformed XML it
// keeps what the caller had in it.
bool ParseDocument(const char* data, std::size_t size, Document& document, std::string* refusal) {
  if (size > kMaxXmlBytes) {
    Tell(refusal, kTooLarge);
    return false;
  }
  // A parser without namespace processing, so names arrive with their prefixes as written and
  // TreeBuilder resolves them.
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return false;
  TreeBuilder builder(parser, document, data, size);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
  XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
  XML_SetCommentHandler(parser, &TreeBuilder::OnComment);
  XML_SetProcessingInstructionHandler(parser, &TreeBuilder::OnInstruction);
  XML_SetXmlDeclHandler(parser, &TreeBuilder::OnDeclaration);
  XML_SetEntityDeclHandler(parser, &TreeBuilder::OnEntityDeclaration);
  XML_SetSkippedEntityHandler(parser, &TreeBuilder::OnSkippedEntity);
  // Setting the handler this way also turns off expat's expansion of internal entities.
  XML_SetDefaultHandler(parser, &TreeBuilder::OnOther);
  XML_SetUnknownEncodingHandler(parser, &OnUnknownEncoding, nullptr);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  // XML_TRUE marks this as the last piece. The size check above keeps the cast to int in range.
  // Empty input gets a non-null pointer and then fails, as it has no root element.
  const XML_Status status = XML_Parse(parser, size == 0 ? "" : data, static_cast<int>(size), XML_TRUE);
  const bool ok = status == XML_STATUS_OK && !builder.Refused() && document.root != kNone;
  // Asked first, because a refusal also makes XML_Parse fail, with an error code that says only
  // that parsing was aborted.
  if (builder.Refused())
    Tell(refusal, builder.Refusal());
  else if (!ok && XML_GetErrorCode(parser) == XML_ERROR_UNKNOWN_ENCODING)
    Tell(refusal, kUnknownEncoding);
  XML_ParserFree(parser);
  return ok;
}

// One pending step of the walk: the start of a node or, with end set, the end of an element. The
// node kNone marks the end of the document.
struct StackEntry {
  std::int32_t node = kNone;
  bool end = false;
};

// Walks a finished Document, which it owns and does not change, so pointers into its nodes stay
// valid during a call. Read moves to the next node but leaves the attribute cursor alone; start
// with MoveToFirstAttribute at each element.
class XmlTreeReader final : public IXmlReader {
 public:
  explicit XmlTreeReader(Document document) : m_doc(std::move(document)) {}

  bool MoveToFirstAttribute() override {
    // The cursor is reset before the checks, so after a false return GetAttribute gives nothing
    // instead of an earlier element's attribute.
    m_attributesActive = false;
    m_attributeIndex = 0;
    m_attributeNode = kNone;
    const TreeNode* node = Current();
    if (node == nullptr || node->kind != NodeKind::Element || node->attributes.empty()) return false;
    m_attributesActive = true;
    m_attributeNode = m_current;
    return true;
  }

  optional<ElementName> GetElementName() override {
    const TreeNode* node = Current();
    if (node == nullptr) return {};
    // Text and comments give an empty name, which differs from the missing value returned when
    // there is no current node.
    if (node->kind == NodeKind::Text || node->kind == NodeKind::Comment) return ElementName{};
    return node->name;
  }

  bool IsDefault() override { return false; }

  optional<std::vector<Attribute>> GetXmlDeclarationAttributes() override {
    // Both entries are returned even if the document has no XML declaration: standalone is then
    // "no" and version is empty.
    std::vector<Attribute> attributes(2);
    attributes[0].name.localName = "standalone";
    attributes[0].value = std::string(m_doc.standalone ? "yes" : "no");
    attributes[1].name.localName = "version";
    attributes[1].value = m_doc.version;
    return attributes;
  }

  optional<Attribute> GetAttribute() override {
    const TreeNode* current = Current();
    if (!m_attributesActive || m_attributeNode == kNone || current == nullptr || current->kind != NodeKind::Element)
      return {};
    const TreeNode& owner = m_doc.nodes[static_cast<std::size_t>(m_attributeNode)];
    if (m_attributeIndex >= owner.attributes.size()) return {};
    const auto& [name, text] = owner.attributes[m_attributeIndex];
    Attribute attribute;
    attribute.name = name;
    // The value is the current element's attribute of the same qualified name.
    for (const auto& [ownName, ownText] : current->attributes) {
      if (ownName == name) {
        attribute.value = ownText;
        break;
      }
    }
    return attribute;
  }

  optional<std::string> GetValue() override {
    const TreeNode* node = Current();
    if (node == nullptr) return {};
    if (node->kind != NodeKind::Element) return node->text;
    // An element's value is the text of all its descendants in document order: "<a>x<b>y</b>z</a>"
    // gives "xyz". Comments and instructions inside it add nothing.
    std::string text;
    AppendDescendantText(*node, text);
    return text;
  }

  bool MoveToNextAttribute() override {
    if (!m_attributesActive || m_attributeNode == kNone) return false;
    ++m_attributeIndex;
    return m_attributeIndex < m_doc.nodes[static_cast<std::size_t>(m_attributeNode)].attributes.size();
  }

  // Only tells whether there is a current node; the attribute cursor stays where it was.
  bool MoveToElement() override { return Current() != nullptr; }

  // For "<a><b/></a>" successive calls give Element a, Element b, EndElement b, EndElement a, then
  // kXmlNoMore. Elements without content get an end of their own too.
  std::int32_t Read(XmlNodeType* type) override {
    if (!m_started) {
      m_stack.clear();
      m_started = true;
      m_stack.push_back({m_doc.root, false});
    }
    // Copied, not referenced, because the pop and pushes below change the stack.
    const StackEntry top = m_stack.back();
    m_current = top.node;
    // The end marker is not popped, so further calls return kXmlNoMore again, with no current node
    // and type left unwritten.
    if (top.node == kNone) return kXmlNoMore;
    m_stack.pop_back();
    const TreeNode& node = m_doc.nodes[static_cast<std::size_t>(top.node)];
    if (!top.end && node.kind == NodeKind::Element) {
      // The end goes in first and the kids on top of it in reverse, so the first kid is read next
      // and the end only after the whole subtree.
      m_stack.push_back({top.node, true});
      for (auto kid = node.kids.rbegin(); kid != node.kids.rend(); ++kid) m_stack.push_back({*kid, false});
    }
    // Keeps the stack from running empty, as the next call reads its top without a check.
    if (m_stack.empty()) m_stack.push_back({kNone, false});
    if (type != nullptr) {
      switch (node.kind) {
        case NodeKind::Element:
          *type = top.end ? XmlNodeType_EndElement : XmlNodeType_Element;
          break;
        case NodeKind::Text:
          *type = XmlNodeType_Text;
          break;
        case NodeKind::Comment:
          *type = XmlNodeType_Comment;
          break;
        case NodeKind::ProcessingInstruction:
          *type = XmlNodeType_ProcessingInstruction;
          break;
      }
    }
    return kXmlOk;
  }

  bool IsEmptyElement() override {
    const TreeNode* node = Current();
    // Goes by the tree and not the spelling: "<a></a>" and "<a> </a>" count as empty like "<a/>",
    // since blank text makes no node. A comment inside makes the element non-empty.
    return node != nullptr && node->kind == NodeKind::Element && node->kids.empty();
  }

  bool Rewind() override {
    // The next Read sees this and puts the root back on the stack.
    m_started = false;
    m_stack.clear();
    m_current = kNone;
    m_attributesActive = false;
    m_attributeIndex = 0;
    m_attributeNode = kNone;
    return true;
  }

 private:
  const TreeNode* Current() const {
    return m_current == kNone ? nullptr : &m_doc.nodes[static_cast<std::size_t>(m_current)];
  }

  // Iterative, so that the walk needs no deep call stack.
  void AppendDescendantText(const TreeNode& start, std::string& text) const {
    std::vector<const TreeNode*> pending{&start};
    while (!pending.empty()) {
      const TreeNode* node = pending.back();
      pending.pop_back();
      if (node->kind == NodeKind::Text) text += node->text;
      // Reversed because the vector is used as a stack, so the text comes out in document order.
      for (auto kid = node->kids.rbegin(); kid != node->kids.rend(); ++kid)
        pending.push_back(&m_doc.nodes[static_cast<std::size_t>(*kid)]);
    }
  }

  Document m_doc;
  bool m_started = false;
  std::vector<StackEntry> m_stack;
  bool m_attributesActive = false;
  std::size_t m_attributeIndex = 0;
  std::int32_t m_attributeNode = kNone;  // the element whose attributes the cursor walks
  std::int32_t m_current = kNone;
};

// Regular files only, opened without waiting (a FIFO would block), at most kMaxXmlBytes.
bool ReadWholeFile(const wchar_t* path, std::string& bytes, std::string* refusal) {
  if (path == nullptr) return false;
  const std::string narrow = Utf16ToUtf8(path);
  const int fd = ::open(narrow.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Asks about the open descriptor and not the path, so the file checked is the one that is read.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (ok && static_cast<std::uint64_t>(info.st_size) > kMaxXmlBytes) {
    Tell(refusal, kTooLarge);
    ok = false;
  }
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    char extra = 0;
    // For a file of 10 bytes the first read asks for 10. Once they are in, one more byte is asked
    // for: getting none ends the loop, getting one is a failure. Short reads simply go round
    // again.
    while (ok) {
      // One byte past the expected end tells a file that grew while being read.
      char* target = done < bytes.size() ? bytes.data() + done : &extra;
      const std::size_t want = done < bytes.size() ? bytes.size() - done : 1;
      const ssize_t got = ::read(fd, target, want);
      // A read interrupted by a signal has taken nothing and is repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      else if (got == 0) break;
      else if (done >= bytes.size()) ok = false;
      else done += static_cast<std::size_t>(got);
    }
    // A file that shrank while being read ends early; the buffer is cut to what was read.
    bytes.resize(done);
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::int32_t CreateXmlReaderOnBytes(std::unique_ptr<IXmlReader>& reader, const void* data, std::size_t size,
                                    std::string* refusal) {
  // Null with size 0 passes here but fails in the parse, as an empty document has no root.
  if (data == nullptr && size != 0) return kXmlFail;
  Document document;
  if (!ParseDocument(static_cast<const char*>(data), size, document, refusal)) return kXmlFail;
  // The reader is replaced only on success. The document has its own copies of the strings, so the
  // caller's bytes are not needed after this returns.
  reader = std::make_unique<XmlTreeReader>(std::move(document));
  return kXmlOk;
}

std::int32_t CreateXmlReaderOnFile(std::unique_ptr<IXmlReader>& reader, const wchar_t* path, std::string* refusal) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, refusal)) return kXmlFail;
  return CreateXmlReaderOnBytes(reader, bytes.data(), bytes.size(), refusal);
}

}  // namespace KyvSoftware::Xml

namespace KyvSoftware::RorodIdev {

// Collects the attributes of the node the reader stands on. The list is empty if that is no
// element or has no attributes; an attribute the reader cannot deliver throws.
std::vector<Xml::Attribute> ReadAttributes(Xml::IXmlReader* reader) {
  std::vector<Xml::Attribute> attributes;
  if (!reader->MoveToFirstAttribute()) return attributes;
  do {
    // In a do-while loop, continue goes on to the condition, so a skipped attribute still moves
    // the cursor forward.
    if (reader->IsDefault()) continue;
    optional<Xml::Attribute> attribute = reader->GetAttribute();
    if (!attribute) {
      throw Xml::XmlReaderException{"Failed during ReadAttributes in function expecting attributes.",
                                    Xml::kXmlFail};
    }
    attributes.push_back(std::move(*attribute));
  } while (reader->MoveToNextAttribute());
  reader->MoveToElement();
  return attributes;
}

}  // namespace KyvSoftware::RorodIdev
