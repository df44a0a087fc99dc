#pragma once
// Design objects are stored as self-describing records: type id, body schema, body
// length, then the body that the object's own Serialize reads and writes.
#include <tuple>

namespace ShapeListObjects {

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

}  // namespace ShapeListObjects
