#pragma once
// Design objects are stored as self-describing records: u16 type id, u16 body schema,
// u32 body length, then the body that the object's own Serialize reads and writes. A
// missing object is the record 0, 0, 0 without a body.
#include <memory>
#include <tuple>

#include "fundamentals/Optional.h"

namespace KyvSoftware {
class CBaseArchiver;
}

namespace ShapeListObjects {

class MyObject;

// Which format a writer asks for: the current one, or an older one for older readers.
// Each class's AdjustedWriteSchema names the schema it writes for versions 1 and 2.
enum SchemaWriteVersion : unsigned {
  eWriteCurrentSchemas = 0,
  eWriteVersion1 = 1,
  eWriteVersion2 = 2,
};

// Handed to Serialize and AdjustedWriteSchema: the schema being read, the schema to
// write, the write version. Reading passes (stored schema, 0, 0); writing (0, schema, v).
using SerializationTuple = std::tuple<const unsigned, const unsigned, SchemaWriteVersion>;

// Writes one record; null writes eight zero bytes. The schema is the object's
// AdjustedWriteSchema of the tuple, else its ObjectSchema; Serialize is handed
// (0, schema, the tuple's write version).
void WriteObject(KyvSoftware::CBaseArchiver& archiver, const MyObject* object,
                 SerializationTuple tuple);

// Reads one record and creates its object through the factory. Null for id 0, an id the
// factory does not know, a schema the class refuses, or a body that needs more bytes than
// its record holds while more data follows the record (the last two also OR 1 into the
// archiver's state); each of these leaves the archiver after the record. On success the
// archiver stays where the object's Serialize left it. Throws
// Archivers::ReadRanOutOfBytes when the header, the body its length promises, or the
// body of the last record is cut off; other exceptions of Serialize pass through.
std::unique_ptr<MyObject> ReadObject(KyvSoftware::CBaseArchiver& archiver);

// The schema a class writes for a write version: its current schema for version 0, an
// older one for versions 1 and 2. Empty for a type that always writes its current
// schema (the stitches without settings, the legacy types, the group, unknown ids).
KyvSoftware::optional<unsigned> WriteSchemaFor(unsigned type, SchemaWriteVersion version);

}  // namespace ShapeListObjects
