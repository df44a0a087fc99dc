/*
 * Forwards each tree operation to the Json::Writer that InitWriter creates, so InitWriter has to
 * be called first.
 */
#include "designobjects/base/JSONKeyValueTreeWriter.h"

#include <stdexcept>
#include <utility>

namespace ShapeListObjects {

void JSONKeyValueTreeWriter::InitWriter(unsigned indentStep, std::string lineEnd) {
  // Replacing the writer also drops the old text and any scopes still open in it.
  m_writer = std::make_unique<KyvSoftware::Json::Writer>(indentStep, std::move(lineEnd));
}

KyvSoftware::Json::Writer& JSONKeyValueTreeWriter::Writer() {
  // The three tree operations all pass through this check; buffer() goes round it and never throws
  // for a missing writer.
  if (!m_writer) throw std::logic_error("JSONKeyValueTreeWriter: InitWriter was not called");
  return *m_writer;
}

void JSONKeyValueTreeWriter::OpenScope(std::string name) { Writer().OpenScope(std::move(name)); }

void JSONKeyValueTreeWriter::CloseScope(std::string name) { Writer().CloseScope(std::move(name)); }

void JSONKeyValueTreeWriter::WriteKeyValue(std::string key, std::string value) {
  Writer().WriteKeyValue(std::move(key), std::move(value));
}

std::string JSONKeyValueTreeWriter::buffer() const { return m_writer ? m_writer->Text() : std::string(); }

}  // namespace ShapeListObjects
