// Text from a store row: plain Base64 and the stores' packed form. Whatever decodes must
// encode and decode to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTextEncoding.h"

using KyvSoftware::Data::base64_decode;
using KyvSoftware::Data::base64_encode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::vector<unsigned char> plain = base64_decode(text);
  if (plain.size() > size) std::abort();
  const std::string encoded = base64_encode(plain.data(), static_cast<unsigned>(plain.size()));
  if (base64_decode(encoded) != plain) std::abort();

  // The stores' decoder reads up to the first NUL, as a text column would give it.
  std::uint64_t count = 0;
  unsigned char* bytes = Db_ConvertTextToBinary(text.c_str(), count);
  const std::vector<unsigned char> unpacked(bytes, bytes + count);
  Db_FreeBinary(bytes);
  char* packed = Db_ConvertBinaryToText(unpacked.data(), static_cast<int>(unpacked.size()));
  std::uint64_t againCount = 0;
  unsigned char* again = Db_ConvertTextToBinary(packed, againCount);
  const bool same = std::vector<unsigned char>(again, again + againCount) == unpacked;
  Db_FreeBinary(again);
  Db_FreeText(packed);
  if (!same) std::abort();
  return 0;
}
