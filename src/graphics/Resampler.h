#pragma once
// Separable resampling of one channel with a filter chosen by name. Source rows go in one
// at a time (put_line) and destination rows come out as soon as they can be computed
// (get_line); only the source rows still needed are held. Failures are reported through
// `status` only; check it after construction.
#include <cstdint>
#include <memory>
#include <vector>

namespace KyvSoftware::Graphics {

class Resampler {
 public:
  // What a tap outside the source reads.
  // Any other value acts as BoundaryClamp.
  enum Boundary_Op : int { BoundaryWrap = 0, BoundaryReflect = 1, BoundaryClamp = 2 };

  enum Status {
    StatusOk = 0,
    StatusOutOfMemory = 1,  // an allocation failed or a contributor list could not be made
    StatusBadFilterName = 2,
    StatusScanBufferFull = 3,
  };

  // Source indices are 16-bit, so no source side may exceed this.
  static constexpr int MaxSourceSize = 65535;
  static constexpr int MaxScanBufSize = 16384;

  struct Contributor {
    float weight;
    std::uint16_t pixel;
  };
  // The taps of one destination sample.
  struct Contrib_List {
    std::uint16_t n;
    Contributor* p;
  };

  // filterName null means "lanczos4". clistX / clistY: lists from get_clists of another
  // resampler of the same geometry (not freed here), or null to build them.
  Resampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
            Boundary_Op boundaryOp = BoundaryClamp, float sampleLow = 0.0f, float sampleHigh = 0.0f,
            const char* filterName = nullptr, Contrib_List* clistX = nullptr,
            Contrib_List* clistY = nullptr, float filterXScale = 1.0f, float filterYScale = 1.0f,
            float srcXOffset = 0.0f, float srcYOffset = 0.0f);
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;
  ~Resampler();

  // Offers the next source row of source-width samples; false on failure and after the
  // last row.
  bool put_line(const float* row);
  // The next destination row (valid until the next call), or null when it cannot be
  // computed yet or all rows were returned.
  const float* get_line();
  // Starts a new image of the same geometry.
  void restart();
  void get_clists(Contrib_List** x, Contrib_List** y);

  static int get_filter_num();
  // Null outside 0..15.
  static const char* get_filter_name(int index);
  // The source index a tap at j reads, for a source of n samples.
  static int reflect(int j, int n, Boundary_Op op);

  Status status = StatusOk;

 private:
  // Contributor lists of one axis: one list per destination sample, all in one pool.
  struct ContribLists {
    std::vector<Contrib_List> lists;
    std::vector<Contributor> pool;
  };
  struct ScanSlot {
    int row = -1;  // source row held here, -1 when free
    std::vector<float> samples;
  };
  using Kernel = float (*)(float);

  static std::unique_ptr<ContribLists> make_clist(int srcSize, int dstSize, Boundary_Op op, Kernel kernel,
                                                  float support, float filterScale, float srcOffset);
  void resample_x(float* dst, const float* src) const;
  void resample_y(float* dst);
  void scale_y_mov(float* tmp, const float* src, float weight, int width) const;
  void scale_y_add(float* tmp, const float* src, float weight, int width) const;
  void clamp(float* samples, int count) const;
  void Construct(const char* filterName, Contrib_List* clistX, Contrib_List* clistY, float filterXScale,
                 float filterYScale, float srcXOffset, float srcYOffset);
  void CountNeededRows();

  int m_intermediateX = 0;
  int m_srcX, m_srcY, m_dstX, m_dstY;
  Boundary_Op m_boundaryOp;
  std::vector<float> m_dstBuf;
  std::vector<float> m_tmpBuf;  // source-width row when x is delayed
  Contrib_List* m_clistX = nullptr;
  Contrib_List* m_clistY = nullptr;
  std::unique_ptr<ContribLists> m_ownClistX, m_ownClistY;
  bool m_delayXResample = false;
  std::vector<int> m_srcYCount;       // destination rows that still need each source row
  std::vector<unsigned char> m_srcYFlag;  // whether each source row is held
  std::vector<int> m_srcYSlot;        // slot holding each held source row
  std::vector<ScanSlot> m_scanBuf;
  int m_curSrcY = 0;
  int m_curDstY = 0;
  float m_lo, m_hi;
};

}  // namespace KyvSoftware::Graphics
