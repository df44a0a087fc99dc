/*
 * Maps the stored error code to a fixed message. The texts are string literals, so the returned
 * pointer outlives the exception, and a code without a case gets the general text.
 */
#include "zr4/io/Zr4Exception.h"

namespace KyvSoftware::libZr4 {

const char* Zr4Exception::what() const noexcept {
  switch (m_code) {
    case kZr4BadMagic:
      return "Zr4: not a Zr4 file";
    case kZr4BadData:
      return "Zr4: data ended early or is malformed";
    case kZr4UnexpectedChunk:
      return "Zr4: a mandatory chunk of another kind";
    case kZr4Unwritable:
      return "Zr4: a record cannot be written as it stands";
    case kZr4BadDevelopmentVersion:
      return "Zr4: unsupported development version";
    default:
      return "Zr4: error";
  }
}

}  // namespace KyvSoftware::libZr4
