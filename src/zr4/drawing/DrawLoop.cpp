#include "zr4/drawing/DrawLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

#include "fundamentals/Optional.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "zr4/drawing/AppliqueRendering.h"
#include "zr4/drawing/FeltingRenderer.h"
#include "zr4/drawing/cairo/AppliqueDrawing.h"
#include "zr4/emb/AppliqueData.h"

namespace KyvSoftware::Zr4::Drawing {

namespace {

// Stitches from this index on are never drawn.
constexpr std::uint64_t kMaxStitches = 1073741824;

int Clamp32(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

PointI Shift(const PointI& p, const PointI& origin) {
  return PointI{Clamp32(static_cast<std::int64_t>(p.x) + origin.x),
                Clamp32(static_cast<std::int64_t>(p.y) + origin.y)};
}

bool Longer(const PointI& a, const PointI& b, double limit) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y) > limit;
}

// Longer than this, a cutwork-needle stitch may be left out (kSkipLongCutworkStitches).
constexpr double kLongCutworkStitch = 60.0;

bool SkipsLong(EmbStitchDrawingFlags flags, const CEmbThread& thread) {
  return (flags & kSkipLongCutworkStitches) != 0 && HasThreadCutworkNeedle(thread);
}

// The drawer takes the design's thread colourIndex; true where its long stitches are left out.
bool TakeThread(const IEmbSubDesign& design, CDrawEmbDesign3D& drawer, EmbStitchDrawingFlags flags,
                std::uint64_t colourIndex) {
  const CEmbThread thread = design.GetColour(colourIndex);
  drawer.SetThread(thread);
  return SkipsLong(flags, thread);
}

// Whether the segment a-b (shifted) is drawn rather than passed over: the pen down, the
// segment not wholly beyond one side of clip, and no long stitch left out.
bool DrawsSegment(const PointI& a, const PointI& b, bool penDown, const CommonTypes::RectI& clip, bool skipLong) {
  const bool outside = (a.x < clip.left && b.x < clip.left) || (a.y < clip.top && b.y < clip.top) ||
                       (a.x > clip.right && b.x > clip.right) || (a.y > clip.bottom && b.y > clip.bottom);
  return penDown && !outside && !(skipLong && Longer(a, b, kLongCutworkStitch));
}

// The colour appliques are drawn with in the texture modes (red in the lowest byte).
optional<unsigned> TextureColour(int drawMode) {
  switch (drawMode) {
    case CDrawEmbDesign3D::kNormalMap:
      return 127u | 127u << 8 | 255u << 16;
    case CDrawEmbDesign3D::kHeightMap:
      return 0u | 0u << 8 | 20u << 16;
    case CDrawEmbDesign3D::kMaterialMap:
      return 80u | 40u << 8 | 0u << 16;
    default:
      return {};
  }
}

// The functions behind the callback's fillRect, setPixel and docToBmp, in the callback's
// unshifted design coordinates.
struct PostDrawOpState {
  void SetupCallbacks(EmbStitchDrawOpData& data, IDD3DRenderer* renderer, PointI origin) {
    const float ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
    docToBmp = [=](float& x, float& y) {
      x += ox;
      y += oy;
      if (renderer != nullptr) renderer->DocToBmp(x, y);
    };
    fillRect = [=](float x, float y, float w, float h, unsigned argb) {
      if (renderer == nullptr) return;
      const unsigned a = argb >> 24;
      (*renderer)(x + ox, y + oy, w, h, a + (a >= 128 ? 1 : 0), (argb >> 16) & 0xFF,
                  (argb >> 8) & 0xFF, argb & 0xFF);
    };
    setPixel = [=, fill = fillRect](int x, int y, unsigned argb) {
      if (renderer == nullptr) return;
      float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
      float x1 = x0 + 1.0f, y1 = y0 + 1.0f;
      renderer->BmpToDoc(x0, y0);
      renderer->BmpToDoc(x1, y1);
      x0 -= ox, y0 -= oy, x1 -= ox, y1 -= oy;
      fill(x0, y0, x1 - x0, y1 - y0, argb);
    };
    data.fillRect = fillRect;
    data.setPixel = setPixel;
    data.docToBmp = docToBmp;
    data.renderer = dynamic_cast<DibPmaRenderer*>(renderer);
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    docToBmp(x0, y0);
    docToBmp(x1, y1);
    data.pixelsPerUnit = std::fabs(x1 - x0);
  }

  std::function<void(float, float, float, float, unsigned)> fillRect;
  std::function<void(int, int, unsigned)> setPixel;
  std::function<void(float&, float&)> docToBmp;
};

// The walk both loops share: colour blocks, pen state, appliques and the callback.
// startBlock(colourIndex) prepares a block; segment(a, b, penDown, stitchIndex,
// colourIndex) draws or passes over one segment in shifted coordinates.
template <class StartBlock, class Segment>
bool WalkStitches(const IEmbSubDesign& design, const PointI& origin, CDrawEmbDesign3D& drawer,
                  const EmbStitchDrawOp& drawOp, const EmbStitchFilter* filter,
                  const BitmapFromDesignTransform& transform, const CutOutFill& fill,
                  StartBlock&& startBlock, Segment&& segment) {
  const std::uint64_t colours = design.GetColourCount();
  if (colours == 0) return false;
  const std::unique_ptr<IIterator<CEmbStitch>> reader = design.GetStitchReader();
  if (!reader) return false;

  PostDrawOpState state;
  EmbStitchDrawOpData data;
  if (drawOp) state.SetupCallbacks(data, drawer.renderer, origin);
  DibPmaRenderer* bitmap = dynamic_cast<DibPmaRenderer*>(drawer.renderer);
  const optional<unsigned> texture = TextureColour(drawer.drawMode);
  const auto accepts = [filter](std::uint64_t stitchIndex, std::uint64_t colourIndex) {
    return filter == nullptr || !*filter ||
           (*filter)(static_cast<int>(stitchIndex), static_cast<int>(colourIndex));
  };

  std::uint64_t stitchIndex = 0, colourIndex = 0;
  bool inBlock = false, penDown = false;
  PointI previous{0, 0};
  for (reader->First(); !reader->IsDone(); reader->Next(), ++stitchIndex) {
    if (stitchIndex >= kMaxStitches) return false;
    // A picture no longer wanted stops within a few thousand stitches.
    if ((stitchIndex & 4095) == 4095) ThrowIfStopRequested();
    const CEmbStitch s = reader->GetCurrentItem();
    if (inBlock && s.type == EmbStitchType::ColourChange) {
      ++colourIndex;
      inBlock = false;
    }
    if (!inBlock) {
      // A block must open with its colour change, and a colour change without a thread of
      // its own has nothing to be drawn with.
      if (s.type != EmbStitchType::ColourChange || colourIndex >= colours) return false;
      startBlock(colourIndex);
      inBlock = true;
      previous = s.position;
      penDown = true;
    } else if (s.type == EmbStitchType::Applique) {
      if (bitmap != nullptr && s.visible && accepts(stitchIndex, colourIndex))
        if (const auto* applique = dynamic_cast<const AppliqueData*>(s.payload.get()))
          RenderTex(*bitmap, *applique, transform, fill, texture);
    } else {
      if (s.type == EmbStitchType::Normal && !s.visible) penDown = false;
      segment(Shift(previous, origin), Shift(s.position, origin), penDown, stitchIndex,
              colourIndex);
      previous = s.position;
      penDown = s.type != EmbStitchType::Trim;
    }
    if (drawOp && accepts(stitchIndex, colourIndex)) {
      data.stitch = &s;
      if (drawOp(data) == EEmbStitchDrawOpCont::Stop) return true;
    }
  }
  return false;
}

// Stitches a stretch of the walk's record holds, and stretches recorded on one core at a
// time.
constexpr std::uint64_t kStretch = 256;
constexpr std::uint64_t kStretchesAPiece = 16;

// The roughness generator's state after calls more values from state: the sequence's step
// x -> 214013 x + 2531011 (modulo 2^32) taken calls times, by squaring.
std::uint32_t Rand64After(std::uint32_t state, std::uint64_t calls) {
  std::uint32_t a = 214013u, c = 2531011u;  // the step taken 2^k times
  for (; calls != 0; calls >>= 1) {
    if ((calls & 1) != 0) state = a * state + c;
    c = a * c + c;
    a = a * a;
  }
  return state;
}

}  // namespace

namespace DrawLoop {

struct WalkRecord {
  // The walk's state before the stitch at stitch.
  struct Start {
    std::uint64_t stitch = 0;
    std::uint64_t colourIndex = 0;
    bool inBlock = false;
    bool penDown = false;
    PointI previous{0, 0};
    std::uint32_t seed = 0;
    float colourPlace = 0;
  };
  struct Stretch {
    Start start;
    std::uint64_t end = 0;  // one past its last stitch
    // The rows its drawn stitches may paint; none when first > last.
    double firstRow = std::numeric_limits<double>::infinity();
    double lastRow = -std::numeric_limits<double>::infinity();
    bool everywhere = false;
    std::uint64_t seeds = 0;  // the roughness values its stitches take
  };
  // An applique a band paints: its picture is made once, by the first band that lays it,
  // and let go once every band whose rows it may cover has laid it.
  struct Applique {
    std::uint64_t stitch = 0;
    const AppliqueData* data = nullptr;
    double firstRow = 0, lastRow = 0;
    bool everywhere = false;
    mutable std::once_flag made;
    mutable AppliqueImage image;
    mutable std::atomic<int> users{0};
  };
  std::vector<Stretch> stretches;
  std::vector<std::unique_ptr<Applique>> appliques;  // by stitch
  BitmapFromDesignTransform transform;
  CutOutFill fill;
};

namespace {

bool Meets(double first, double last, bool everywhere, int bandFirstRow, int bandEndRow) {
  return everywhere || !(first > last || last < bandFirstRow || first >= bandEndRow);
}

}  // namespace

}  // namespace DrawLoop

namespace {

using DrawLoop::WalkRecord;

// drawLoopT's walk, without callback or filter, over the stitch list from st.stitch up to
// end; drawn(a, b) hears of each segment drawn, applique(index, data) of each applique
// drawLoopT would draw. False where the walk ends as drawLoopT's would. threadOf is the
// colour whose thread the drawer has.
template <class Drawn, class Applique>
bool WalkList(const std::vector<CEmbStitch>& stitches, const IEmbSubDesign& design,
              std::uint64_t colours, const PointI& origin, CDrawEmbDesign3D& drawer,
              EmbStitchDrawingFlags flags, const CommonTypes::RectI& clip, WalkRecord::Start& st,
              std::uint64_t end, bool& skipLong, std::uint64_t& threadOf, Drawn&& drawn,
              Applique&& applique) {
  for (; st.stitch < end; ++st.stitch) {
    if (st.stitch >= kMaxStitches) return false;
    if ((st.stitch & 4095) == 4095) ThrowIfStopRequested();
    const CEmbStitch& s = stitches[st.stitch];
    if (st.inBlock && s.type == EmbStitchType::ColourChange) {
      ++st.colourIndex;
      st.inBlock = false;
    }
    if (!st.inBlock) {
      if (s.type != EmbStitchType::ColourChange || st.colourIndex >= colours) return false;
      skipLong = TakeThread(design, drawer, flags, st.colourIndex);
      threadOf = st.colourIndex;
      st.inBlock = true;
      st.previous = s.position;
      st.penDown = true;
    } else if (s.type == EmbStitchType::Applique) {
      if (s.visible)
        if (const auto* data = dynamic_cast<const AppliqueData*>(s.payload.get())) applique(st.stitch, *data);
    } else {
      if (s.type == EmbStitchType::Normal && !s.visible) st.penDown = false;
      const PointI a = Shift(st.previous, origin), b = Shift(s.position, origin);
      if (DrawsSegment(a, b, st.penDown, clip, skipLong)) {
        drawn(a, b);
        drawer.DrawStitch3D(a, b, nullptr);
      } else {
        drawer.UpdateThreadUsed(a, b);
      }
      st.previous = s.position;
      st.penDown = s.type != EmbStitchType::Trim;
    }
  }
  return true;
}

// The stitches as the reader hands them out: at most 2^32 - 1 of the list.
std::uint64_t ReadableCount(const std::vector<CEmbStitch>& stitches) {
  return static_cast<std::uint32_t>(stitches.size());
}

}  // namespace

namespace DrawLoop {

bool drawLoopT(const IEmbSubDesign& design, const PointI& origin, CDrawEmbDesign3D& drawer,
               const EmbStitchDrawOp& drawOp, EmbStitchDrawingFlags flags,
               const EmbStitchFilter& filter, const BitmapFromDesignTransform& transform,
               const CutOutFill& fill, const CommonTypes::RectI& clip) {
  bool skipLong = false;
  const auto startBlock = [&](std::uint64_t colourIndex) { skipLong = TakeThread(design, drawer, flags, colourIndex); };
  const auto segment = [&](const PointI& a, const PointI& b, bool penDown,
                           std::uint64_t stitchIndex, std::uint64_t colourIndex) {
    const bool draw = DrawsSegment(a, b, penDown, clip, skipLong) &&
                      (!filter || filter(static_cast<int>(stitchIndex), static_cast<int>(colourIndex)));
    if (draw)
      drawer.DrawStitch3D(a, b, nullptr);
    else
      drawer.UpdateThreadUsed(a, b);
  };
  return WalkStitches(design, origin, drawer, drawOp, &filter, transform, fill, startBlock,
                      segment);
}

std::shared_ptr<const WalkRecord> RecordWalk(const IEmbSubDesign& design, const PointI& origin,
                                             CDrawEmbDesign3D& drawer, EmbStitchDrawingFlags flags,
                                             const CommonTypes::RectI& clip,
                                             const BitmapFromDesignTransform& transform, const CutOutFill& fill,
                                             const std::vector<int>& bandEdges) {
  const auto* list = dynamic_cast<const CEmbSubDesign*>(&design);
  auto* bitmap = dynamic_cast<DibPmaRenderer*>(drawer.renderer);
  if (list == nullptr || drawer.drawMode != CDrawEmbDesign3D::kShaded || bitmap == nullptr || bandEdges.size() < 2)
    return nullptr;
  const std::vector<CEmbStitch>& stitches = list->Stitches();
  auto record = std::make_shared<WalkRecord>();
  record->transform = transform;
  record->fill = fill;
  const std::uint64_t colours = design.GetColourCount();
  if (colours == 0) return record;
  const std::uint64_t count = ReadableCount(stitches);

  // Where each piece begins, but for the roughness and the colour's place: the pen and the
  // colour block follow from the stitches before alone.
  const std::uint64_t pieceStitches = kStretch * kStretchesAPiece;
  std::vector<WalkRecord::Start> pieces;
  {
    WalkRecord::Start st;
    for (; st.stitch < count; ++st.stitch) {
      if (st.stitch % pieceStitches == 0) pieces.push_back(st);
      if (st.stitch >= kMaxStitches) break;
      const CEmbStitch& s = stitches[st.stitch];
      if (st.inBlock && s.type == EmbStitchType::ColourChange) {
        ++st.colourIndex;
        st.inBlock = false;
      }
      if (!st.inBlock) {
        if (s.type != EmbStitchType::ColourChange || st.colourIndex >= colours) break;
        st.inBlock = true;
        st.previous = s.position;
        st.penDown = true;
      } else if (s.type != EmbStitchType::Applique) {
        st.previous = s.position;
        st.penDown = s.type != EmbStitchType::Trim;
      }
    }
  }
  // A variegated thread's colour runs on from its block's start: such a design is recorded
  // on one core from the first stitch.
  bool plain = true;
  for (std::uint64_t c = 0; c < colours && plain; ++c) {
    const std::size_t runs = design.GetColour(c).colours.size();
    plain = runs < 2 || runs > 10;
  }
  if (!plain) pieces.resize(std::min<std::size_t>(pieces.size(), 1));

  struct Piece {
    std::vector<WalkRecord::Stretch> stretches;
    std::vector<std::unique_ptr<WalkRecord::Applique>> appliques;
    bool ended = false;
  };
  std::vector<Piece> made(pieces.size());
  const auto recordPiece = [&](std::size_t p) {
    CDrawEmbDesign3D own(-1.0f);
    own.drawMode = drawer.drawMode;
    DibPmaRenderer renderer(bitmap->data, bitmap->width, bitmap->height, bitmap->bitmapCentre, bitmap->designCentre,
                            bitmap->scale);
    own.renderer = &renderer;
    own.passOverOnly = true;
    WalkRecord::Start st = pieces[p];
    const std::uint64_t end = plain && p + 1 < pieces.size() ? pieces[p + 1].stitch : count;
    bool skipLong = false;
    std::uint64_t threadOf = UINT64_MAX;
    if (st.inBlock) {
      skipLong = TakeThread(design, own, flags, st.colourIndex);
      threadOf = st.colourIndex;
    }
    Piece& piece = made[p];
    while (st.stitch < end) {
      WalkRecord::Stretch stretch;
      stretch.start = st;
      stretch.start.colourPlace = own.ColourPlace();
      stretch.end = std::min(end, st.stitch + kStretch);
      const auto rows = [&](bool found, double first, double last) {
        if (!found) {
          stretch.everywhere = true;
          return;
        }
        stretch.firstRow = std::min(stretch.firstRow, first);
        stretch.lastRow = std::max(stretch.lastRow, last);
      };
      const auto drawn = [&](const PointI& a, const PointI& b) {
        if (a == b) return;
        double first = 0, last = 0;
        const bool found = own.RowsReached(a, b, first, last);
        rows(found, first, last);
      };
      const auto applique = [&](std::uint64_t index, const AppliqueData& data) {
        auto entry = std::make_unique<WalkRecord::Applique>();
        entry->stitch = index;
        entry->data = &data;
        entry->everywhere = !AppliqueRows(data, transform, entry->firstRow, entry->lastRow);
        rows(!entry->everywhere, entry->firstRow, entry->lastRow);
        int users = 0;
        for (std::size_t k = 0; k + 1 < bandEdges.size(); ++k)
          users += Meets(entry->firstRow, entry->lastRow, entry->everywhere, bandEdges[k], bandEdges[k + 1]) ? 1 : 0;
        entry->users = users;
        piece.appliques.push_back(std::move(entry));
      };
      own.passedSeeds = 0;
      const bool more = WalkList(stitches, design, colours, origin, own, flags, clip, st, stretch.end, skipLong,
                                 threadOf, drawn, applique);
      stretch.seeds = own.passedSeeds;
      piece.stretches.push_back(stretch);
      if (!more) {
        piece.ended = true;
        return;
      }
    }
  };
  ForEachOnCores(made.size(), recordPiece);

  // The roughness where each stretch begins, from the values the ones before it take.
  std::uint32_t seed = drawer.seed.state;
  for (Piece& piece : made) {
    for (WalkRecord::Stretch& stretch : piece.stretches) {
      stretch.start.seed = seed;
      seed = Rand64After(seed, stretch.seeds);
      record->stretches.push_back(stretch);
    }
    for (auto& entry : piece.appliques) record->appliques.push_back(std::move(entry));
    if (piece.ended) break;
  }
  return record;
}

void drawLoopBand(const WalkRecord& record, const IEmbSubDesign& design, const PointI& origin,
                  CDrawEmbDesign3D& drawer, EmbStitchDrawingFlags flags, const CommonTypes::RectI& clip) {
  const std::vector<CEmbStitch>& stitches = dynamic_cast<const CEmbSubDesign&>(design).Stitches();
  auto& renderer = dynamic_cast<DibPmaRenderer&>(*drawer.renderer);
  const std::uint64_t colours = design.GetColourCount();
  const int firstRow = drawer.bandFirstRow, endRow = drawer.bandEndRow;
  // Other bands draw appliques from the same pictures at the same time.
  const Graphics::PrivateAppliquePictures privatePictures;
  bool skipLong = false;
  std::uint64_t threadOf = UINT64_MAX;
  const auto applique = [&](std::uint64_t index, const AppliqueData&) {
    const auto found = std::lower_bound(record.appliques.begin(), record.appliques.end(), index,
                                        [](const auto& entry, std::uint64_t i) { return entry->stitch < i; });
    if (found == record.appliques.end() || (*found)->stitch != index) return;
    const WalkRecord::Applique& entry = **found;
    if (!Meets(entry.firstRow, entry.lastRow, entry.everywhere, firstRow, endRow)) return;
    std::call_once(entry.made, [&] {
      entry.image = MakeAppliqueImage(renderer.width, renderer.height, *entry.data, record.transform, record.fill,
                                      TextureColour(drawer.drawMode));
    });
    LayAppliqueImage(renderer, entry.image);
    if (--entry.users == 0) entry.image = AppliqueImage{};
  };
  for (const WalkRecord::Stretch& stretch : record.stretches) {
    // Every drawn stitch and applique of the stretch lies beyond the band, where the band's
    // own walk would only move the roughness and the colour on as the record has.
    if (!Meets(stretch.firstRow, stretch.lastRow, stretch.everywhere, firstRow, endRow)) continue;
    ThrowIfStopRequested();
    WalkRecord::Start st = stretch.start;
    if (st.inBlock && threadOf != st.colourIndex) {
      skipLong = TakeThread(design, drawer, flags, st.colourIndex);
      threadOf = st.colourIndex;
    }
    drawer.seed.state = st.seed;
    if (st.inBlock) drawer.SetColourPlace(st.colourPlace);
    if (!WalkList(stitches, design, colours, origin, drawer, flags, clip, st, stretch.end, skipLong, threadOf,
                  [](const PointI&, const PointI&) {}, applique))
      return;
  }
}

bool DrawDesign3DSpecial(const IEmbSubDesign& design, const PointI& origin,
                         CDrawEmbDesign3D& drawer, const BitmapFromDesignTransform& transform,
                         const CutOutFill& fill, const EmbStitchDrawOp& drawOp,
                         EmbStitchDrawingFlags flags) {
  SpecialDrawData* data = nullptr;
  std::vector<std::unique_ptr<FeltingRenderer>> renderers;
  std::vector<std::unique_ptr<CDrawEmbDesign3D>> drawers;
  std::vector<int> order;
  bool skipLong = false;

  const auto startBlock = [&](std::uint64_t colourIndex) {
    const CEmbThread thread = design.GetColour(colourIndex);
    // Draw data made for fewer colours: the rest draws as plain thread.
    if (colourIndex >= drawer.specialDrawData.size()) {
      drawer.specialDrawData.resize(colourIndex + 1);
      SpecialDrawData& plain = drawer.specialDrawData[colourIndex];
      plain.threadCount = 1;
      plain.threads[0] = thread;
    }
    data = &drawer.specialDrawData[colourIndex];
    const int count = std::clamp(data->threadCount, 0, 10);
    renderers.clear();
    drawers.clear();
    for (int k = 0; k < count; ++k) {
      renderers.push_back(std::make_unique<FeltingRenderer>(drawer.renderer, data->felting));
      auto threadDrawer = std::make_unique<CDrawEmbDesign3D>(-1.0f);
      threadDrawer->renderer = renderers.back().get();
      threadDrawer->drawMode = drawer.drawMode;
      threadDrawer->SetThread(data->threads[k]);
      drawers.push_back(std::move(threadDrawer));
    }
    order.resize(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    skipLong = SkipsLong(flags, thread);
  };
  const auto segment = [&](const PointI& a, const PointI& b, bool penDown, std::uint64_t,
                           std::uint64_t) {
    const int count = static_cast<int>(drawers.size());
    if (!penDown || (skipLong && Longer(a, b, kLongCutworkStitch))) {
      for (auto& d : drawers) d->UpdateThreadUsed(a, b);
      return;
    }
    if (!data->shuffle) {
      for (int k = 0; k < count; ++k) {
        data->currentThread = k;
        drawers[k]->DrawStitch3D(a, b, data);
      }
      return;
    }
    for (int j = count - 1; j >= 0; --j) {
      const int r = static_cast<int>(drawer.seed() % static_cast<unsigned>(j + 1));
      std::swap(order[j], order[r]);
      const int k = order[j];
      data->currentThread = k;
      drawers[k]->DrawStitch3D(a, b, data);
    }
  };
  return WalkStitches(design, origin, drawer, drawOp, nullptr, transform, fill, startBlock,
                      segment);
}

}  // namespace DrawLoop

void DrawLoopForMakeSatin(const IEmbSubDesign& design, DibPmaRenderer& renderer) {
  const EmbStitchDrawingParams params =
      EmbStitchDrawingParams::Make3D(CutOutFill{0x0000FF00, 0xFFFFFFFF}, -1.0f, 0, nullptr);
  CDrawEmbDesign3D drawer(-1.0f);
  drawer.renderer = &renderer;
  DrawLoop::drawLoopT(design, PointI{0, 0}, drawer, params.drawOp, params.flags,
                      params.stitchFilter, BitmapFromDesignTransform{}, params.cutOutFill,
                      DrawLoop::kNoClip);
}

}  // namespace KyvSoftware::Zr4::Drawing
