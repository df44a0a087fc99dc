#pragma once
// The one sink of stitch generation. Each stitch and thread added lands in the cache of
// the object being generated (the top of the current-object stack) and in a window of
// recent stitches and threads that generators look back on; the context also carries the
// scale applied to object coordinates, the felting-needle state, the area-connection mode
// and the stitch manager's satin-pattern block, and can save and restore its state.
// Defined, with the default context (MakeDefault), in driver/CreateStitchesContext.cpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "designobjects/base/StitchBuffer.h"
#include "designobjects/base/StitchManagerContext.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Graphics {
class CColourMap32bit;
}

namespace ShapeListObjects {

class MyObject;

// How an area stitches its outline and holes; set by the area for its own generation.
enum ECreateStitchesConnection : std::int32_t {
  eConnectionNone = 0,
  eConnectionOpenLines = 1,
  eConnectionClosedLines = 2,
};

class ICreateStitchesContext {
 public:
  virtual ~ICreateStitchesContext() = default;

  // Shared by saved states; zeroed by ResetStitchManagerContext.
  virtual CStitchManagerContext* GetStitchManagerContext() = 0;
  // Only stored here; not part of the saved state.
  virtual ECreateStitchesConnection GetAreaConnection() const = 0;
  virtual void SetAreaConnection(ECreateStitchesConnection connection) = 0;
  // Scale from object coordinates to stitch units.
  virtual double GetSx() const = 0;
  virtual double GetSy() const = 0;
  virtual void SetSx(double sx) = 0;
  virtual void SetSy(double sy) = 0;
  // In stitch units; empty when felting is off.
  virtual const KyvSoftware::optional<int>& GetFeltingNeedleLength() const = 0;
  // Copy the newest min(n, held) stitches (threads), oldest first; out has room for n.
  virtual std::size_t GetRecentStitches(std::size_t n, CEmbStitch* out) const = 0;
  virtual std::size_t GetRecentColours(std::size_t n, CEmbThread* out) const = 0;
  // Every push is matched by a pop within the same generator.
  virtual void PushCurrentObject(const MyObject* object) = 0;
  virtual void PopCurrentObject() = 0;
  // Stitches added while the top object has been on top; 0 without one.
  virtual std::int32_t StitchesInCurrentObject() const = 0;
  // Into the current object's cache and the window; nothing without a current object.
  virtual void Add(const CEmbStitch& stitch) = 0;
  // As many Adds of the stitches in turn.
  virtual void AddStitches(const CEmbStitch* stitches, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Add(stitches[i]);
  }
  virtual void Add(const CEmbThread& thread) = 0;
  // Brings a reused object's newest 256 cached stitches (and the threads of the colour
  // changes among them) into the window; the object's cache is not changed.
  virtual void Add(const MyObject& object) = 0;
  // A colour object sets the in-felting-block flag from its thread; others change nothing.
  virtual void SetFeltingNeedleState(const MyObject& object) = 0;
  virtual void SetIsInFeltingBlock(bool inBlock) = 0;
  virtual bool GetIsInFeltingBlock() const = 0;
  // Saves and restores everything but the area connection and the block's contents.
  virtual void PushState() = 0;
  virtual void PopState() = 0;
  virtual const KyvSoftware::Graphics::CColourMap32bit* GetDib() const = 0;
  virtual std::size_t GetStitchesCount() const = 0;
  virtual std::size_t GetColoursCount() const = 0;
  // Remove the newest min(n, held) from the window only; caches keep them.
  virtual void PopRecentStitches(std::size_t n) = 0;
  virtual void PopRecentColours(std::size_t n) = 0;
  virtual void ResetStitchManagerContext() = 0;

  static std::unique_ptr<ICreateStitchesContext> MakeDefault(
      double sx, double sy, KyvSoftware::optional<int> feltingNeedleLength);
};

// Per-object creation timings, traced when a context goes away. Off by default; switch
// only while no context exists.
void SetShowObjCreateTimings(bool show);
// Chooses the timing lines that are traced, given the line and its milliseconds. An
// empty filter lets every line through.
void SetObjCreateTimingsFilter(std::function<bool(const std::string& line, double ms)> filter);

}  // namespace ShapeListObjects
