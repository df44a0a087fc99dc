/*
 * Composes Zr3 files from Body closures, each of which writes one record when it is given a
 * stream. Container bodies hold their children by value and run them while their own block is
 * open, so nesting closures nests records. Nothing is written until File runs the whole tree into
 * one stream and returns the bytes. Default arguments give readable records, and a test changes
 * just the field it is about.
 */
#pragma once
// Zr3 files put together record by record, for readers to meet what our writer never
// writes: other versions, other record kinds, damaged data.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/PatternColourData.h"
#include "stitchformats/zr3/PlacementHead.h"
#include "stitchformats/zr3/Zr3Values.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::Testing::Zr3 {

using Bytes = std::vector<std::uint8_t>;
using Stream = Archivers::MemoryStreamRW<>;
using Body = std::function<void(Stream&)>;

inline ColourData Red() { return ColourDataEx(255, 0, 0, kCd_Weight40, kCd_MaterialRayon, "Maker", "1", "Red"); }

// A class block: header, then the body, its length filled in.
inline void Block(Stream& s, int id, const Body& body, std::uint8_t version = 0) {
  // The frame must stay alive while the body writes. No later call fills in the length, so that is
  // left to the frame going out of scope; a temporary would close the block before its content.
  Zr3Lib::CWriteClassInfoBlock frame(&s, {static_cast<std::uint16_t>(id), version, 0, 0});
  body(s);
}

inline void Children(Stream& s, const std::vector<Body>& children) {
  // The count is 16 bits wide, so a list beyond 65535 children would be written with a wrapped
  // count.
  Zr3Lib::Write(s, static_cast<std::uint16_t>(children.size()));
  for (const Body& child : children) child(s);
}

// Tests fill this by position, as in {1000, 0, 0, 0, {10, 0}}, so a field moved or inserted before
// another silently changes what they write.
struct BlockFields {
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  // The end need not agree with the data: tests leave it at 0 where the stitches end elsewhere and
  // still get kZr3Ok.
  std::int32_t endX = 0;
  std::int32_t endY = 0;
  Bytes data;
  std::uint16_t format = 1;
  // At scale 10 a step of 10 covers 1000 file units; at -10 a step of 5 covers -500. That is how
  // SimpleBlock comes to end at (1000, -500).
  std::int8_t xScale = 10;
  std::int8_t yScale = -10;
  std::uint8_t colourCount = 1;  // beyond 10 writes a damaged colour record
};

inline Body StitchBlock(BlockFields f, std::uint8_t version = 0) {
  // Captured by value, because the closure runs later, when the arguments are gone. The inner
  // lambda can capture by reference since Block calls it before returning.
  return [f, version](Stream& s) {
    Block(
        s, Zr3Lib::kClassStitchBlock,
        [&](Stream& s) {
          Zr3Lib::Write(s, f.startX);
          Zr3Lib::Write(s, f.startY);
          if (f.colourCount > 10) {
            Zr3Lib::Write(s, f.colourCount);
            // This leaves only the inner lambda; Block still closes the record with a matching
            // length, so the damage is confined to the content.
            return;  // nothing after it is read
          }
          Zr3Lib::CPatternColourData(Red()).SerializeWrite(s);
          Zr3Lib::Write(s, f.endX);
          Zr3Lib::Write(s, f.endY);
          Zr3Lib::Write(s, f.format);
          Zr3Lib::Write(s, std::uint8_t{0});
          // The 3 stands for the two scales and the zero byte written before the data, so four
          // data bytes give a length of 7. The zero byte after the data is not counted.
          Zr3Lib::Write(s, static_cast<std::uint32_t>(f.data.size() + 3));
          Zr3Lib::Write(s, f.xScale);
          Zr3Lib::Write(s, f.yScale);
          Zr3Lib::Write(s, std::int8_t{0});
          Zr3Lib::Write(s, f.data.data(), f.data.size());
          Zr3Lib::Write(s, std::uint8_t{0});
        },
        version);
  };
}

// A head with the extension byte and producer that design and lettering records carry.
inline void HeadWithProducer(Stream& s, const Zr3Lib::PlacementHead& head) {
  head.Write(s, 12);
  Zr3Lib::Write(s, std::uint8_t{0});
  Zr3Lib::Write(s, std::wstring(L"Produced elsewhere"));
}

inline Body Design(const std::vector<Body>& blocks, Zr3Lib::PlacementHead head = {}, std::uint8_t version = 0) {
  return [=](Stream& s) {
    Block(
        s, Zr3Lib::kClassDesign,
        [&](Stream& s) {
          HeadWithProducer(s, head);
          Children(s, blocks);
        },
        version);
  };
}

inline Body Sequence(const std::vector<Body>& children, Zr3Lib::PlacementHead head = {}) {
  return [=](Stream& s) {
    Block(s, Zr3Lib::kClassSequence, [&](Stream& s) {
      // A sequence takes the bare head. With the extension byte and producer of the other records,
      // its child count would be read from the wrong place.
      head.Write(s, 12);
      Children(s, children);
    });
  };
}

inline Body Character(const std::vector<Body>& blocks, Zr3Lib::PlacementHead head = {}) {
  return [=](Stream& s) {
    Block(s, Zr3Lib::kClassFontCharacter, [&](Stream& s) {
      // These sixteen bytes come before the head, unlike in the other placed records, so a reader
      // has to pass them first.
      for (int i = 0; i < 4; ++i) Zr3Lib::Write(s, std::int32_t{7});
      HeadWithProducer(s, head);
      Children(s, blocks);
    });
  };
}

inline Body Text(const std::vector<Body>& characters, Zr3Lib::PlacementHead head = {}) {
  return [=](Stream& s) {
    Block(s, Zr3Lib::kClassEmbText, [&](Stream& s) {
      HeadWithProducer(s, head);
      Zr3Lib::Write(s, std::int32_t{1});
      Zr3Lib::Write(s, std::string("font"));
      const std::uint8_t sixteen[16] = {};
      Zr3Lib::Write(s, sixteen, sizeof sixteen);
      // The length of this text does not set the number of characters; that comes from the count
      // in Children, and tests pair these three letters with a single character record.
      Zr3Lib::Write(s, std::string("abc"));
      Children(s, characters);
    });
  };
}

inline Body Spx(const Bytes& points, Zr3Lib::PlacementHead head = {}) {
  return [=](Stream& s) {
    Block(s, Zr3Lib::kClassEmbeddedSpx, [&](Stream& s) {
      HeadWithProducer(s, head);
      Zr3Lib::CPatternColourData(Red()).SerializeWrite(s);
      // No count is written for the points, so they run to the end of the block and its length is
      // the only limit a decoder has.
      Zr3Lib::Write(s, points.data(), points.size());
    });
  };
}

inline Body Raw(int id, std::uint8_t version = 0) {
  // Whatever the id, the content is just four bytes, so a reader that took it for a known record
  // would soon run out. Passing over it relies on the block length.
  return [=](Stream& s) { Block(s, id, [](Stream& s) { Zr3Lib::Write(s, std::uint32_t{0xDEADBEEF}); }, version); };
}

// A whole file: magic, version, producer and a root of the given children.
inline Bytes File(const std::vector<Body>& children, std::uint8_t version = 0, int rootId = Zr3Lib::kClassRoot,
                  std::uint8_t rootVersion = 0, const std::wstring& notes = L"") {
  Stream s;
  // Written as five raw bytes, with neither a count in front nor the terminating null.
  Zr3Lib::Write(s, "%kyv%", 5);
  Zr3Lib::Write(s, version);
  Zr3Lib::Write(s, std::wstring(L"Produced elsewhere"));
  Block(
      s, rootId,
      [&](Stream& s) {
        // Notes and the fixed fields must come before the children in this order, as nothing in
        // the block marks where the child count begins.
        Zr3Lib::Write(s, notes);
        for (int i = 0; i < 4; ++i) Zr3Lib::Write(s, std::int32_t{0});
        Zr3Lib::Write(s, std::uint32_t{0});
        Zr3Lib::Write(s, std::uint16_t{0});
        Zr3Lib::Write(s, std::uint8_t{12});
        Children(s, children);
      },
      rootVersion);
  return s.Bytes();
}

// One block of stitch data (10, 0) and (0, -5), start (0, 0).
inline Body SimpleBlock() { return StitchBlock({0, 0, 1000, -500, {10, 0, 0, 5}}); }

}  // namespace KyvSoftware::Testing::Zr3
