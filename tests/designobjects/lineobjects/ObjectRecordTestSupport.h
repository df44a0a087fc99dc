#pragma once
// Object records in memory: the bytes WriteObject gives for a write version, the body
// alone, and the object ReadObject makes of bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectRecords.h"
#include "designobjects/base/StringKeyValueTreeWriter.h"
#include "fundamentals/BaseArchiver.h"

namespace DesignObjectTests {

using Bytes = std::vector<std::uint8_t>;

inline Bytes RecordOf(const ShapeListObjects::MyObject& object,
                      ShapeListObjects::SchemaWriteVersion version = ShapeListObjects::eWriteCurrentSchemas) {
  KyvSoftware::MemoryWriteArchiverT<> archiver;
  ShapeListObjects::WriteObject(archiver, &object, ShapeListObjects::SerializationTuple(0, 0, version));
  return archiver.TakeBytes();
}

// The schema in the record header.
inline unsigned SchemaOf(const Bytes& record) { return record.at(2) | (record.at(3) << 8); }

inline Bytes BodyOf(const Bytes& record) { return Bytes(record.begin() + 8, record.end()); }

// A record of the type and schema around a body.
inline Bytes MakeRecord(unsigned type, unsigned schema, const Bytes& body) {
  Bytes record = {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                  static_cast<std::uint8_t>(schema), static_cast<std::uint8_t>(schema >> 8)};
  const auto n = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  record.insert(record.end(), body.begin(), body.end());
  return record;
}

// Also answers the archiver's state (bit 0: a schema was refused).
inline std::unique_ptr<ShapeListObjects::MyObject> ReadRecord(const Bytes& bytes,
                                                              std::uint32_t* state = nullptr,
                                                              std::uint64_t* position = nullptr) {
  KyvSoftware::MemoryReadArchiverT<> archiver(bytes);
  auto object = ShapeListObjects::ReadObject(archiver);
  if (state != nullptr) *state = archiver.GetState();
  if (position != nullptr) *position = archiver.GetPos();
  return object;
}

template <class T>
std::unique_ptr<T> ReadAs(const Bytes& bytes) {
  auto object = ReadRecord(bytes);
  auto* typed = dynamic_cast<T*>(object.get());
  if (typed == nullptr) return nullptr;
  object.release();
  return std::unique_ptr<T>(typed);
}

inline std::string KeyValueText(const ShapeListObjects::MyObject& object) {
  ShapeListObjects::StringKeyValueTreeWriter writer;
  object.WriteKeyValue(writer);
  return writer.Text();
}

}  // namespace DesignObjectTests
