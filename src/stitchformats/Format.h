#pragma once
// The machine formats of the format dispatch and the statuses of their readers and writers.
// What each format is, with its reader and writer, is said in FormatTable.h.
#include <cstdint>

namespace KyvSoftware::StitchFormats {

enum Format : std::int32_t {
  kFormatOzv = 0,
  kFormatBrl = 1,
  kFormatDST = 2,
  kFormatToyota = 3,
  kFormatPCS = 4,
  kFormatEXP = 5,
  kFormatPES = 6,
  kFormatPEC = 7,
  kFormatSEW = 8,
  kFormatJEF = 9,
  kFormatXXX = 10,
  kFormatDze = 11,
  kFormatYze = 12,
  kFormatART = 13,
};

enum Status : int {
  kStatusOk = 0,
  kStatusEmpty = 2,          // nothing to write, or a file version no reader knows
  kStatusNoOutput = 3,       // no usable output stream, or a design the writer cannot take
  kStatusNotThisFormat = 4,  // wrong magic, incomplete list, or a format no reader serves
  kStatusMalformed = 5,      // damaged data, not stitch data at all, or a design the file cannot place
  kStatusNoWriter = 6,       // a format no writer serves, or stops the writer cannot put
};

}  // namespace KyvSoftware::StitchFormats
