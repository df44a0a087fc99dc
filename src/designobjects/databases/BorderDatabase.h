#pragma once
// The border shapes that the shape fill echoes: closed outlines of corner and curve points
// with an optional centre and a scale, kept in a store with its own binary file (versions
// 0x0200 and 0x0300). One process-wide store is loaded on first use behind a lock.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/CriticalSection.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Databases {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::SizeI;

// Carried through 0x0300 files unchanged; nothing interprets it.
struct BorderShapeAttachment {
  std::vector<PointF> points;
  std::uint32_t values[4] = {0, 0, 0, 0};
  friend bool operator==(const BorderShapeAttachment&, const BorderShapeAttachment&) = default;
};

class CBorderShape {
 public:
  std::vector<PointI> points;          // the outline in order, stitch units
  std::vector<std::uint8_t> corners;   // one per point: 1 corner, 0 curve
  optional<BorderShapeAttachment> attachment;
  optional<PointI> centre;             // centre of the echoes
  double scale = 1.0;

  // (1, 1) below two points, else the extent of the points' bounding rectangle.
  SizeI GetBoundingSize() const;

  // Write or read one shape in the form of that version, by the archiver's direction.
  // Reading starts from a fresh shape and throws Archivers::ReadRanOutOfBytes when a
  // field's bytes are missing; a point count is checked against the bytes left first.
  // Form 0x0200 has no attachment and loses centre and scale of a shape without points.
  void Serialize_0200(CBaseArchiver& archiver);
  void Serialize_0300(CBaseArchiver& archiver);
};

class CBorderDatabase {
 public:
  // Result codes of the loaders, Save and Serialize.
  enum Result : std::uint32_t {
    kSuccess = 0,
    kNothingDone = 1,      // not opened, null file, or Save given a reading archiver
    kVersionRefused = 2,   // a version other than 0x0200 and 0x0300, reading or writing
    kNotBorderShapes = 3,  // magic mismatch, or the data ran out while reading
  };

  using ShapePtr = std::shared_ptr<const CBorderShape>;

  // Reads slots of the store by index; the caller keeps the index below the count.
  class ObArrayAccessor {
   public:
    explicit ObArrayAccessor(const CBorderDatabase& store) : m_store(store) {}
    ShapePtr operator[](std::size_t index) const;

   private:
    const CBorderDatabase& m_store;
  };

  // Holds the process-wide lock while it lives; nested Locks on one thread are allowed.
  class Lock : private CriticalSectionLock {
   public:
    Lock();
    // The process-wide store, created and loaded from "BorderShapes" on the first call.
    CBorderDatabase* get();
  };

  CBorderDatabase();
  ~CBorderDatabase();
  CBorderDatabase(const CBorderDatabase&) = delete;
  CBorderDatabase& operator=(const CBorderDatabase&) = delete;

  // The files named by the settings keys "BorderShapes" and "VetrixShapes".
  std::uint32_t Load();
  std::uint32_t LoadVetrix();
  std::uint32_t Load(const wchar_t* path);
  // The file is read from its position and not closed.
  std::uint32_t Load(std::FILE* file);
  std::uint32_t Load(CBaseArchiver& archiver);
  std::uint32_t Save(CBaseArchiver& archiver, unsigned short version);
  std::uint32_t Serialize(CBaseArchiver& archiver);
  // Writes (absent version: 0x0300) or reads the whole store. A read that runs out of
  // bytes throws Archivers::ReadRanOutOfBytes, leaving the shapes read so far followed by
  // empty slots. A refused file leaves the store as it was. Empty slots are not written.
  std::uint32_t Serialize(CBaseArchiver& archiver, optional<unsigned short> version);

  // Slots, empty ones included.
  std::size_t GetCount() const { return m_shapes.size(); }
  // Null beyond the count or for an empty slot.
  ShapePtr GetItem(unsigned index) const;
  ObArrayAccessor GetObArray() const { return ObArrayAccessor(*this); }
  // Throws std::out_of_range at or beyond the count; an empty slot stays where it is.
  void RemoveAt(std::size_t index);
  // Drops empty slots and every shape with a curve point.
  void RemoveCurvedShapes();
  void AddShape(ShapePtr shape);

 private:
  std::uint32_t Read(CBaseArchiver& archiver);
  std::uint32_t Write(CBaseArchiver& archiver, optional<unsigned short> version);
  std::uint32_t LoadFromSettingsKey(const char* key);

  std::vector<ShapePtr> m_shapes;
};

// The process-wide recursive lock guarding the store that Lock::get() answers.
CriticalSection& BorderShapesCS();

// Appends a rectangle of corner points (scale 1.2) and a round outline of curve points.
void LoadWithTestShapes(CBorderDatabase& store);

}  // namespace KyvSoftware::Databases
