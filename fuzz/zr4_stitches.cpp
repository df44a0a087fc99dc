// A colour block's stitch command stream: whatever decodes is encoded again; that
// encoding must decode and encode to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zr4/io/StitchReadWrite.h"

using namespace KyvSoftware::libZr4;

namespace {

// Writes every decoded command into a new stream; notes a command the writer refuses.
class Reencoder final : public IStitchReader {
 public:
  explicit Reencoder(std::int16_t x, std::int16_t y) : m_writer(bytes) { m_writer.Init(x, y); }

  void OnCmdStitch(std::int16_t x, std::int16_t y) override { Note(m_writer.WriteStitch(x, y)); }
  void OnCmdTrim(std::int16_t, std::int16_t) override { Note(m_writer.WriteTrim()); }
  void OnCmdStop(std::int16_t, std::int16_t, const std::string& text) override {
    Note(m_writer.WriteStop(text));
  }
  // An applique read from a dropped chunk comes as an empty record, which is not writable.
  void OnCmdApplique(std::int16_t, std::int16_t, const Applique& applique) override {
    Note(m_writer.WriteApplique(applique));
  }

  std::vector<std::uint8_t> bytes;
  bool complete = true;

 private:
  void Note(bool written) { complete = complete && written; }
  StitchReadWrite m_writer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const auto x = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const auto y = static_cast<std::int16_t>(data[2] | data[3] << 8);
  std::vector<std::uint8_t> input(data + 4, data + size);
  StitchReadWrite stream(input);
  stream.Init(x, y);
  Reencoder first(x, y);
  if (!stream.ReadStitches(&first) || !first.complete) return 0;

  StitchReadWrite again(first.bytes);
  again.Init(x, y);
  Reencoder second(x, y);
  if (!again.ReadStitches(&second) || !second.complete || second.bytes != first.bytes) std::abort();
  return 0;
}
