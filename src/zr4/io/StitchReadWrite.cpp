/*
 * Turns absolute stitch positions into relative steps appended to a shared byte vector, and plays
 * such bytes back as callbacks. Writing measures each step from the current point, so Init belongs
 * before the first stitch. Reading begins again at the start point and leaves the writer's current
 * point alone. Stop texts and applique records are encoded by StreamArchiver in a separate buffer
 * and join the data only once complete.
 */
#include "zr4/io/StitchReadWrite.h"

#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4Exception.h"

namespace KyvSoftware::libZr4 {

namespace {

constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kCmdStop = 0x00;
constexpr std::uint8_t kCmdLongStitch = 0x01;
constexpr std::uint8_t kCmdTrim = 0x03;
constexpr std::uint8_t kCmdApplique = 0x04;

// Keeps the low 16 bits, so steps work modulo 65,536. From 30000 to -30000 the difference is
// -60000, which wraps to 5536; the reader adds 5536 to 30000, gets 35536 and wraps that to -30000
// again.
std::int16_t Wrap(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

void StitchReadWrite::Init(std::int16_t x, std::int16_t y) {
  m_startX = m_x = x;
  m_startY = m_y = y;
}

bool StitchReadWrite::WriteStitch(std::int16_t x, std::int16_t y) {
  const std::int16_t dx = Wrap(x - m_x);
  const std::int16_t dy = Wrap(y - m_y);
  // -128 is the escape byte, so it never starts a short step.
  if (dx >= -127 && dx <= 127 && dy >= -127 && dy <= 127) {
    m_data.push_back(static_cast<std::uint8_t>(dx));
    m_data.push_back(static_cast<std::uint8_t>(dy));
  } else {
    // Goes out low byte first, as next16 reads it: a step of 300 is 0x012C and becomes 2C 01. A dy
    // of -128 takes this form too.
    const auto ux = static_cast<std::uint16_t>(dx);
    const auto uy = static_cast<std::uint16_t>(dy);
    m_data.insert(m_data.end(), {kEscape, kCmdLongStitch, static_cast<std::uint8_t>(ux),
                                 static_cast<std::uint8_t>(ux >> 8), static_cast<std::uint8_t>(uy),
                                 static_cast<std::uint8_t>(uy >> 8)});
  }
  m_x = x;
  m_y = y;
  return true;
}

// Has no operand and leaves the current point, so the next stitch is still measured from the last
// one.
bool StitchReadWrite::WriteTrim() {
  m_data.insert(m_data.end(), {kEscape, kCmdTrim});
  return true;
}

bool StitchReadWrite::WriteStop(const std::string& text) {
  // Built aside, so that a refused text leaves no command without its operand.
  std::vector<std::uint8_t> command{kEscape, kCmdStop};
  try {
    MemoryStreamWrapper stream(command);
    // Position 2, behind the escape and command bytes, so that the operand follows them.
    stream.SetPos(command.size());
    StreamArchiver(stream, true).Wstr(text);
  } catch (const Zr4Exception&) {
    return false;
  }
  m_data.insert(m_data.end(), command.begin(), command.end());
  return true;
}

bool StitchReadWrite::WriteApplique(const Applique& applique) {
  std::vector<std::uint8_t> command{kEscape, kCmdApplique};
  try {
    MemoryStreamWrapper stream(command);
    stream.SetPos(command.size());
    StreamArchiver archiver(stream, true);
    // On false only the local buffer is lost; m_data is still as it was.
    if (!WriteRecordChunk(archiver, applique)) return false;
  } catch (const Zr4Exception&) {
    return false;
  }
  m_data.insert(m_data.end(), command.begin(), command.end());
  return true;
}

bool StitchReadWrite::ReadStitches(IStitchReader* reader) {
  if (reader == nullptr) return false;
  const std::uint8_t* data = m_data.data();
  const std::size_t size = m_data.size();
  std::size_t pos = 0;
  std::int16_t x = m_startX;
  std::int16_t y = m_startY;
  const auto next = [&]() -> std::uint8_t {
    // Reached when a command is cut short; the catch below turns it into false. Data that ends
    // between two commands is a normal end.
    if (pos >= size) throw Zr4Exception(kZr4BadData);
    return data[pos++];
  };
  const auto next16 = [&]() -> std::uint16_t {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation.
    const std::uint8_t low = next();
    return static_cast<std::uint16_t>(low | next() << 8);
  };
  try {
    while (pos < size) {
      const std::uint8_t b = next();
      // Any other first byte is itself the x step: FB 0A moves by -5 and +10.
      if (b != kEscape) {
        const std::uint8_t c = next();
        x = Wrap(x + static_cast<std::int8_t>(b));
        y = Wrap(y + static_cast<std::int8_t>(c));
        reader->OnCmdStitch(x, y);
        continue;
      }
      switch (next()) {
        case kCmdStop: {
          const std::size_t length = next16();
          // pos is at most size here, so the subtraction cannot wrap.
          if (length > size - pos) throw Zr4Exception(kZr4BadData);
          const std::string text(data + pos, data + pos + length);
          pos += length;
          reader->OnCmdStop(x, y, text);
          break;
        }
        case kCmdLongStitch: {
          const int dx = static_cast<std::int16_t>(next16());
          const int dy = static_cast<std::int16_t>(next16());
          x = Wrap(x + dx);
          y = Wrap(y + dy);
          reader->OnCmdStitch(x, y);
          break;
        }
        case kCmdTrim:
          reader->OnCmdTrim(x, y);
          break;
        case kCmdApplique: {
          // Spans the whole data rather than the rest, so that stream positions and pos mean the
          // same and can be exchanged.
          BufferStreamRO stream(data, size);
          stream.SetPos(pos);
          StreamArchiver archiver(stream, false);
          Applique applique;
          ReadRecordChunk(archiver, applique);
          // A chunk skipped as unknown may claim more bytes than the data holds.
          if (stream.GetPos() > size) throw Zr4Exception(kZr4BadData);
          pos = static_cast<std::size_t>(stream.GetPos());
          reader->OnCmdApplique(x, y, applique);
          break;
        }
        default:
          // An unknown command has no known length, so decoding cannot go on behind it.
          throw Zr4Exception(kZr4BadData);
      }
    }
  } catch (const Zr4Exception&) {
    return false;
  }
  return true;
}

}  // namespace KyvSoftware::libZr4
