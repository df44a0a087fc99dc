#include "designobjects/driver/CreateStitchesDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/driver/ObjectGaps.h"
#include "designobjects/driver/PlannedSubDesign.h"
#include "designobjects/engines/FillsTooLargeWatch.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LegacyColumns.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/satinarea/SatinArea.h"
#include "maths/Rounding.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/ColourDataEx.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbThread;
using KyvSoftware::Zr4::EmbStitchType;
using KyvSoftware::Zr4::IEmbSubDesign;

namespace {

constexpr double kTieLength = 8.0;

// The thread of the objects before the first colour object: a colour no chart holds, so
// that any cache ending in a real thread there is generated again.
CEmbThread PlaceholderThread() {
  const KyvSoftware::ColourDataEx record(0, 1, 2, static_cast<KyvSoftware::Cd_ThreadWeight>(-1),
                                         KyvSoftware::kCd_MaterialRayon, "", "", "");
  return KyvSoftware::Zr4::ConvertColourDataToEmbThread(record);
}

const SColourStitch* AsColour(const MyObject& object) {
  return object.ObjectName() == eColourStitch ? dynamic_cast<const SColourStitch*>(&object)
                                              : nullptr;
}

bool IsColourObject(const MyObject& object) { return object.ObjectName() == eColourStitch; }

template <class T>
bool HasPatternNumber(const MyObject& object) {
  const auto* typed = dynamic_cast<const T*>(&object);
  return typed != nullptr && typed->patternNumber != 0;
}

// Patterned satins share pattern state through the context's stitch-manager block.
bool IsPatternedSatin(const MyObject& object) {
  switch (object.ObjectName()) {
    case eLegacyColumnStitch: return HasPatternNumber<_Legacy_SColumnStitch>(object);
    case eLegacyCurvedColumn: return HasPatternNumber<_Legacy_SCurvedColumn>(object);
    case eLegacyCircleColumn: return HasPatternNumber<_Legacy_SCircleColumn>(object);
    case eSatinArea: return HasPatternNumber<SSatinArea>(object);
    case eArea: {
      const auto* area = dynamic_cast<const SArea*>(&object);
      return area != nullptr && area->fill != nullptr &&
             area->fill->ObjectName() == eSatinArea && HasPatternNumber<SSatinArea>(*area->fill);
    }
    default: return false;
  }
}

// Whether the object sews the same stitches in any context of the block's scale, whatever
// was sewn before it: it reads nothing of the context but the scale, and leaves the
// felting-needle state off. Only these exact types are known to.
bool SewsAloneAsInItsBlock(const MyObject& object) {
  const std::type_info& type = typeid(object);
  if (type == typeid(SSatinLine) || type == typeid(SNormalStitch) || type == typeid(SDoubleStitch) ||
      type == typeid(STripleStitch))
    return true;
  if (type == typeid(SRunningStitch)) return !static_cast<const SRunningStitch&>(object).isCutworkNeedle;
  if (type == typeid(SColourStitch)) {
    CEmbThread thread;
    static_cast<const SColourStitch&>(object).GetEmbThread(thread);
    return thread.colourEffect == nullptr || thread.colourEffect->Type() != KyvSoftware::Zr4::CE_FeltingNeedle::kType;
  }
  return false;
}

// The dirty objects of blocks whose every object sews alone, sewn a stretch at a time on the
// cores, each stretch in a context of its own, as their blocks would sew them in turn.
void SewAlone(const CreateStitchesParams& params, const std::vector<const MyObject*>& objects) {
  constexpr std::size_t kStretch = 16;
  FillsTooLargeWatch::Sink watch = FillsTooLargeWatch::Current();
  KyvSoftware::ForEachStretchOnCores(objects.size(), kStretch, [&](std::size_t from, std::size_t to) {
    const FillsTooLargeWatch::Adopt adopt(watch);
    const std::unique_ptr<ICreateStitchesContext> context =
        ICreateStitchesContext::MakeDefault(params.sx, params.sy, params.feltingNeedleLength);
    for (std::size_t i = from; i < to; ++i) {
      KyvSoftware::ThrowIfStopRequested();
      objects[i]->CreateStitchesPrepared(*context, nullptr);
    }
  });
}

struct CacheCopy {
  std::vector<CEmbStitch> stitches;
  std::vector<CEmbThread> threads;
};

// Into copy's own storage, which serves object after object.
void ReadCacheInto(const IMyObjectStitchBuffer& buffer, CacheCopy& copy) {
  if (const CEmbStitch* begin = buffer.BeginStitch())
    copy.stitches.assign(begin, buffer.EndStitch());
  else
    copy.stitches.clear();
  const auto threads = buffer.GetColourBuffer();
  if (threads.first != nullptr)
    copy.threads.assign(threads.first, threads.second);
  else
    copy.threads.clear();
}

// Room in the design for what the objects' caches hold and the joins between them, so
// that the list is not moved and faulted in afresh as it grows.
void ReserveForCaches(const std::vector<const MyObject*>& objects, IEmbSubDesign& design) {
  auto* plain = dynamic_cast<KyvSoftware::Zr4::CEmbSubDesign*>(&design);
  if (plain == nullptr) return;
  constexpr std::size_t kJoinStitches = 16;
  std::size_t total = static_cast<std::size_t>(design.GetStitchCount());
  for (const MyObject* object : objects) {
    LockedStitchBuffer buffer = object->GetStitchBuffer();
    const CEmbStitch* begin = buffer->BeginStitch();
    if (begin != nullptr) total += static_cast<std::size_t>(buffer->EndStitch() - begin);
    total += kJoinStitches;
  }
  plain->Reserve(total);
  // The room is fresh memory the joins then write stitch by stitch on one thread: the
  // system's clearing of its pages is had on the cores first, from a few hundred kilobytes
  // on (a few megabytes faulted in page by page on the calling thread cost it more than
  // the copying).
  const std::vector<CEmbStitch>& stitches = plain->Stitches();
  auto* room = const_cast<CEmbStitch*>(stitches.data()) + stitches.size();
  const std::size_t bytes = (stitches.capacity() - stitches.size()) * sizeof(CEmbStitch);
  KyvSoftware::AdviseLargePages(room, bytes);
  constexpr std::size_t kLeastPiece = std::size_t{256} << 10;
  if (bytes >= kLeastPiece)
    KyvSoftware::FaultInOnCores(room, bytes,
                                std::max(kLeastPiece, bytes / (2 * KyvSoftware::WorkPool::Shared().Threads())));
}

template <class Iterator>
void MarkPatternContinuations(Iterator first, Iterator last) {
  bool inPatternRun = false;
  bool anyDirty = false;
  std::vector<const MyObject*> collected;
  for (Iterator it = first; it != last; ++it) {
    const MyObject& object = **it;
    if (IsColourObject(object)) inPatternRun = false;
    const bool dirty = object.IsDirty();
    anyDirty = anyDirty || dirty;
    if (!IsPatternedSatin(object)) continue;
    if (dirty) {
      inPatternRun = true;
    } else if (inPatternRun) {
      collected.push_back(&object);
    }
  }
  if (!anyDirty) return;
  for (const MyObject* object : collected) object->SetDirty(true);
}

template <class Iterator>
void MarkThreadMismatches(Iterator first, Iterator last) {
  CEmbThread current = PlaceholderThread();
  for (Iterator it = first; it != last; ++it) {
    const MyObject& object = **it;
    if (const SColourStitch* colour = AsColour(object)) colour->GetEmbThread(current);
    if (object.IsDirty()) continue;
    bool mismatch = false;
    {
      LockedStitchBuffer buffer = object.GetStitchBuffer();
      const auto threads = buffer->GetColourBuffer();
      mismatch = threads.first != threads.second &&
                 !KyvSoftware::Zr4::Equal_Simple(*(threads.second - 1), current, true);
    }
    if (mismatch) object.SetDirty(true);
  }
}

template <class Iterator>
void PropagateBlockDirt(Iterator first, Iterator last) {
  bool blockDirty = true;  // the objects before the first colour object
  for (Iterator it = first; it != last; ++it) {
    const MyObject& object = **it;
    if (IsColourObject(object)) blockDirty = object.IsDirty();
    if (blockDirty) object.SetDirty(true);
  }
}

void Report(KyvSoftware::ISubThreadProgress* progress, std::int32_t percent) {
  if (progress != nullptr) progress->ReportPercent(percent);
}

// plans, when given, holds what each object of the block prepared, by its place; each is
// let go once sewn.
void GenerateBlock(const CreateStitchesParams& params, const std::vector<const MyObject*>& block,
                   std::vector<std::unique_ptr<PreparedStitches>>* plans) {
  std::unique_ptr<ICreateStitchesContext> context =
      ICreateStitchesContext::MakeDefault(params.sx, params.sy, params.feltingNeedleLength);
  for (std::size_t k = 0; k < block.size(); ++k) {
    const MyObject* object = block[k];
    KyvSoftware::ThrowIfStopRequested();
    if (!object->IsDirty()) {
      // Later objects of the block look back at its newest stitches.
      context->Add(*object);
      continue;
    }
    std::unique_ptr<PreparedStitches> plan;
    if (plans != nullptr && k < plans->size()) plan = std::move((*plans)[k]);
    context->SetFeltingNeedleState(*object);
    if (context->GetIsInFeltingBlock() && params.feltingNeedleLength.has_value()) {
      context->PushState();
      object->CreateStitchesPrepared(*context, plan.get());
      context->PopState();
      ApplyFeltingNeedleProcessing(*object, *params.feltingNeedleLength);
      context->Add(*object);
    } else {
      object->CreateStitchesPrepared(*context, plan.get());
    }
  }
}

// What the objects to be generated can work out without a context, made on the cores
// before any block sews: one list per block, by place.
std::shared_ptr<Private::BlockPlans> PrepareBlocks(const CreateStitchesParams& params,
                                                   const Private::BlockList& blocks) {
  auto plans = std::make_shared<Private::BlockPlans>(blocks.size());
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    (*plans)[b].resize(blocks[b].size());
    for (std::size_t k = 0; k < blocks[b].size(); ++k)
      if (blocks[b][k]->IsDirty()) places.emplace_back(b, k);
  }
  KyvSoftware::ForEachOnCores(places.size(), [&](std::size_t i) {
    KyvSoftware::ThrowIfStopRequested();
    const auto [b, k] = places[i];
    (*plans)[b][k] = blocks[b][k]->PrepareStitches(params.sx, params.sy);
  });
  return plans;
}

template <class Iterator>
void CreateStitchesI(Iterator first, Iterator last, const CreateStitchesParams& params,
                     bool outputWanted, const CreateStitchesCallback& callback, bool handBack = true) {
  MarkPatternContinuations(first, last);
  MarkThreadMismatches(first, last);
  PropagateBlockDirt(first, last);

  const std::vector<const MyObject*> objects(first, last);
  bool anyDirty = false;
  bool fillDirty = false;
  for (const MyObject* object : objects) {
    if (!object->IsDirty()) continue;
    anyDirty = true;
    if (ObjectType(*object, eObjectTypeEffective) == static_cast<unsigned>(eFillStitch)) {
      fillDirty = true;
    }
  }
  if (!outputWanted && !anyDirty) {
    Report(params.progress, 100);
    return;
  }

  Private::BlockList blocks;
  std::size_t begin = 0;
  for (std::size_t i = 1; i <= objects.size(); ++i) {
    if (i < objects.size() && !IsColourObject(*objects[i])) continue;
    std::vector<const MyObject*> block(objects.begin() + static_cast<std::ptrdiff_t>(begin),
                                       objects.begin() + static_cast<std::ptrdiff_t>(i));
    bool dirty = false;
    for (const MyObject* object : block) dirty = dirty || object->IsDirty();
    if (dirty) blocks.push_back(std::move(block));
    begin = i;
  }

  // On one core the blocks are sewn in turn as ever: sewing apart only pays on more.
  std::vector<const MyObject*> alone;
  if (!params.useExecutor && KyvSoftware::WorkPool::Shared().Threads() > 1) {
    Private::BlockList inTurn;
    for (std::vector<const MyObject*>& block : blocks) {
      if (!std::all_of(block.begin(), block.end(), [](const MyObject* o) { return SewsAloneAsInItsBlock(*o); })) {
        inTurn.push_back(std::move(block));
        continue;
      }
      for (const MyObject* object : block)
        if (object->IsDirty()) alone.push_back(object);
    }
    blocks = std::move(inTurn);
  }

  if (fillDirty) SFillStitch::BumpUserFillsDB();
  SewAlone(params, alone);
  std::vector<CreateStitchesParams::Invoker> invokers =
      Private::SetupInvokers(params, blocks, PrepareBlocks(params, blocks));
  if (params.useExecutor && invokers.size() >= 2) {
    params.executor(invokers);
  } else {
    // Blocks share nothing but the objects' own locked caches: each runs on a core of its
    // own, every cache ending as it would in turn.
    KyvSoftware::ForEachOnCores(invokers.size(), [&invokers](std::size_t i) { invokers[i](); });
  }

  const std::size_t n = objects.size();
  CacheCopy cache;
  for (std::size_t i = 0; i < n; ++i) {
    // A caller that reads the caches itself is handed nothing.
    if (handBack) {
      LockedStitchBuffer buffer = objects[i]->GetStitchBuffer();
      ReadCacheInto(*buffer, cache);
      std::size_t nextThread = 0;
      for (const CEmbStitch& stitch : cache.stitches) {
        if (stitch.type == EmbStitchType::ColourChange) {
          const CEmbThread* thread =
              nextThread < cache.threads.size() ? &cache.threads[nextThread] : nullptr;
          ++nextThread;
          callback(true, stitch, thread);
        } else {
          callback(false, stitch, nullptr);
        }
      }
    }
    Report(params.progress, static_cast<std::int32_t>(i * 100 / n));
  }
}

// Appends the held-back stitches at the needle (the design's last stitch, when it has
// one) and empties the list.
void EmitHeldBack(IEmbSubDesign& design, std::vector<CEmbStitch>& heldBack) {
  for (CEmbStitch& stitch : heldBack) {
    const auto last = LastStitch(design);
    if (last.has_value()) stitch.position = last->position;
    design.AddStitch(std::move(stitch));
  }
  heldBack.clear();
}

// As AddEachStitch, the stitches kept handed over in runs: addRun(first, last) for each
// stretch of them between the normal stitches left out and the colour changes.
template <class AddRun, class AddColour>
void AddStitchRuns(const StitchesOfCache& stitches, PointI& needle, const AddRun& addRun, const AddColour& addColour) {
  const CEmbStitch* run = stitches.first;
  for (const CEmbStitch* s = stitches.first; s != stitches.last; ++s) {
    const PointI at = s->position;
    switch (s->type) {
      case EmbStitchType::Normal:
        if (at == needle) {
          if (run != s) addRun(run, s);
          run = s + 1;
        }
        needle = at;
        break;
      case EmbStitchType::ColourChange:
        if (run != s) addRun(run, s);
        run = s + 1;
        addColour(at);
        needle = at;
        break;
      case EmbStitchType::Stop:
      case EmbStitchType::Trim: needle = at; break;
      default: break;
    }
  }
  if (run != stitches.last) addRun(run, stitches.last);
}

// The object's own stitches after the join, copied out of its cache. A plain design takes
// them straight into its list, each colour change with its thread as AddColourStitch adds
// it.
void AddObjectStitches(IEmbSubDesign& design, const StitchesOfCache& stitches, const CEmbThread* threads,
                       std::size_t threadCount, PointI& needle) {
  std::size_t nextThread = 0;
  const auto threadOf = [&]() {
    CEmbThread thread = nextThread < threadCount ? threads[nextThread] : CEmbThread();
    ++nextThread;
    return thread;
  };
  auto* plain = typeid(design) == typeid(KyvSoftware::Zr4::CEmbSubDesign)
                    ? static_cast<KyvSoftware::Zr4::CEmbSubDesign*>(&design)
                    : nullptr;
  if (plain == nullptr) {
    AddEachStitch(
        stitches, needle, [&design](const CEmbStitch& stitch) { design.AddStitch(CEmbStitch(stitch)); },
        [&](const PointI& at) { design.AddColourStitch(threadOf(), at); });
    return;
  }
  std::vector<CEmbStitch> list = plain->TakeStitches();
  // What was added before a failure stays, as one stitch at a time would leave it.
  struct PutBack {
    KyvSoftware::Zr4::CEmbSubDesign& design;
    std::vector<CEmbStitch>& list;
    ~PutBack() { design.PutStitches(std::move(list)); }
  } putBack{*plain, list};
  AddStitchRuns(
      stitches, needle, [&list](const CEmbStitch* first, const CEmbStitch* last) { list.insert(list.end(), first, last); },
      [&](const PointI& at) {
        list.emplace_back(at, EmbStitchType::ColourChange, true, true);
        const std::uint64_t count = plain->GetColourCount();
        plain->SetColourCount(count + 1);
        plain->SetColour(count, threadOf());
      });
}

bool EndsWith(const IEmbSubDesign& design, EmbStitchType type) {
  const auto last = LastStitch(design);
  return last.has_value() && last->type == type;
}

// An object's cache as the assembly reads it.
struct CacheRead {
  StitchesOfCache stitches;
  const CEmbThread* threads = nullptr;
  std::size_t threadCount = 0;
};

CacheRead ReadCache(const IMyObjectStitchBuffer& buffer) {
  CacheRead cache;
  if (const CEmbStitch* begin = buffer.BeginStitch()) cache.stitches = {begin, buffer.EndStitch()};
  if (const auto held = buffer.GetColourBuffer(); held.first != nullptr) {
    cache.threads = held.first;
    cache.threadCount = static_cast<std::size_t>(held.second - held.first);
  }
  return cache;
}

// The objects joined one after another into design and the design's end tied off. read(i)
// answers object i's cache, addStitches(i, cache, stitches, needle) adds what of its stitches
// the join left, and threadInUse() the design's last thread (null for none).
template <class Read, class AddStitches, class ThreadInUse>
void JoinObjects(const std::vector<const MyObject*>& flat, const CreateStitchesParams& params, IEmbSubDesign& design,
                 const Read& read, const AddStitches& addStitches, const ThreadInUse& threadInUse) {
  bool firstObject = true;
  PointI needle{0, 0};
  std::vector<CEmbStitch> heldBack;
  bool endedWithColour = false;
  // The join reads no thread of the object but its first.
  std::vector<CEmbThread> firstThread;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    const MyObject* object = flat[i];
    const ObjectTypes type = object->ObjectName();
    const CacheRead& cache = read(i);
    StitchesOfCache stitches = cache.stitches;
    if (stitches.empty() || type == eAppliqueDrawing) {
      if (type == eStopStitch && stitches.empty()) {
        auto last = LastStitch(design);
        if (last.has_value()) {
          CEmbStitch stop = std::move(*last);
          stop.type = EmbStitchType::Stop;
          design.AddStitch(std::move(stop));
        }
      } else if (type == eAppliqueDrawing) {
        heldBack.insert(heldBack.end(), stitches.begin(), stitches.end());
      }
      endedWithColour = false;
      continue;
    }

    endedWithColour = stitches.back().type == EmbStitchType::ColourChange && stitches.size() > 1;
    if (!firstObject) {
      if (params.removeRedundantColours && EndsWith(design, EmbStitchType::ColourChange) &&
          stitches.size() == 1 && stitches.front().type == EmbStitchType::ColourChange) {
        // The object's colour change takes the place of the design's last one.
        design.PopLastStitch();
      } else {
        firstThread.clear();
        if (cache.threadCount > 0) firstThread.push_back(cache.threads[0]);
        const PointI start = stitches.front().position;
        ProcessGapBeforeCurrentObject(design, start, stitches, firstThread, threadInUse(), heldBack,
                                      params.tiesEnabled, params.trimLength, kTieLength);
        needle = LastStitch(design)->position;  // the origin for an empty design
      }
    }
    EmitHeldBack(design, heldBack);

    addStitches(i, cache, stitches, needle);

    firstObject = false;
    if (!stitches.empty()) {
      needle = stitches.back().position;
    } else if (const PointI* lastPoint = object->GetLastPoint(nullptr)) {
      // The join placed the object's only stitch itself.
      using KyvSoftware::Maths::RoundHalfAwayFromZero;
      needle = {RoundHalfAwayFromZero(lastPoint->x * static_cast<double>(params.sx)),
                RoundHalfAwayFromZero(lastPoint->y * static_cast<double>(params.sy))};
    } else {
      // An object without a last point leaves the needle where the join put it.
      needle = LastStitch(design)->position;
    }
  }

  if (!flat.empty()) {
    if (params.removeRedundantColours && EndsWith(design, EmbStitchType::ColourChange)) {
      design.PopLastStitch();
      if (!endedWithColour) AddTieAndTrim(design, params.tiesEnabled, kTieLength, false);
    } else if (EndsWith(design, EmbStitchType::Stop)) {
      CEmbStitch stop = *LastStitch(design);
      design.PopLastStitch();
      AddTieAndTrim(design, params.tiesEnabled, kTieLength, false);
      design.AddStitch(std::move(stop));
    } else {
      AddTieAndTrim(design, params.tiesEnabled, kTieLength, false);
    }
    EmitHeldBack(design, heldBack);
  }
}

// Each cache read in place under its lock, one object after another, and what the design
// takes of it copied there and then.
void AssembleInTurn(const std::vector<const MyObject*>& flat, const CreateStitchesParams& params,
                    IEmbSubDesign& design) {
  ReserveForCaches(flat, design);
  const auto* plain = typeid(design) == typeid(KyvSoftware::Zr4::CEmbSubDesign)
                          ? static_cast<const KyvSoftware::Zr4::CEmbSubDesign*>(&design)
                          : nullptr;
  std::optional<LockedStitchBuffer> held;
  CacheRead cache;
  const auto read = [&](std::size_t i) -> const CacheRead& {
    held.reset();
    held.emplace(flat[i]->GetStitchBuffer());
    cache = ReadCache(**held);
    return cache;
  };
  const auto addStitches = [&design](std::size_t, const CacheRead& read, const StitchesOfCache& stitches,
                                     PointI& needle) {
    // The threads the join left.
    const std::size_t placed = static_cast<std::size_t>(stitches.first - read.stitches.first);
    AddObjectStitches(design, stitches, read.threads + placed, read.threadCount - placed, needle);
  };
  // A plain design's last thread is read in place rather than copied.
  KyvSoftware::optional<CEmbThread> copied;
  const auto threadInUse = [&]() -> const CEmbThread* {
    if (plain != nullptr) return plain->Colours().empty() ? nullptr : &plain->Colours().back();
    const std::uint64_t colours = design.GetColourCount();
    if (colours == 0) return nullptr;
    copied = design.GetColour(colours - 1);
    return &*copied;
  };
  JoinObjects(flat, params, design, read, addStitches, threadInUse);
}

// The joins worked out in order against a plan of the design that holds where each object's
// stitches go, what each cache sends read ahead on the cores, and the stitches then copied
// into the design on the cores. Every cache's lock is held until the design is written.
void AssembleOnCores(const std::vector<const MyObject*>& flat, const CreateStitchesParams& params,
                     KyvSoftware::Zr4::CEmbSubDesign& design) {
  std::vector<LockedStitchBuffer> held;
  held.reserve(flat.size());
  for (const MyObject* object : flat) held.push_back(object->GetStitchBuffer());
  std::vector<PlannedSubDesign::Cache> caches(flat.size());
  KyvSoftware::ForEachStretchOnCores(flat.size(), 64, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const CacheRead cache = ReadCache(*held[i]);
      caches[i] = PlannedSubDesign::Read(cache.stitches, cache.threads, cache.threadCount);
    }
  });
  std::size_t cached = 0;
  for (const PlannedSubDesign::Cache& cache : caches) cached += cache.stitches.size();

  std::vector<CEmbStitch> stitches = design.TakeStitches();
  // A failure leaves the design a list no longer than it had.
  struct PutBack {
    KyvSoftware::Zr4::CEmbSubDesign& design;
    std::vector<CEmbStitch>& stitches;
    const std::size_t count;
    ~PutBack() {
      if (design.Stitches().empty()) {
        stitches.resize(std::min(stitches.size(), count));
        design.PutStitches(std::move(stitches));
      }
    }
  } putBack{design, stitches, stitches.size()};
  const std::size_t start = stitches.size();
  // The caches' stitches and a join for each object: room that seldom grows again.
  constexpr std::size_t kJoinStitches = 16;
  const std::size_t room = start + cached + kJoinStitches * (flat.size() + 1);
  if (room > stitches.capacity()) {
    std::vector<CEmbStitch> fresh;
    fresh.reserve(room);
    KyvSoftware::AdviseLargePages(fresh.data(), room * sizeof(CEmbStitch));
    fresh.insert(fresh.end(), std::make_move_iterator(stitches.begin()), std::make_move_iterator(stitches.end()));
    stitches.swap(fresh);
  }

  // The joins on one core while the others have the system give the room for the caches'
  // stitches its memory, from a few hundred kilobytes on: it clears fresh memory as it is
  // first written, which costs more than the copying. A large page at a time, each on one
  // core.
  PlannedSubDesign plan(stitches.data(), start, design.Colours());
  constexpr std::uintptr_t kSlice = std::uintptr_t{2} << 20;
  constexpr std::size_t kLeastRoom = std::size_t{256} << 10;
  const auto roomFrom = reinterpret_cast<std::uintptr_t>(stitches.data() + start);
  const auto roomTo = reinterpret_cast<std::uintptr_t>(stitches.data() + start + cached);
  const std::size_t slices =
      cached * sizeof(CEmbStitch) >= kLeastRoom ? (roomTo - 1) / kSlice - roomFrom / kSlice + 1 : 0;
  KyvSoftware::ForEachOnCores(1 + slices, [&](std::size_t k) {
    if (k == 0) {
      JoinObjects(
          flat, params, plan,
          [&caches](std::size_t i) {
            return CacheRead{caches[i].stitches, caches[i].threads, caches[i].threadCount};
          },
          [&](std::size_t i, const CacheRead&, const StitchesOfCache& rest, PointI& needle) {
            plan.AddObjectStitches(caches[i], rest.first, needle);
          },
          [&plan] { return plan.LastColour(); });
      return;
    }
    const std::uintptr_t from = std::max(roomFrom, (roomFrom / kSlice + k - 1) * kSlice);
    const std::uintptr_t to = std::min(roomTo, (roomFrom / kSlice + k) * kSlice);
    KyvSoftware::FaultInOnCores(reinterpret_cast<void*>(from), to - from, to - from);
  });
  plan.WriteInto(stitches, design);
  design.PutStitches(std::move(stitches));
}

// Whether some colour change is followed by another: what RemoveRedundantColours removes.
bool HasColourChangeBeforeAnother(const std::vector<CEmbStitch>& stitches) {
  constexpr std::size_t kStretch = 1 << 16;
  const std::size_t stretches = (stitches.size() + kStretch - 1) / kStretch;
  std::vector<char> found(stretches, 0);
  KyvSoftware::ForEachOnCores(stretches, [&](std::size_t k) {
    const std::size_t end = std::min(stitches.size() - 1, (k + 1) * kStretch);
    for (std::size_t i = k * kStretch; i < end; ++i) {
      if (stitches[i].type == EmbStitchType::ColourChange && stitches[i + 1].type == EmbStitchType::ColourChange) {
        found[k] = 1;
        return;
      }
    }
  });
  return std::find(found.begin(), found.end(), 1) != found.end();
}

}  // namespace

namespace Private {

std::vector<CreateStitchesParams::Invoker> SetupInvokers(const CreateStitchesParams& params,
                                                         const BlockList& blocks) {
  return SetupInvokers(params, blocks, nullptr);
}

std::vector<CreateStitchesParams::Invoker> SetupInvokers(const CreateStitchesParams& params,
                                                         const BlockList& blocks,
                                                         std::shared_ptr<BlockPlans> plans) {
  // Each invoker may run on another thread: it holds its own copies. Of the plans each
  // takes only its own block's.
  auto shared = std::make_shared<const BlockList>(blocks);
  std::vector<CreateStitchesParams::Invoker> invokers;
  invokers.reserve(blocks.size());
  // Fills refused as too large report to the watch of the thread that asked.
  FillsTooLargeWatch::Sink watch = FillsTooLargeWatch::Current();
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    invokers.emplace_back([params, shared, plans, index, watch] {
      const FillsTooLargeWatch::Adopt adopt(watch);
      GenerateBlock(params, (*shared)[index], plans && index < plans->size() ? &(*plans)[index] : nullptr);
    });
  }
  return invokers;
}

}  // namespace Private

void CreateStitches(const std::vector<const MyObject*>& objects,
                    const CreateStitchesParams& params, IEmbSubDesign* design) {
  CreateStitches(params, objects, design,
                 [design](bool isColourChange, const CEmbStitch& stitch, const CEmbThread* thread) {
                   if (design == nullptr) return;
                   if (isColourChange) {
                     design->AddColourStitch(thread != nullptr ? *thread : CEmbThread(),
                                             stitch.position);
                   } else {
                     design->AddStitch(stitch);
                   }
                 });
}

void CreateStitches(const CreateStitchesParams& params, const std::vector<const MyObject*>& objects,
                    IEmbSubDesign* design, const CreateStitchesCallback& callback) {
  CreateStitchesI(objects.begin(), objects.end(), params, design != nullptr, callback);
}

void CreateStitchesFinal(const std::vector<const MyObject*>& objects,
                         const CreateStitchesParams& params, IEmbSubDesign& design) {
  CreateStitchesFinalImpl(objects, params, design);
}

void CreateStitchesFinalImpl(const std::vector<const MyObject*>& objects,
                             const CreateStitchesParams& params, IEmbSubDesign& design) {
  // Flatten: jumps and ties are the driver's own work; areas stitch as their pieces. Each
  // area breaks apart in the thread before it, on a core of its own; the pieces then take
  // the area's place in order.
  struct Broken {
    const SArea* area = nullptr;
    CEmbThread thread;
    std::vector<std::unique_ptr<MyObject>> pieces;
  };
  std::vector<Broken> areas;
  std::vector<std::size_t> areaOf(objects.size(), SIZE_MAX);
  {
    CEmbThread current;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const MyObject* object = objects[i];
      if (const SColourStitch* colour = AsColour(*object)) colour->GetEmbThread(current);
      const auto* area = object->ObjectName() == eArea ? dynamic_cast<const SArea*>(object) : nullptr;
      if (area == nullptr) continue;
      areaOf[i] = areas.size();
      areas.push_back({area, current, {}});
    }
  }
  KyvSoftware::ForEachOnCores(areas.size(), [&areas](std::size_t k) {
    KyvSoftware::ThrowIfStopRequested();
    Broken& broken = areas[k];
    broken.pieces =
        broken.area->BreakApart(broken.thread, true, false, KyvSoftware::Maths::ReduceControlPointsPrecision::Fine);
  });
  std::vector<std::unique_ptr<MyObject>> pieces;
  std::vector<const MyObject*> flat;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const MyObject* object = objects[i];
    const ObjectTypes type = object->ObjectName();
    if (type == eJumpStitch || type == eTieStitch) continue;
    if (areaOf[i] == SIZE_MAX) {
      flat.push_back(object);
      continue;
    }
    for (auto& piece : areas[areaOf[i]].pieces) {
      if (piece == nullptr) continue;
      const ObjectTypes pieceType = piece->ObjectName();
      if (pieceType == eJumpStitch || pieceType == eTieStitch) continue;
      flat.push_back(piece.get());
      pieces.push_back(std::move(piece));
    }
  }
  std::vector<Broken>().swap(areas);

  CreateStitchesI(flat.begin(), flat.end(), params, false,
                  [](bool, const CEmbStitch&, const CEmbThread*) {}, false);

  auto* plain = typeid(design) == typeid(KyvSoftware::Zr4::CEmbSubDesign)
                    ? static_cast<KyvSoftware::Zr4::CEmbSubDesign*>(&design)
                    : nullptr;
  // On one core the design is assembled as ever.
  if (plain != nullptr && KyvSoftware::WorkPool::Shared().Threads() > 1) {
    AssembleOnCores(flat, params, *plain);
    if (params.removeRedundantColours && HasColourChangeBeforeAnother(plain->Stitches()))
      KyvSoftware::Zr4::StitchAlgorithms::RemoveRedundantColours(design);
  } else {
    AssembleInTurn(flat, params, design);
    if (params.removeRedundantColours) KyvSoftware::Zr4::StitchAlgorithms::RemoveRedundantColours(design);
  }
  // The pieces each hold their stitches.
  KyvSoftware::LetGoOnCores(pieces, 32);
}

}  // namespace ShapeListObjects
