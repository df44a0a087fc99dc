#pragma once
// Results of Zr3 reading and writing. 0 to 3 are warnings (what was read is usable); the
// results above 3 are critical.
namespace KyvSoftware::Zr3Lib {

enum Zr3Result : unsigned {
  kZr3Ok = 0,
  kZr3NoFile = 1,          // no file to read or write, or the file could not be written
  kZr3Unexpected = 2,      // a block not expected at its place was skipped; a design failed to convert
  kZr3OtherVersion = 3,    // a block of another version or stitch-data format was skipped; nothing to write
  kZr3NoContent = 4,       // file version not 0, or nothing usable under the root
  kZr3Malformed = 5,       // damaged data: a bad colour record, bytes missing, nesting too deep
  kZr3NotZr3 = 6,          // the magic differs
  kZr3NotWritable = 20,    // a record kind that is only ever read
};

namespace Private {
inline bool IsCriticalError(unsigned result) { return result > kZr3OtherVersion; }
}  // namespace Private

}  // namespace KyvSoftware::Zr3Lib
