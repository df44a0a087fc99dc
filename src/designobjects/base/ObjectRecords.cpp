#include "designobjects/base/ObjectRecords.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/base/PointArchive.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

void WriteObject(CBaseArchiver& archiver, const MyObject* object, SerializationTuple tuple) {
  if (object == nullptr) {
    archiver << std::uint16_t{0} << std::uint16_t{0} << std::uint32_t{0};
    return;
  }
  const KyvSoftware::optional<unsigned> adjusted = object->AdjustedWriteSchema(tuple);
  const unsigned schema = adjusted ? *adjusted : object->ObjectSchema();
  archiver << static_cast<std::uint16_t>(object->ObjectName()) << static_cast<std::uint16_t>(schema)
           << std::uint32_t{0};
  const std::uint64_t start = archiver.GetPos();
  // Serialize writes only when storing, and only through a non-const object; writing
  // leaves the object as it was.
  const_cast<MyObject*>(object)->Serialize(archiver, SerializationTuple(0, schema, std::get<2>(tuple)));
  const std::uint64_t end = archiver.GetPos();
  if (end - start > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("WriteObject: a record body longer than 4 GiB");
  archiver.SetPos(start - 4);
  archiver << static_cast<std::uint32_t>(end - start);
  archiver.SetPos(end);
}

std::unique_ptr<MyObject> ReadObject(CBaseArchiver& archiver) {
  const auto id = ReadFieldChecked<std::uint16_t>(archiver);
  const auto schema = ReadFieldChecked<std::uint16_t>(archiver);
  const auto length = ReadFieldChecked<std::uint32_t>(archiver);
  // In 64 bits, and never past the data: a record is skipped by its length.
  if (length > archiver.BytesRemaining()) throw KyvSoftware::Archivers::ReadRanOutOfBytes{};
  const std::uint64_t next = archiver.GetPos() + length;

  if (id == 0) {
    archiver.SetPos(next);
    return nullptr;
  }
  std::unique_ptr<MyObject> object = Factory::FactorySingleton::Create(id);
  if (!object) {
    archiver.SetPos(next);
    return nullptr;
  }
  const std::uint64_t end = archiver.GetPos() + archiver.BytesRemaining();
  bool read = true;
  try {
    object->Serialize(archiver, SerializationTuple(schema, 0, eWriteCurrentSchemas));
  } catch (const CBaseArchiver::BadSchema&) {
    read = false;
  } catch (const KyvSoftware::Archivers::ReadRanOutOfBytes&) {
    // Data cut off inside its last record stays cut-off data; a damaged record with
    // records after it costs only itself.
    if (next >= end) throw;
    read = false;
  }
  // A body that took more than its record holds has read the next record's bytes.
  if (!read || archiver.GetPos() > next) {
    archiver.SetState(archiver.GetState() | 1u);
    archiver.SetPos(next);
    return nullptr;
  }
  return object;
}

}  // namespace ShapeListObjects
