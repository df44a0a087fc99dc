#pragma once
// Paints path nodes of a drawing onto a graphics context: fill first, then line, each path
// in drawing coordinates through its full transform, in tree order. Around that: the draw
// style, an excluded node, culling against a visible rectangle, and the repeats of the
// multiply settings being edited, previewed at reduced opacity.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "draw/Color.h"
#include "draw/Multiply.h"
#include "draw/Node.h"
#include "draw/PathBase.h"
#include "draw/render/GraphicsContext.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// A target that takes what a drawing draws as records made on the cores: DrawFromRoot
// then draws stretches of the top-level nodes each into a record of its own on the pool,
// and the target lays the records in their order after every call it took before them.
class IRecordsOnCores {
 public:
  // count empty records, to be filled until the next call to this target; none where the
  // drawing is to come call by call.
  virtual std::span<RecordingContext> RecordsToFill(std::size_t count) = 0;

 protected:
  ~IRecordsOnCores() = default;
};

enum class EDrawStyle : std::int32_t {
  Normal = 0,   // fill and line as set
  Outline = 1,  // no fill
  Ghost = 2,    // fill alpha capped at kGhostFillAlphaCap
};

inline constexpr float kRepeatOpacity = 0.6f;
inline constexpr std::uint32_t kGhostFillAlphaCap = 64;

// One path node with its GetCTM(). An opacity (0..1) scales the alpha of every colour and
// paints any fill as its solid colour. Nodes of other path kinds draw nothing.
void Draw(IGraphicsContext& ctx, const CPathBase& path, EDrawStyle style, optional<float> opacity);

// The area Draw would fill of one path node with its GetCTM(), whatever its fill and line,
// painted in colour with the context in mode and the context's mode set back after; true.
// False, nothing called, for a path with no sub-path ending exactly where it starts (no
// area to fill) and for nodes of other path kinds.
bool FillAreaInMode(IGraphicsContext& ctx, const CPathBase& path, Color colour, GraphicsContextCompositingMode mode);

// Every path at or below root, in tree order. A node whose multiply settings carry the
// counter of multiply is drawn whole, then once per repeat matrix at kRepeatOpacity,
// before the next node. exclude (may be null) is left out with its repeats; with visible,
// paths that do not overlap it (drawing coordinates) are left out. The first `first` paths
// of that order, repeats counted, are passed over (already drawn); with exclude, a node
// left out at the top counts none. A target that records on the cores (IRecordsOnCores)
// takes the drawing so, in the same order.
void DrawFromRoot(IGraphicsContext& ctx, CNode& root, std::shared_ptr<const Multiply> multiply, EDrawStyle style,
                  const optional<CommonTypes::RectF>& visible, CNode* exclude, std::size_t first = 0);

// The given path nodes in the given order, each as DrawFromRoot draws a path with no
// repeats and nothing excluded, the test against visible included: a drawing's paths near
// a small area, in their drawing order, draw its pixels there without the walk of all.
void DrawPaths(IGraphicsContext& ctx, const std::vector<CNode*>& paths, EDrawStyle style,
               const optional<CommonTypes::RectF>& visible);

// What the calling thread keeps between draws to lay out the next path, in bytes of its
// stores' capacities: bounded, whatever paths it drew.
std::size_t ThisThreadKeptPathBytes();

}  // namespace KyvSoftware::RorodIdev

// color with its alpha scaled by factor (0..1) and truncated; red, green and blue kept.
KyvSoftware::RorodIdev::Color MakeGhostOutColor(float factor, KyvSoftware::RorodIdev::Color color);
