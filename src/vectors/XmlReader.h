#pragma once
// A pull reader over an XML document: each Read moves to the next node of the root
// element's subtree, reporting every element twice (start and end); an attribute cursor
// walks the attributes of the current element. Results: 0 success, 1 no more (Read only),
// 0x80004005 failure. Names and texts are UTF-8; prefixes are resolved to their namespaces,
// and namespace declarations are no attributes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware::Xml {

constexpr std::int32_t kXmlOk = 0;
constexpr std::int32_t kXmlNoMore = 1;
constexpr std::int32_t kXmlFail = static_cast<std::int32_t>(0x80004005u);

// Documents are read whole: files past this size are refused, as are elements nested
// deeper than kMaxXmlDepth.
constexpr std::size_t kMaxXmlBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxXmlDepth = 256;

enum XmlNodeType : std::int32_t {
  XmlNodeType_None = 0,
  XmlNodeType_Element = 1,
  XmlNodeType_Text = 3,
  XmlNodeType_CDATA = 4,  // never reported: CDATA comes as text
  XmlNodeType_ProcessingInstruction = 7,
  XmlNodeType_Comment = 8,
  XmlNodeType_EndElement = 15,
};

struct ElementName {
  ElementName() = default;
  ElementName(std::string prefix_, std::string localName_, std::string namespaceUri_ = {})
      : prefix(std::move(prefix_)), localName(std::move(localName_)), namespaceUri(std::move(namespaceUri_)) {}

  std::string prefix;  // empty when the name has none
  std::string localName;
  // The namespace the prefix is bound to where the name stands (an element without prefix:
  // the default namespace; an attribute without prefix: none); empty when unbound.
  std::string namespaceUri;

  // "prefix:localName", or the local name alone.
  std::string Combined() const { return prefix.empty() ? localName : prefix + ":" + localName; }
  friend bool operator==(const ElementName&, const ElementName&) = default;
};

struct Attribute {
  ElementName name;
  optional<std::string> value;
};

class XmlReaderException {
 public:
  std::string message;
  std::int32_t code = 0;
};

class IXmlReader {
 public:
  virtual ~IXmlReader() = default;
  // False when the current node is no element or has no attributes.
  virtual bool MoveToFirstAttribute() = 0;
  virtual optional<ElementName> GetElementName() = 0;
  // Whether the attribute under the cursor came from a document type default.
  virtual bool IsDefault() = 0;
  // "standalone" ("yes" or "no"), then "version".
  virtual optional<std::vector<Attribute>> GetXmlDeclarationAttributes() = 0;
  virtual optional<Attribute> GetAttribute() = 0;
  // An element's value is the text of all its descendants.
  virtual optional<std::string> GetValue() = 0;
  virtual bool MoveToNextAttribute() = 0;
  // True when there is a current node; the attribute cursor is left as it is.
  virtual bool MoveToElement() = 0;
  // 0 with the node's type written through type (when not null), or 1 at the end, then
  // 1 on every later call.
  virtual std::int32_t Read(XmlNodeType* type) = 0;
  virtual bool IsEmptyElement() = 0;
  // Back to before the first node, so that the document can be walked again; false when
  // the reader cannot.
  virtual bool Rewind() { return false; }
};

// 0 with the new reader in reader (replacing what it held), or 0x80004005 with reader
// untouched: a missing or unreadable file, one past kMaxXmlBytes, or a document the
// reader refuses (see CreateXmlReaderOnBytes). refusal, when given, is set to why in
// words (English) where the file was refused for one of those limits, and is left as it
// is for a file that cannot be read or is malformed.
std::int32_t CreateXmlReaderOnFile(std::unique_ptr<IXmlReader>& reader, const wchar_t* path,
                                   std::string* refusal = nullptr);

// As above over bytes in memory. Refused besides malformed XML: nesting past kMaxXmlDepth,
// an encoding other than UTF-8, UTF-16, ISO-8859-1, US-ASCII and Windows-1252, any entity
// declaration and any entity reference beyond the five predefined. A document type is
// allowed; nothing outside the bytes is ever fetched.
std::int32_t CreateXmlReaderOnBytes(std::unique_ptr<IXmlReader>& reader, const void* data, std::size_t size,
                                    std::string* refusal = nullptr);

}  // namespace KyvSoftware::Xml

namespace KyvSoftware::RorodIdev {

// The attributes of the current element in document order, those from document type
// defaults left out. Throws Xml::XmlReaderException when an attribute cannot be read.
std::vector<Xml::Attribute> ReadAttributes(Xml::IXmlReader* reader);

}  // namespace KyvSoftware::RorodIdev
