/*
 * Defines a small parameter record and the chunk that stores it, carrying one 16-bit value for
 * tests to write and read back.
 */
#pragma once
// An optional chunk kind of the recreation-parameter family, as the parameter kinds
// register themselves at run time.
#include <cstdint>
#include <memory>

#include "zr4/io/RecreationParameters.h"
#include "zr4/io/Zr4Chunk.h"

namespace Zr4Test {

struct TestParams final : KyvSoftware::libZr4::RecreationParameters {
  std::unique_ptr<RecreationParameters> Clone() const override {
    return std::make_unique<TestParams>(*this);
  }
  std::uint16_t value = 0;
};

class TestParamsChunk final
    : public KyvSoftware::libZr4::Zr4ChunkOf<TestParamsChunk, TestParams,
                                             KyvSoftware::libZr4::RecreationParameters> {
 public:
  static constexpr char kTag[] = "tprm";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = false;
  // Storing ignores the version argument. Loading takes version 0 only and returns false for
  // another before it reads a value, so m_record.value then stays as it was.
  bool Serialize(KyvSoftware::libZr4::IStreamArchiver& a, int version) override {
    if (a.IsStoring()) {
      a.Wui16(m_record.value);
      return true;
    }
    if (version != kVersion) return false;
    a.Rui16Ex("Value", m_record.value);
    return true;
  }
};

}  // namespace Zr4Test
