/*
 * Checks a text form of binary data: base64 in which four "A" shrink to "@" and four "/" to "*".
 * The Base64 tests pin down the plain codec, and the StoreText tests then check packing and
 * unpacking on top of it. Pack and Unpack copy the buffers that the Db_ functions return and
 * release each with its matching free function.
 */
#include "designobjects/databases/StoreTextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store_text_encoding_test {

using KyvSoftware::Data::base64_decode;
using KyvSoftware::Data::base64_encode;
using Bytes = std::vector<unsigned char>;

namespace {

std::string Pack(const Bytes& bytes) {
  std::unique_ptr<char, void (*)(char*)> text(
      Db_ConvertBinaryToText(bytes.data(), static_cast<int>(bytes.size())), Db_FreeText);
  return text.get();
}

Bytes Unpack(const char* text) {
  // Starts non-zero, so a call that left it unset for null or empty text would not pass as an
  // empty result.
  std::uint64_t count = 99;
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> bytes(
      Db_ConvertTextToBinary(text, count), Db_FreeBinary);
  // Even an empty result has to come with a buffer.
  EXPECT_NE(bytes.get(), nullptr);
  return Bytes(bytes.get(), bytes.get() + count);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

TEST(Base64, EncodesTheStandardVectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
               {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    const Bytes plain = Text(c.plain);
    EXPECT_EQ(base64_encode(plain.data(), unsigned(plain.size())), c.encoded) << c.plain;
    EXPECT_EQ(base64_decode(c.encoded), plain) << c.encoded;
  }
  // The first three bytes split into the six-bit values 0, 15, 47 and 63, which are A, P, v and /;
  // the last byte gives 15 and 32, P and g, and two padding signs.
  const Bytes all = {0x00, 0xFB, 0xFF, 0x3E};
  EXPECT_EQ(base64_encode(all.data(), 4), "APv/Pg==");
}

// Padding is skipped like any other foreign character and does not end the text. Of an incomplete
// last group, two characters give one byte, three give two, and a single one gives nothing.
TEST(Base64, DecodingSkipsEverythingOutsideTheAlphabet) {
  const struct {
    std::string text;
    std::string decoded;
  } cases[] = {
      {"YW Jj", "abc"},        {"YWJj====", "abc"},   {"=Y=W=J=j=", "abc"},
      {"YW\r\nJj\n", "abc"},   {"YW", "a"},           {"Y", ""},
      {"YWJ", "ab"},           {"!!!", ""},           {"YWJjZA", "abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), Text(c.decoded)) << c.text;
}

TEST(StoreText, PacksRunsOfZeroAndAllOnesCharacters) {
  const struct {
    Bytes bytes;
    const char* packed;
  } cases[] = {
      {Bytes(12, 0x00), "@@@@"},                     // sixteen "A"
      {Bytes(3, 0xFF), "*"},                         // "////"
      {Bytes(6, 0x00), "@@"},                        // eight "A"
      {{0x00, 0x00, 0x00, 0x01}, "@AQ=="},           // "AAAAAQ==": runs left to right
      {{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, "@*"},  // both kinds
      {Text("abc"), "YWJj"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pack(c.bytes), c.packed);
    EXPECT_EQ(Unpack(c.packed), c.bytes) << c.packed;
  }
  EXPECT_EQ(Unpack("*@"), (Bytes{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
}

TEST(StoreText, UnpacksPlainBase64AsBase64) {
  for (const char* text : {"Zm9vYmFy", "YW Jj==", "AAAAAQ==", "////", "Y"}) {
    EXPECT_EQ(Unpack(text), base64_decode(text)) << text;
  }
}

TEST(StoreText, RoundTripsEveryLengthAndByteValue) {
  Bytes bytes;
  for (int length = 0; length < 300; ++length) {
    // Compared before the next byte is added, so the first round covers empty input.
    EXPECT_EQ(Unpack(Pack(bytes).c_str()), bytes) << length;
    // Runs of zero and all-ones bytes between varying ones, at every alignment.
    bytes.push_back(length % 7 < 3 ? 0x00 : length % 7 < 5 ? 0xFF : (length * 37) & 0xFF);
  }
  Bytes every(256);
  for (int i = 0; i < 256; ++i) every[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(Unpack(Pack(every).c_str()), every);
}

TEST(StoreText, NullOrEmptyInputGivesNothing) {
  EXPECT_TRUE(Unpack(nullptr).empty());
  EXPECT_TRUE(Unpack("").empty());
  EXPECT_EQ(Pack({}), "");
  // A negative length counts as empty and still yields a terminated string.
  std::unique_ptr<char, void (*)(char*)> negative(Db_ConvertBinaryToText(nullptr, -5), Db_FreeText);
  EXPECT_STREQ(negative.get(), "");
}

}  // namespace store_text_encoding_test
