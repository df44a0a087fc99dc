/*
 * Converts bytes to Base64 text and back, with a packed variant that shortens long runs. Encoding
 * works on groups of three bytes, and Db_ConvertBinaryToText packs the finished text in a second
 * pass. Both decoding functions feed characters one by one to Base64Decoder and call Finish for
 * the last partial group, the packed one expanding its two signs on the way. The Db_ conversions
 * return new[] buffers that the caller owns.
 */
#include "designobjects/databases/StoreTextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace KyvSoftware::Data {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPackedZeros = '@';  // "AAAA"
constexpr char kPackedOnes = '*';   // "////"

// Value of each alphabet character, -1 for every other byte.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kDecodeTable = MakeDecodeTable();

// Collects alphabet characters four at a time into three bytes.
class Base64Decoder {
 public:
  explicit Base64Decoder(std::vector<unsigned char>& out) : m_out(out) {}

  void Push(char c) {
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    const std::int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
    if (value < 0) return;
    // Four 6-bit values make 24 bits: "TWFu" gives 19, 22, 5 and 46, so the group is 0x4D616E and
    // the bytes are 4D, 61 and 6E.
    m_group = (m_group << 6) | std::uint32_t(value);
    if (++m_count == 4) {
      m_out.push_back(static_cast<unsigned char>(m_group >> 16));
      m_out.push_back(static_cast<unsigned char>(m_group >> 8));
      m_out.push_back(static_cast<unsigned char>(m_group));
      m_group = 0;
      m_count = 0;
    }
  }

  // The missing characters of a final group count as 0.
  void Finish() {
    if (m_count < 2) return;
    // Moves a partial group to where a full one would stand: "TQ" gives 0x4D0, shifted by 12 to
    // 0x4D0000, so its one byte is 4D.
    const std::uint32_t group = m_group << (6 * (4 - m_count));
    m_out.push_back(static_cast<unsigned char>(group >> 16));
    if (m_count == 3) m_out.push_back(static_cast<unsigned char>(group >> 8));
    m_group = 0;
    m_count = 0;
  }

 private:
  std::vector<unsigned char>& m_out;
  std::uint32_t m_group = 0;
  int m_count = 0;
};

// The length is tested first, so a text ending within four characters is not read past its end.
bool StartsRun(const std::string& text, std::size_t at, char c) {
  return at + 4 <= text.size() && text[at] == c && text[at + 1] == c && text[at + 2] == c &&
         text[at + 3] == c;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int count) {
  std::string text;
  if (bytes == nullptr || count == 0) return text;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((std::size_t{count} + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const std::uint32_t group = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 |
                                std::uint32_t(bytes[i + 2]);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  // One remaining byte gives two characters and "==", two give three and "=": the byte 4D becomes
  // "TQ==".
  if (const std::size_t rest = count - i; rest > 0) {
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (rest == 2) group |= std::uint32_t(bytes[i + 1]) << 8;
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::vector<unsigned char> base64_decode(const std::string& text) {
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 4 * 3);
  Base64Decoder decoder(bytes);
  for (const char c : text) decoder.Push(c);
  decoder.Finish();
  return bytes;
}

}  // namespace KyvSoftware::Data

char* Db_ConvertBinaryToText(const unsigned char* bytes, int count) {
  // A negative count is stopped here, since converted to unsigned it would become a huge length.
  const std::string plain =
      count > 0 ? KyvSoftware::Data::base64_encode(bytes, unsigned(count)) : std::string();
  // Runs are taken left to right without overlap: "AAAAA" packs as "@A".
  std::string packed;
  packed.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size();) {
    if (KyvSoftware::Data::StartsRun(plain, i, 'A')) {
      packed += KyvSoftware::Data::kPackedZeros;
      i += 4;
    } else if (KyvSoftware::Data::StartsRun(plain, i, '/')) {
      packed += KyvSoftware::Data::kPackedOnes;
      i += 4;
    } else {
      packed += plain[i++];
    }
  }
  // The extra place is for the final NUL, which memcpy takes over from c_str.
  char* text = new char[packed.size() + 1];
  std::memcpy(text, packed.c_str(), packed.size() + 1);
  return text;
}

unsigned char* Db_ConvertTextToBinary(const char* text, std::uint64_t& byteCount) {
  std::vector<unsigned char> bytes;
  if (text != nullptr) {
    const std::size_t length = std::strlen(text);
    bytes.reserve(length / 4 * 3);
    KyvSoftware::Data::Base64Decoder decoder(bytes);
    for (const char* c = text; *c != '\0'; ++c) {
      if (*c == KyvSoftware::Data::kPackedZeros || *c == KyvSoftware::Data::kPackedOnes) {
        const char expanded = *c == KyvSoftware::Data::kPackedZeros ? 'A' : '/';
        // Expanded through the decoder, not written as three bytes, because a run may cross a
        // group border: 10 00 00 00 encodes to "EAAAAA==" and packs to "E@A==".
        for (int i = 0; i < 4; ++i) decoder.Push(expanded);
      } else {
        decoder.Push(*c);
      }
    }
    decoder.Finish();
  }
  byteCount = bytes.size();
  // An empty result is still a non-null buffer that has to be released; the count tells that it
  // holds nothing.
  unsigned char* buffer = new unsigned char[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), buffer);
  return buffer;
}

void Db_FreeBinary(unsigned char* bytes) { delete[] bytes; }

void Db_FreeText(char* text) { delete[] text; }
