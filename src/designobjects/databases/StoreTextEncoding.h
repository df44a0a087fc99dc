#pragma once
// Binary blobs kept in text: plain Base64, and the stores' packed form of it, in which
// every run "AAAA" is written "@" and every run "////" is written "*" (zero and all-ones
// bytes). Neither sign belongs to the Base64 alphabet, so packing is reversible at any
// alignment. Decoding never fails: characters outside the alphabet are skipped.
#include <cstdint>
#include <string>
#include <vector>

namespace KyvSoftware::Data {

// Standard Base64 with "=" padding and no line breaks.
std::string base64_encode(const unsigned char* bytes, unsigned int count);

// Skips every character outside the alphabet, "=" included, wherever it stands; a final
// two or three characters give one or two bytes, a single one gives none.
std::vector<unsigned char> base64_decode(const std::string& text);

}  // namespace KyvSoftware::Data

// Packed Base64 of the bytes as a new NUL-terminated text; release with Db_FreeText. A
// negative count or null bytes give an empty text.
char* Db_ConvertBinaryToText(const unsigned char* bytes, int count);

// The bytes of a packed (or plain) Base64 text as a new buffer of byteCount bytes; release
// with Db_FreeBinary. Null text gives no bytes.
unsigned char* Db_ConvertTextToBinary(const char* text, std::uint64_t& byteCount);

void Db_FreeBinary(unsigned char* bytes);
void Db_FreeText(char* text);
