#pragma once
// Quilting-robot drawing files (7KT). One file carries a drawing twice: as scrambled HPGL
// text for the robot, and as the document-properties, notes and root chunks the
// application reads back. Layout, all integers little-endian:
//   0   "%7kt%"
//   5   u32 offset of the chunk section from the start of the file; 0: text-only file
//   9   u8 key index of the scrambling, 0..14 (written 0)
//   10  four zero bytes, then the 50-byte maker text (neither is examined)
//   64  the scrambled HPGL text, then a format-version byte 0, then the chunks: properties
//       (type 1), notes (type 2) and, unless text-only, the root (type 257).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/LineProperties.h"
#include "draw/Node.h"
#include "draw/Root.h"
#include "draw/VectorDrawingDocProperties.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// Low 16 bits of Load7KTGraphicsResult::status; anything else there is an error of the
// node chunk readers. Bit 16 (Chunks::kNoteSkipped) warns that something was skipped.
enum E7KTStatus : std::uint32_t {
  k7KTOK = 0,
  k7KTCannotOpen = 1,      // the path form could not open the file
  k7KTNotA7KTFile = 2,     // header, magic, key index, missing chunks, or text not HPGL
  k7KTNewerVersion = 3,    // the format-version byte is not 0
  k7KTNoDrawing = 4,       // text-only file refused, or text without a path
  k7KTReadPastEnd = 7,     // the path form met the end of the file inside a read
  // The drawing's chunks hold a record that is malformed or beyond the drawing range; the
  // node readers' own codes for these would read as the codes above.
  k7KTBadDrawing = 8,
};

// Load7KTGraphicsResult::content.
enum E7KTContent : std::uint32_t {
  k7KTContentNone = 0,     // nothing read beyond the header
  k7KTContentText = 1,     // a text-only file
  k7KTContentChunks = 2,   // a chunked file
};

// Told what a reader meets, besides every node chunk header the root reader reads.
class I7KTReadInspector : public INodeReadInspector {
 public:
  virtual void OnTextContent() = 0;
  virtual void OnKeyIndex(signed char keyIndex) = 0;
  virtual void OnChunkContent(int kind) = 0;  // always 0
  virtual void OnPropertiesChunk(std::uint16_t version) = 0;
  virtual void OnNotesChunk(std::uint16_t version) = 0;
  virtual void OnRootChunk(std::uint16_t version) = 0;
};

struct Load7KTGraphicsSettings {
  bool newUuids = false;       // every node of a chunked drawing, root included, gets one
  LineProperties hpglLine;     // the line of every path made from HPGL text
  bool rejectTextOnly = false; // a text-only file answers k7KTNoDrawing
  I7KTReadInspector* inspector = nullptr;  // not owned
  // 1: move the drawing by minus half the hoop size and run the load filter.
  std::uint32_t loadFilter = 0;
};

struct Load7KTGraphicsResult {
  std::uint32_t status = k7KTOK;
  bool propertiesRead = false;
  CVectorDrawingDocProperties properties;  // the defaults where nothing was read
  std::unique_ptr<CRoot> root;
  std::uint32_t content = k7KTContentNone;
};

// The Base64 text of a whole 7KT file.
struct Base64_7KT {
  std::string text;
};

// The scrambling of the HPGL text; the same routine encodes and decodes. Its state runs
// on across calls, as it does across the commands and read blocks of one file.
class C7KTScrambler {
 public:
  static constexpr unsigned kKeyCount = 15;
  // keyIndex below kKeyCount.
  explicit C7KTScrambler(unsigned keyIndex);
  void Apply(std::uint8_t* bytes, std::size_t count);

 private:
  std::uint8_t m_key[16];
  unsigned m_position = 0;
};

// Writes a whole file into an empty stream at position 0: the commands as text, each
// followed by a line feed unless it ends with one or with a carriage return ("IN;" and
// "EN;" when there are none); textOnly writes offset 0 and no root chunk, and a null
// root gives no root chunk either. Answers 0, or 1 when a write came short.
int Save7KTGraphics_New(IArchiverStream& stream, const CVectorDrawingDocProperties& properties, const CNode* root,
                        bool textOnly, optional<std::vector<std::string>> commands);
// Writes a chunked file without commands. 1 when the file cannot be created or a write or
// the closing fails.
int Save7KTGraphics_New(const wchar_t* path, const CVectorDrawingDocProperties& properties, const CNode* root);
int Save7KTGraphics(const wchar_t* path, const CVectorDrawingDocProperties& properties, const CNode* root);
// The stream form without commands, chunked.
int Save7KTGraphics(IArchiverStream& stream, const CVectorDrawingDocProperties& properties, const CNode* root);

// Reads a file from position 0 of the stream. Passes on what the stream throws.
Load7KTGraphicsResult Load7KTGraphics_New(IArchiverStream& stream, const Load7KTGraphicsSettings& settings);
Load7KTGraphicsResult Load7KTGraphics(IArchiverStream& stream, const Load7KTGraphicsSettings& settings);
// Through a checked file stream: k7KTCannotOpen when the file cannot be opened,
// k7KTReadPastEnd when a read or seek goes past its end.
Load7KTGraphicsResult Load7KTGraphics(const wchar_t* path, const Load7KTGraphicsSettings& settings);
// Decodes the text with decode (an empty function throws std::bad_function_call) and
// reads the bytes through a checked stream; every exception passes to the caller.
Load7KTGraphicsResult Load7KTGraphics(Base64_7KT text, const Load7KTGraphicsSettings& settings,
                                      std::function<std::vector<unsigned char>(const std::string&)> decode);

}  // namespace KyvSoftware::RorodIdev
