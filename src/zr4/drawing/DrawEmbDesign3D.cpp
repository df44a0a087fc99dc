#include "zr4/drawing/DrawEmbDesign3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zr4/drawing/AlternativeColourLookup.h"
#include "zr4/drawing/Gamma.h"
#include "zr4/emb/ColourEffects.h"
#include "maths/WholeHypot.h"

namespace KyvSoftware::Zr4::Drawing {

namespace {

// Float to int without the undefined conversion of values beyond the range (NaN is 0).
int SaturatedInt(double v) {
  if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN;
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

double Distance(const PointI& a, const PointI& b) {
  return Maths::WholeHypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

int SectionsOfWidth(double distance, int renderSizeInt) {
  const double step = renderSizeInt < 4 ? renderSizeInt - 1 : 3;
  return SaturatedInt(std::ceil(distance / step));
}

// A colour byte from a texture value: clamped to 0 ... 255 and truncated.
unsigned TextureByte(double v) {
  if (!(v > 0)) return 0;
  return v >= 255 ? 255u : static_cast<unsigned>(v);
}

// Frequency of the normal map's ripple, and the material map's two bytes, by material.
constexpr double kRippleFrequency[11] = {4, 4, 1, 1, 1, 0.5, 1, 4, 2, 2, 2};
constexpr double kMaterialMapA[11] = {127.5, 127.5, 102, 229.5, 255, 229.5,
                                      229.5, 153,   153, 153,   76.5};
constexpr double kMaterialMapB[11] = {76.5, 76.5, 102, 178.5, 204, 229.5,
                                      153,  76.5, 102, 102,   51};

// x to the power n, for n of 1 or more, by squaring: each product has the relative
// rounding error of at most its exponent minus one roundings.
double PowerBySquaring(double x, int n) {
  double result = 1.0, square = x;
  for (;;) {
    if ((n & 1) != 0) result *= square;
    n >>= 1;
    if (n == 0) return result;
    square *= square;
  }
}

// The same with the exponent known when compiling: the same products in the same order,
// without the loop's tests.
template <int kPower, int... kBits>
[[gnu::always_inline]] inline double PowerBySquaringOf(double x, std::integer_sequence<int, kBits...>) {
  double result = 1.0, square = x;
  const auto step = [&](auto bit) {
    constexpr int kBit = decltype(bit)::value;
    if constexpr (((kPower >> kBit) & 1) != 0) result *= square;
    if constexpr ((kPower >> (kBit + 1)) != 0) square *= square;
  };
  (step(std::integral_constant<int, kBits>{}), ...);
  return result;
}

constexpr int BitLength(int n) { return n == 0 ? 0 : 1 + BitLength(n >> 1); }

template <int kPower>
[[gnu::always_inline]] inline double PowerBySquaringOf(double x) {
  return PowerBySquaringOf<kPower>(x, std::make_integer_sequence<int, BitLength(kPower)>{});
}

// Calls run with the power by squaring of exponent n: the materials' own exponents
// unrolled, any other by the loop.
template <class Run>
void WithPowerOf(int n, Run&& run) {
  switch (n) {
    case 8:
      return run([](double x) { return PowerBySquaringOf<8>(x); });
    case 36:
      return run([](double x) { return PowerBySquaringOf<36>(x); });
    case 64:
      return run([](double x) { return PowerBySquaringOf<64>(x); });
    case 100:
      return run([](double x) { return PowerBySquaringOf<100>(x); });
    case 128:
      return run([](double x) { return PowerBySquaringOf<128>(x); });
    default:
      return run([n](double x) { return PowerBySquaring(x, n); });
  }
}

// The table index of a linear value, as ByteFromLinear takes it: NaN and below 0 give 0.
[[maybe_unused]] int LinearIndex(double v) {
  const double low = 0.0 < v ? v : 0.0;
  return static_cast<int>(low < 4095.0 ? low : 4095.0);
}

// The bytes of a square lit at lit: each colour value times lit^power x strength + lit,
// through the gamma table. The power by squaring differs from pow's by less than a
// millionth of a millionth of its size, so wherever every value lies clear of a whole
// number by far more than that it gives the bytes pow gives; elsewhere pow decides.
// powerOf(x) is x^power by squaring.
template <class PowerOf>
[[gnu::always_inline]] inline void ShadedBytes(const GammaTable& table, double lit, int power, PowerOf powerOf,
                                               float strength, const float* colour, unsigned* bytes) {
  if (power >= 1 && power <= 1024 && strength >= 0 && lit <= 1.5) {
    const double level = powerOf(lit) * strength + lit;
    int index[3];
    // The index never falls as the value grows, so one equal at both margins is the
    // value's own.
#if defined(__SSE2__)
    // The three values side by side, the third twice: the same operations as LinearIndex's
    // a lane each. Below 0 and NaN give 0 (the maximum's second operand), and the limited
    // value truncates as the conversion of one does.
    const __m128d scale = _mm_set1_pd(level), tiny = _mm_set1_pd(1e-9), zero = _mm_setzero_pd();
    const __m128d top = _mm_set1_pd(4095.0), magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    auto indices = [&](__m128d values) {
      const __m128d v = _mm_mul_pd(values, scale);
      const __m128d margin = _mm_add_pd(_mm_mul_pd(tiny, _mm_and_pd(v, magnitude)), tiny);
      const __m128i low = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_sub_pd(v, margin), zero), top));
      const __m128i high = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(v, margin), zero), top));
      return std::pair{low, _mm_movemask_epi8(_mm_cmpeq_epi32(low, high)) == 0xFFFF};
    };
    const auto [first, firstClear] = indices(_mm_setr_pd(colour[0], colour[1]));
    const auto [third, thirdClear] = indices(_mm_set1_pd(colour[2]));
    const bool clear = firstClear && thirdClear;
    index[0] = _mm_cvtsi128_si32(first);
    index[1] = _mm_cvtsi128_si32(_mm_srli_si128(first, 4));
    index[2] = _mm_cvtsi128_si32(third);
#else
    bool clear = true;
    for (int c = 0; c < 3 && clear; ++c) {
      const double v = colour[c] * level;
      const double margin = 1e-9 * std::fabs(v) + 1e-9;
      index[c] = LinearIndex(v - margin);
      clear = LinearIndex(v + margin) == index[c];
    }
#endif
    if (clear) {
      for (int c = 0; c < 3; ++c) bytes[c] = table.toGamma[index[c]];
      return;
    }
  }
  const double level = std::pow(lit, static_cast<double>(power)) * strength + lit;
  for (int c = 0; c < 3; ++c) bytes[c] = ByteFromLinear(table, colour[c] * level);
}

}  // namespace

// The sections k = 0 ... n of a stitch: positions a + k d along it and the profile
// parameter t_k = k (count - 0.01) / n.
struct CDrawEmbDesign3D::Sections {
  Sections(const PointI& a, const PointI& b, int n, int profileCount)
      : n(n),
        ax(static_cast<float>(a.x)),
        ay(static_cast<float>(a.y)),
        dx(static_cast<float>((static_cast<double>(b.x) - a.x) / n)),
        dy(static_cast<float>((static_cast<double>(b.y) - a.y) / n)),
        tStep((profileCount - 0.01) / n) {}

  float X(int k) const { return ax + static_cast<float>(k) * dx; }
  float Y(int k) const { return ay + static_cast<float>(k) * dy; }

  int n;
  float ax, ay, dx, dy;
  double tStep;
};

CDrawEmbDesign3D::CDrawEmbDesign3D(float ambient)
    : ambient(ambient < 0 ? 0.5f : std::min(1.0f, ambient)) {
  static_cast<CMaterialPreset&>(m_material) = CMaterialPreset::GetMaterialPreset(8);
  m_material.renderSize = 4.0f;
  m_material.halfRenderSize = 2.0f;
  m_material.renderSizeInt = 4;
  m_material.materialIndex = 8;
}

CDrawEmbDesign3D::~CDrawEmbDesign3D() = default;

void CDrawEmbDesign3D::SetLightVector(float x, float y, float z) {
  m_lightVector[0] = x;
  m_lightVector[1] = y;
  m_lightVector[2] = z;
}

void CDrawEmbDesign3D::SetThread(const CEmbThread& thread) {
  m_wingNeedle = thread.colourEffect && thread.colourEffect->Type() == CE_WingNeedle::kType;
  m_thread = thread;
  const unsigned weight = thread.threadWeight;
  if (weight <= 25) {
    m_material.renderSize = 6.0f, m_material.halfRenderSize = 3.0f, m_material.renderSizeInt = 6;
  } else if (weight <= 35) {
    m_material.renderSize = 5.0f, m_material.halfRenderSize = 2.5f, m_material.renderSizeInt = 5;
  } else if (weight <= 50) {
    m_material.renderSize = 4.0f, m_material.halfRenderSize = 2.0f, m_material.renderSizeInt = 4;
  } else {
    m_material.renderSize = 3.0f, m_material.halfRenderSize = 1.5f, m_material.renderSizeInt = 3;
  }
  m_colourIterator = MakeColourIteratorFromThread(thread);
  m_material.materialIndex = thread.materialType < 11 ? thread.materialType : 0;
  static_cast<CMaterialPreset&>(m_material) =
      CMaterialPreset::GetMaterialPreset(static_cast<MaterialType>(m_material.materialIndex));
  const auto* foam = dynamic_cast<const CE_PuffyFoam*>(thread.colourEffect.get());
  if (drawMode != kShaded)
    m_curveModel.BuildCurvePoints(17, 17, 25, 10.0f);
  else if (foam != nullptr)
    m_curveModel.BuildCurvePointsForPuffyFoam(m_material.shoulderStart, m_material.shoulderEnd,
                                              m_material.crown, foam->height, m_curveScale);
  else
    m_curveModel.BuildCurvePoints(m_material.shoulderStart, m_material.shoulderEnd,
                                  m_material.crown, m_curveScale);
  // Worked out once a thread rather than once a square.
  const std::size_t heights = std::min(m_curveModel.points.size(),
                                       static_cast<std::size_t>(std::max(0, m_curveModel.count)));
  m_profileHeights.resize(heights);
  for (std::size_t i = 0; i < heights; ++i)
    m_profileHeights[i] = static_cast<float>(m_curveModel.points[i].y) / m_curveScale;
}

int CDrawEmbDesign3D::GetNumberOfThreadSections(const PointI& a, const PointI& b) const {
  return SectionsOfWidth(Distance(a, b), m_material.renderSizeInt);
}

float CDrawEmbDesign3D::ProfileHeight(double t) const {
  if (m_profileHeights.empty()) return 0.0f;
  const int index = std::min(SaturatedInt(t), static_cast<int>(m_profileHeights.size()) - 1);
  return m_profileHeights[static_cast<std::size_t>(std::max(0, index))];
}

void CDrawEmbDesign3D::PaintSquare(float x, float y, unsigned c0, unsigned c1, unsigned c2) {
  const float half = m_material.halfRenderSize, size = m_material.renderSize;
  (*renderer)(x - half, y - half, size, size, c0, c1, c2);
}

// The hole a wing needle punches at either end of a stitch.
void CDrawEmbDesign3D::PaintHole(float x, float y) {
  const float half = m_material.halfRenderSize + 0.75f, size = m_material.renderSize + 1.5f;
  (*renderer)(x - half, y - half, size, size, 0u, 0u, 0u);
}

bool CDrawEmbDesign3D::RowsReached(const PointI& a, const PointI& b, double& first, double& last) const {
  // Every square lies within half the thread's width of the stitch, holes 0.75 more; a
  // unit and a row more on either side leave room for the rounding of their places.
  const float reach = m_material.halfRenderSize + 1.75f;
  float x0 = static_cast<float>(a.x), x1 = static_cast<float>(b.x);
  float top = static_cast<float>(std::min(a.y, b.y)) - reach;
  float bottom = static_cast<float>(std::max(a.y, b.y)) + reach;
  renderer->DocToBmp(x0, top);
  renderer->DocToBmp(x1, bottom);
  if (!(top <= bottom) || !std::isfinite(top) || !std::isfinite(bottom)) return false;
  first = std::floor(static_cast<double>(top)) - 1.0;
  last = std::ceil(static_cast<double>(bottom)) + 1.0;
  return true;
}

bool CDrawEmbDesign3D::OutsideBand(const PointI& a, const PointI& b) const {
  if (passOverOnly) return true;
  if (bandFirstRow == INT_MIN && bandEndRow == INT_MAX) return false;
  double first = 0, last = 0;
  if (!RowsReached(a, b, first, last)) return false;
  return last < bandFirstRow || first >= bandEndRow;
}

float CDrawEmbDesign3D::ColourPlace() const {
  if (const auto* blended = dynamic_cast<const VariegatedColourIterator<DD3D_WithBlend>*>(m_colourIterator.get()))
    return blended->ExactPosition();
  if (const auto* stepped = dynamic_cast<const VariegatedColourIterator<DD3D_WithoutBlend>*>(m_colourIterator.get()))
    return stepped->ExactPosition();
  return 0.0f;
}

void CDrawEmbDesign3D::SetColourPlace(float place) {
  if (auto* blended = dynamic_cast<VariegatedColourIterator<DD3D_WithBlend>*>(m_colourIterator.get()))
    blended->SetExactPosition(place);
  else if (auto* stepped = dynamic_cast<VariegatedColourIterator<DD3D_WithoutBlend>*>(m_colourIterator.get()))
    stepped->SetExactPosition(place);
}

void CDrawEmbDesign3D::DrawShaded(const PointI& a, const PointI& b, double distance) {
  int n = 0;
  if (!renderer->CalculateNbOfSections(a, b, n)) {
    const double step = std::min(3.0, static_cast<double>(m_material.renderSize) - 1.0);
    n = std::max(1, SaturatedInt(std::ceil(distance / step)));
  }
  n = std::max(1, n);
  const int p0 = m_colourIterator->GetPosition();
  if (OutsideBand(a, b)) {
    // The shading below takes n + 1 roughness values and leaves the colour where it was,
    // its position truncated.
    if (passOverOnly)
      passedSeeds += static_cast<std::uint64_t>(n) + 1;
    else
      for (int k = 0; k <= n; ++k) seed();
    m_colourIterator->SetPosition(static_cast<unsigned>(std::max(0, p0)));
    return;
  }
  const Sections s(a, b, n, m_curveModel.count);
  const float q = s.dx * s.dx + s.dy * s.dy;
  const float* light = m_lightVector;
  const GammaTable& table = *gamma();
  // A plain thread's colour is the same all along, and moving along it changes nothing.
  IDD3DColourIterator& iterator = *m_colourIterator;
  const bool plain = typeid(iterator) == typeid(SimpleColourIterator);
  float colour[3];
  if (plain) iterator.Get(colour[0], colour[1], colour[2]);
  const int profileCount = static_cast<int>(m_profileHeights.size());
  const float* const profile = m_profileHeights.data();
  const auto profileHeight = [&](double at) {
    if (profileCount <= 0) return 0.0f;
    const int index = std::min(SaturatedInt(at), profileCount - 1);
    return profile[std::max(0, index)];
  };
  // The squares are shaded a batch at a time and then painted in order: the shading of
  // one square does not wait for the painting of the one before, and a batch without a
  // hole goes to the renderer at once.
  constexpr int kBatch = 32;
  ThreadSquare batch[kBatch];
  bool hole[kBatch];
  int pending = 0, holes = 0;
  const auto paint = [&] {
    if (holes == 0) {
      if (pending > 0) renderer->Squares(batch, pending, m_material.halfRenderSize, m_material.renderSize);
    } else {
      for (int i = 0; i < pending; ++i) {
        const ThreadSquare& q = batch[i];
        if (hole[i])
          PaintHole(q.x, q.y);
        else
          PaintSquare(q.x, q.y, q.c0, q.c1, q.c2);
      }
    }
    pending = holes = 0;
  };
  const auto shadeAll = [&](auto powerOf) {
    double t = 0;
    float previous = profileHeight(t) + static_cast<float>(seed()) * m_material.bumpiness / 64.0f;
    for (int k = 1; k <= n; ++k) {
      t += s.tStep;
      const float height = profileHeight(t) + static_cast<float>(seed()) * m_material.bumpiness / 64.0f;
      const float delta = height - previous;
      previous = height;
      const float nx = -(s.dx + s.dy) * delta, ny = (s.dy - s.dx) * delta, nz = q;
      const float shade = (nx * light[0] + ny * light[1] + nz * light[2]) /
                          (std::sqrt(nx * nx + ny * ny + nz * nz) + 1e-10f);
      const double lit = std::max(0.0f, ambient + shade - shade * ambient);
      ThreadSquare& square = batch[pending];
      square.x = s.X(k);
      square.y = s.Y(k);
      hole[pending] = m_wingNeedle && (k == 1 || k == n);
      if (hole[pending]) {
        ++holes;
      } else {
        if (!plain) iterator.Get(colour[0], colour[1], colour[2]);
        unsigned bytes[3];
        ShadedBytes(table, lit, m_material.specularPower, powerOf, m_material.specularStrength, colour, bytes);
        square.c0 = bytes[0], square.c1 = bytes[1], square.c2 = bytes[2];
      }
      ++pending;
      if (!plain) iterator.Move(3);
      if (pending == kBatch) paint();
    }
  };
  WithPowerOf(m_material.specularPower, shadeAll);
  paint();
  m_colourIterator->SetPosition(static_cast<unsigned>(std::max(0, p0)));
}

void CDrawEmbDesign3D::DrawTexture(const PointI& a, const PointI& b,
                                   const SpecialDrawData* special) {
  const double step = std::min(3.0, static_cast<double>(m_material.renderSize) - 1.0);
  const int n = std::max(1, SaturatedInt(std::ceil(Distance(a, b) / step)));
  const int p0 = m_colourIterator->GetPosition();
  const Sections s(a, b, n, m_curveModel.count);
  const int material = std::clamp(m_material.materialIndex, 0, 10);
  const double foam = special != nullptr ? special->foamHeight : 0.0;
  const double foamScale = (foam / 6.0) * 9.2 + 0.8;

  // Albedo modes: a fixed colour for every square, or none to take the thread's own.
  bool fixed = false;
  unsigned fixedColour = 0;
  if (drawMode == kGlowMask || drawMode == kDisplayAlbedo) {
    unsigned alternative = 0;
    bool glow = false;
    const bool found = CAlternativeColourLookup::instance().LookupAlternativeColour(
        m_thread, alternative, glow);
    if (drawMode == kGlowMask) {
      fixed = true;
      fixedColour = found && glow ? 0xFFFFFFu : 0u;
    } else if (found) {
      fixed = true;
      fixedColour = alternative;
    }
  }

  // Normal map state.
  const int frame = m_frameCounter;
  const double ripple = kRippleFrequency[material];
  const double tilt = ((frame % 10) * 0.1 - 0.5) * 0.5;
  double t = 0;
  double previousNormalHeight = ProfileHeight(0) + 0.25 * std::sin(frame * ripple);

  for (int k = 1; k <= n; ++k) {
    t += s.tStep;
    const float x = s.X(k), y = s.Y(k);
    unsigned c0 = 0, c1 = 0, c2 = 0;
    switch (drawMode) {
      case kNormalMap: {
        const double h = (ProfileHeight(t) + 0.25 * std::sin((k + frame) * ripple)) * foamScale;
        const double ex = s.dx - 2.0 * std::sin((x * 0.1 + frame) * ripple);
        const double ey = s.dy - 2.0 * std::sin((y * 0.1 + frame) * ripple);
        const double delta = (h - previousNormalHeight) * 0.23529412;
        previousNormalHeight = h;
        double n0[3] = {-delta * ey - delta * ex, delta * ex - delta * ey, ex * ex + ey * ey};
        const double l0 = std::sqrt(n0[0] * n0[0] + n0[1] * n0[1] + n0[2] * n0[2]) + 1e-10;
        for (double& v : n0) v /= l0;
        const double e = std::sqrt(ex * ex + ey * ey + 1e-10);
        double nn[3] = {n0[0] - ey * tilt / e, n0[1] + ex * tilt / e, n0[2]};
        const double l1 = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]) + 1e-10;
        c0 = TextureByte(nn[0] / l1 * 127 + 127);
        c1 = TextureByte(nn[1] / l1 * 127 + 127);
        c2 = TextureByte(nn[2] / l1 * 127 + 127);
        break;
      }
      case kHeightMap: {
        double ddx = static_cast<double>(b.x) - a.x, ddy = static_cast<double>(b.y) - a.y;
        if (ddy < 0) ddx = -ddx, ddy = -ddy;
        const double inverse = 1.0 / (std::sqrt(ddx * ddx + ddy * ddy) + 1e-10);
        c0 = inverse > 10000 ? 127u : TextureByte(ddx * inverse * 127 + 127);
        c1 = inverse > 10000 ? 127u : TextureByte(ddy * inverse * 127 + 127);
        c2 = TextureByte(ProfileHeight(t) * foamScale);
        break;
      }
      case kMaterialMap:
        c0 = TextureByte(kMaterialMapA[material]);
        c1 = TextureByte(kMaterialMapB[material]);
        break;
      default: {  // the albedo modes
        unsigned colour = fixedColour;
        if (!fixed) {
          float l0, l1, l2;
          m_colourIterator->Get(l0, l1, l2);
          colour = IDD3DColourIterator::Convert(l0, l1, l2);
        }
        c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
        break;
      }
    }
    const bool albedo = drawMode != kNormalMap && drawMode != kHeightMap && drawMode != kMaterialMap;
    if (albedo && m_wingNeedle && (k == 1 || k == n))
      PaintHole(x, y);
    else
      PaintSquare(x, y, c0, c1, c2);
    m_colourIterator->Move(3);
  }
  m_colourIterator->SetPosition(static_cast<unsigned>(std::max(0, p0)));
  if (drawMode == kNormalMap)
    m_frameCounter = static_cast<long long>(frame) + n > 1000000 ? 0 : frame + n;
}

void CDrawEmbDesign3D::Advance(const PointI& a, const PointI& b) {
  if (m_colourIterator) Advance(Distance(a, b));
}

void CDrawEmbDesign3D::Advance(double distance) {
  if (!m_colourIterator) return;
  // Wraps for absurd lengths only; the iterator wraps at its period anyway.
  const auto sections = static_cast<unsigned>(SectionsOfWidth(distance, m_material.renderSizeInt));
  m_colourIterator->Move(3u * sections);
}

void CDrawEmbDesign3D::DrawStitch3D(const PointI& a, const PointI& b,
                                    const SpecialDrawData* special) {
  if (a == b) return;
  PointI from = a, to = b;
  if (special != nullptr) {
    const PointI offset = special->offsets[std::clamp(special->currentThread, 0, 9)];
    from = a + offset;
    to = b + offset;
  }
  const double distance = Distance(from, to);
  if (renderer != nullptr && m_colourIterator) {
    if (drawMode == kShaded)
      DrawShaded(from, to, distance);
    else if (drawMode >= kAlbedo && drawMode <= kDisplayAlbedo)
      DrawTexture(from, to, special);
  }
  Advance(distance);
}

void CDrawEmbDesign3D::UpdateThreadUsed(PointI a, PointI b) { Advance(a, b); }

}  // namespace KyvSoftware::Zr4::Drawing
