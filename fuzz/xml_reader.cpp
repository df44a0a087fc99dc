// Bytes as an XML document: a document the reader takes must walk to its end, every
// start matched by an end of the same name, with every query answering.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vectors/XmlReader.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Xml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<IXmlReader> reader;
  const std::int32_t result = CreateXmlReaderOnBytes(reader, data, size);
  if (result != kXmlOk) {
    if (result != kXmlFail || reader != nullptr) std::abort();
    return 0;
  }
  if (reader == nullptr) std::abort();
  reader->GetXmlDeclarationAttributes();

  std::vector<std::string> open;
  // Every node is reported at most twice, and no node comes from fewer than one input byte.
  const std::size_t limit = 2 * size + 4;
  std::size_t reads = 0;
  XmlNodeType type = XmlNodeType_None;
  while (reader->Read(&type) == kXmlOk) {
    if (++reads > limit) std::abort();
    const optional<ElementName> name = reader->GetElementName();
    if (!name) std::abort();
    reader->GetValue();
    reader->IsEmptyElement();
    if (type == XmlNodeType_Element) {
      open.push_back(name->Combined());
      try {
        for (const Attribute& attribute : RorodIdev::ReadAttributes(reader.get())) {
          if (!attribute.value) std::abort();
        }
      } catch (const XmlReaderException&) {
        std::abort();
      }
    } else if (type == XmlNodeType_EndElement) {
      if (open.empty() || open.back() != name->Combined()) std::abort();
      open.pop_back();
    } else if (open.empty()) {
      std::abort();
    }
  }
  if (!open.empty() || reads == 0) std::abort();
  if (reader->Read(&type) != kXmlNoMore) std::abort();
  return 0;
}
