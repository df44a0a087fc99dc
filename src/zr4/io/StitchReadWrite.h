#pragma once
// The stitches of one colour block as a byte stream: steps of one signed byte per axis,
// 80 01 and two 16-bit steps for longer ones, 80 00 and a text for a stop, 80 03 for a
// trim, 80 04 and an "aplq" chunk for an applique. Positions are 16-bit and wrap.
#include <cstdint>
#include <string>
#include <vector>

#include "zr4/io/Applique.h"

namespace KyvSoftware::libZr4 {

// Receives the decoded commands at the current absolute position.
class IStitchReader {
 public:
  virtual void OnCmdStitch(std::int16_t x, std::int16_t y) = 0;
  virtual void OnCmdTrim(std::int16_t x, std::int16_t y) = 0;
  virtual void OnCmdStop(std::int16_t x, std::int16_t y, const std::string& text) = 0;
  virtual void OnCmdApplique(std::int16_t x, std::int16_t y, const Applique& applique) = 0;

 protected:
  ~IStitchReader() = default;
};

class StitchReadWrite {
 public:
  // The vector must outlive the object. Start and current point are (0, 0).
  explicit StitchReadWrite(std::vector<std::uint8_t>& data) : m_data(data) {}

  // Start and current point become (x, y): the block's start.
  void Init(std::int16_t x, std::int16_t y);

  // Each appends one command, or nothing when it returns false: a stop text over 65,535
  // bytes or an applique record that cannot be written.
  bool WriteStitch(std::int16_t x, std::int16_t y);
  bool WriteTrim();
  bool WriteStop(const std::string& text);
  bool WriteApplique(const Applique& applique);

  // Decodes the whole data from the start point; false for a null reader, malformed data
  // or a kZr4Exception from a callback. The callbacks made before a failure stand.
  bool ReadStitches(IStitchReader* reader);

 private:
  std::vector<std::uint8_t>& m_data;
  std::int16_t m_startX = 0;
  std::int16_t m_startY = 0;
  std::int16_t m_x = 0;
  std::int16_t m_y = 0;
};

}  // namespace KyvSoftware::libZr4
