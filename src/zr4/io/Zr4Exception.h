#pragma once
// The one error of the Zr4 file library: a negative code. The readers, writers and the
// stitch stream catch it and answer the code as their status.
#include <cstdint>
#include <exception>

namespace KyvSoftware::libZr4 {

enum Zr4ErrorCode : std::int32_t {
  kZr4BadMagic = -1,         // the file does not start with "%Zr4%"
  kZr4BadData = -2,          // data ended early or is malformed
  kZr4UnexpectedChunk = -3,  // a mandatory chunk of another kind
  kZr4Unwritable = -4,       // a record that cannot be written as it stands
  kZr4BadDevelopmentVersion = -5,
};

class Zr4Exception : public std::exception {
 public:
  explicit Zr4Exception(std::int32_t code) : m_code(code) {}
  std::int32_t Code() const { return m_code; }
  const char* what() const noexcept override;

 private:
  std::int32_t m_code;
};

}  // namespace KyvSoftware::libZr4
