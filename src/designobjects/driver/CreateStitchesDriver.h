#pragma once
// Stitch generation of a list of design objects. The objects' caches are brought up to
// date colour block by colour block (a block runs from one colour object to the next;
// the objects before the first colour object form the first block), each block that
// holds a changed object in a context of its own; the final form then assembles all
// caches into one sub-design with the ties, trims and jumps between objects and a final
// tie.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/Optional.h"
#include "fundamentals/Progress.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

class MyObject;
class PreparedStitches;

struct CreateStitchesParams {
  using Invoker = std::function<void()>;
  // Runs every invoker it is handed before it returns.
  using Executor = std::function<void(std::vector<Invoker>&)>;

  bool tiesEnabled = true;       // tie-offs and tie-ins around gaps and at the design's end
  std::int32_t trimLength = 10;  // gaps at least this long (stitch units) are trimmed
  bool removeRedundantColours = true;  // colour changes followed by another are dropped
  KyvSoftware::optional<int> feltingNeedleLength;  // empty: no felting-needle processing
  KyvSoftware::ISubThreadProgress* progress = nullptr;  // may be null
  bool useExecutor = false;  // hand two or more block invokers to executor
  Executor executor;
  float sx = 1.0f;  // scale of every context
  float sy = 1.0f;
};

// (isColourChange, stitch, thread): the thread is the stitch's for a colour change, else
// null.
using CreateStitchesCallback = std::function<void(
    bool isColourChange, const KyvSoftware::Zr4::CEmbStitch& stitch,
    const KyvSoftware::Zr4::CEmbThread* thread)>;

// Updates the caches; with a design, appends every cached stitch to it in list order
// (colour changes with their threads), without gaps, ties or trims.
void CreateStitches(const std::vector<const MyObject*>& objects,
                    const CreateStitchesParams& params, KyvSoftware::Zr4::IEmbSubDesign* design);

// Updates the caches and, when a design is given or an object had to be generated, hands
// every cached stitch to the callback; the design only says whether output is wanted. An
// empty callback or executor, when called for, throws std::bad_function_call.
void CreateStitches(const CreateStitchesParams& params, const std::vector<const MyObject*>& objects,
                    KyvSoftware::Zr4::IEmbSubDesign* design, const CreateStitchesCallback& callback);

// Updates the caches and appends the whole design: jump and tie objects left out, areas
// broken into their pieces, objects joined by ties, trims and jumps, duplicate needle
// positions and redundant colour changes removed, and a final tie.
void CreateStitchesFinal(const std::vector<const MyObject*>& objects,
                         const CreateStitchesParams& params, KyvSoftware::Zr4::IEmbSubDesign& design);
void CreateStitchesFinalImpl(const std::vector<const MyObject*>& objects,
                             const CreateStitchesParams& params,
                             KyvSoftware::Zr4::IEmbSubDesign& design);

namespace Private {

using BlockList = std::vector<std::vector<const MyObject*>>;
// What each object of each block prepared ahead (null for nothing), by place.
using BlockPlans = std::vector<std::vector<std::unique_ptr<PreparedStitches>>>;

// One invoker per block, each generating its block's dirty objects in a fresh context.
std::vector<CreateStitchesParams::Invoker> SetupInvokers(const CreateStitchesParams& params,
                                                         const BlockList& blocks);
// The same sewing what plans holds for each object.
std::vector<CreateStitchesParams::Invoker> SetupInvokers(const CreateStitchesParams& params,
                                                         const BlockList& blocks,
                                                         std::shared_ptr<BlockPlans> plans);

}  // namespace Private

}  // namespace ShapeListObjects
