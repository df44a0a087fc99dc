/*
 * Keeps the state of one stitch generation: the stack of objects in work, bounded windows of the
 * newest stitches and colours, and the felting flag. An added stitch or thread goes both to the
 * buffer of the object on top of the stack and to the matching window, which callers can read back
 * or shorten. PushState copies this state and PopState puts it back, while object buffers keep
 * what was added in between. Pushing and popping objects also opens and closes timing records,
 * which are printed when the context is destroyed if timings are on.
 */
#include "designobjects/base/CreateStitchesContext.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "fundamentals/Trace.h"
#include "zr4/emb/ColourEffects.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::EmbStitchType;

namespace {

// Generation can emit millions of stitches: the window is bounded and drops its oldest
// stitches in batches, so that adding stays amortised constant time.
constexpr std::size_t kMaxRecentStitches = 1048576;
constexpr std::size_t kMaxRecentColours = 1048576;
constexpr std::size_t kEraseBatch = 4096;
// A reused object contributes this many of its newest stitches, whatever its size.
constexpr std::uint32_t kReusedObjectStitches = 256;

// Atomic because contexts read it without taking the mutex.
std::atomic<bool> g_showObjCreateTimings{false};
std::mutex g_timings_dump;  // serialises printing; also guards the filter
std::function<bool(const std::string&, double)> g_showObjCreateTimingsFilter =
    [](const std::string&, double) { return true; };

// Gives the dynamic type of the object, or the mangled name when demangling fails. The demangler
// allocates its result with malloc, hence free, which also accepts null.
std::string TypeName(const MyObject* object) {
  if (object == nullptr) return "?";
  const char* mangled = typeid(*object).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

// The caller owns the new block and releases it with Destroy.
void Make(CStitchManagerContext*& block) { block = new CStitchManagerContext{}; }

void Destroy(CStitchManagerContext* block) { delete block; }

void SetShowObjCreateTimings(bool show) { g_showObjCreateTimings = show; }

void SetObjCreateTimingsFilter(std::function<bool(const std::string&, double)> filter) {
  // An empty filter would throw from the destructor of every context that prints.
  if (!filter) filter = [](const std::string&, double) { return true; };
  // print holds this lock while it calls the filter, so a filter is not replaced in the middle of
  // a call. For the same reason a filter must not call this function itself.
  std::lock_guard<std::mutex> lock(g_timings_dump);
  g_showObjCreateTimingsFilter = std::move(filter);
}

// Open and completed timing records of one context, when timings are on.
class TimingsStack {
 public:
  struct Stuff {
    std::string text;  // type name while open, the formatted line when completed
    const MyObject* object = nullptr;
    std::int64_t start = 0;  // processor clock ticks; 0 when completed
    std::int32_t sequence = 0;
    double milliseconds = 0;  // 0 while open
  };

  // The sequence number is taken on entry because inner objects complete before outer ones; print
  // needs it to restore the order of entry.
  void push_context(const MyObject* object) {
    if (!g_showObjCreateTimings) return;
    m_open.push_back({TypeName(object), object, static_cast<std::int64_t>(std::clock()),
                      m_nextSequence++, 0});
  }

  void pop_context() {
    // The stack can be empty when timings were switched on after the matching push; there is then
    // no start time to measure from.
    if (!g_showObjCreateTimings || m_open.empty()) return;
    Stuff record = std::move(m_open.back());
    m_open.pop_back();
    const std::int64_t now = std::clock();
    // CLOCKS_PER_SEC is 1,000,000 on the platforms served.
    const double ms = static_cast<double>(now - record.start) * 1000 / 1000000;
    // Depth is counted after the record has left the stack: the outermost line gets no
    // indentation, one directly inside it three spaces.
    std::string indentation;
    for (std::size_t i = 0; i < m_open.size(); ++i) indentation += "   ";
    char line[256];
    // A long type name is cut so that the line fits in 255 characters and the NUL.
    std::snprintf(line, sizeof line, "%s%8.1fms %s", indentation.c_str(), ms,
                  record.text.c_str());
    m_completed.push_back({line, record.object, 0, record.sequence, ms});
  }

  // The lines in the order the objects were entered, one per object where the same
  // object follows itself.
  void print() {
    if (!g_showObjCreateTimings) return;
    std::vector<Stuff> records = m_completed;
    // The sort has to come first, since unique compares neighbours only and keeps the first of a
    // run. Objects entered as A, A, B, A give lines for A, B and A.
    std::stable_sort(records.begin(), records.end(),
                     [](const Stuff& a, const Stuff& b) { return a.sequence < b.sequence; });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const Stuff& a, const Stuff& b) { return a.object == b.object; }),
                  records.end());
    std::lock_guard<std::mutex> lock(g_timings_dump);
    for (const Stuff& record : records) {
      if (g_showObjCreateTimingsFilter(record.text, record.milliseconds)) {
        KyvSoftware::Debugging::TraceAlways("%s\n", record.text.c_str(), 0, 0, 0);
      }
    }
  }

 private:
  std::vector<Stuff> m_completed;
  std::deque<Stuff> m_open;
  std::int32_t m_nextSequence = 0;
};

// What PushState saves and PopState restores.
class CCreateStitchesContext_State {
 protected:
  struct CurrentObject {
    const MyObject* object;  // not owned; may be null
    std::int32_t count;      // stitches added while on top
  };

  // Part of the saved state, so PopState also returns to the timing records as they stood at the
  // matching PushState.
  TimingsStack m_timings;
  // Only the pointer is copied into a saved state, so changes made to the block itself survive
  // PopState.
  CStitchManagerContext* m_stitchManagerContext = nullptr;  // owned by the context
  std::vector<CurrentObject> m_objects;
  KyvSoftware::optional<int> m_feltingNeedleLength;
  double m_sx = 0;
  double m_sy = 0;
  // The window is the storage without its first m_dropped stitches.
  std::size_t m_dropped = 0;
  std::vector<CEmbStitch> m_recentStitches;
  std::deque<CEmbThread> m_recentColours;
  bool m_inFeltingBlock = false;
};

// Deriving from the state class lets PushState and PopState copy all of it in one assignment. A
// field that has to be restored belongs in that base; those declared in this class, such as the
// area connection, keep their current value.
class CCreateStitchesContext final : public ICreateStitchesContext,
                                     public CCreateStitchesContext_State {
 public:
  CCreateStitchesContext(double sx, double sy, KyvSoftware::optional<int> feltingNeedleLength)
      : m_block(std::make_unique<CStitchManagerContext>()) {
    m_stitchManagerContext = m_block.get();
    m_sx = sx;
    m_sy = sy;
    m_feltingNeedleLength = feltingNeedleLength;
    // Opens a record for the whole life of the context, shown as "?" because it has no object.
    m_timings.push_context(nullptr);
  }

  ~CCreateStitchesContext() override {
    // Closed before printing, because print lists completed records only.
    m_timings.pop_context();
    m_timings.print();
  }

  CStitchManagerContext* GetStitchManagerContext() override { return m_stitchManagerContext; }
  ECreateStitchesConnection GetAreaConnection() const override { return m_areaConnection; }
  void SetAreaConnection(ECreateStitchesConnection connection) override {
    m_areaConnection = connection;
  }
  double GetSx() const override { return m_sx; }
  double GetSy() const override { return m_sy; }
  void SetSx(double sx) override { m_sx = sx; }
  void SetSy(double sy) override { m_sy = sy; }
  const KyvSoftware::optional<int>& GetFeltingNeedleLength() const override {
    return m_feltingNeedleLength;
  }

  // Copies the newest stitches, oldest of them first, and returns how many. The buffer needs room
  // for the smaller of n and the window; that cap also keeps dropped stitches out of the copy.
  std::size_t GetRecentStitches(std::size_t n, CEmbStitch* out) const override {
    const std::size_t count = std::min(n, GetStitchesCount());
    std::copy(m_recentStitches.end() - static_cast<std::ptrdiff_t>(count), m_recentStitches.end(),
              out);
    return count;
  }

  std::size_t GetRecentColours(std::size_t n, CEmbThread* out) const override {
    const std::size_t count = std::min(n, m_recentColours.size());
    std::copy(m_recentColours.end() - static_cast<std::ptrdiff_t>(count), m_recentColours.end(),
              out);
    return count;
  }

  void PushCurrentObject(const MyObject* object) override {
    m_timings.push_context(object);
    m_objects.push_back({object, 0});
  }

  void PopCurrentObject() override {
    // An unmatched call stops a build with assertions and is ignored in one without.
    assert(!m_objects.empty() && "PopCurrentObject without a current object");
    if (m_objects.empty()) return;
    m_timings.pop_context();
    m_objects.pop_back();
  }

  std::int32_t StitchesInCurrentObject() const override {
    if (m_objects.empty() || m_objects.back().object == nullptr) return 0;
    return m_objects.back().count;
  }

  // Ignored when the stack is empty or a null object is on top. The count goes up for the top
  // object only, not for the objects below it.
  void Add(const CEmbStitch& stitch) override {
    if (m_objects.empty() || m_objects.back().object == nullptr) return;
    CurrentObject& top = m_objects.back();
    try {
      LockedStitchBuffer buffer = top.object->GetStitchBuffer();
      buffer->Add(stitch);
      m_recentStitches.push_back(stitch);
      TrimWindow(kMaxRecentStitches);
    } catch (...) {
      // Counted even so: the object's cache may already hold the stitch.
      ++top.count;
      throw;
    }
    ++top.count;
  }

  // The object's lock taken once for them all, the window trimmed once after them.
  void AddStitches(const CEmbStitch* stitches, std::size_t count) override {
    if (count == 0 || m_objects.empty() || m_objects.back().object == nullptr) return;
    CurrentObject& top = m_objects.back();
    // Taken outside the try block, so a failure to get the buffer passes straight on with nothing
    // counted and the window unchanged.
    LockedStitchBuffer buffer = top.object->GetStitchBuffer();
    try {
      buffer->ReserveMore(count);
      for (std::size_t i = 0; i < count; ++i) {
        // Counted before it is added: the object's cache may hold it even if a step fails.
        ++top.count;
        buffer->Add(stitches[i]);
        m_recentStitches.push_back(stitches[i]);
      }
    } catch (...) {
      // Stitches copied before the failure stay in the window, so its bound is restored before the
      // exception goes on.
      TrimWindow(kMaxRecentStitches);
      throw;
    }
    TrimWindow(kMaxRecentStitches);
  }

  void Add(const CEmbThread& thread) override {
    if (m_objects.empty() || m_objects.back().object == nullptr) return;
    {
      // The inner block releases the object's buffer before the colour window is changed.
      LockedStitchBuffer buffer = m_objects.back().object->GetStitchBuffer();
      buffer->Add(thread);
    }
    m_recentColours.push_back(thread);
    TrimColours();
  }

  // Makes the end of another object's stitches the recent past of this context. Nothing is written
  // to the buffer of the object on top of the stack, and its count does not change.
  void Add(const MyObject& object) override {
    SetFeltingNeedleState(object);
    LockedStitchBuffer buffer = object.GetStitchBuffer();
    // The call with null gives the size for the vector and the second call fills it. One buffer
    // lock spans both.
    std::vector<CEmbStitch> newest(buffer->GetStitches(nullptr, kReusedObjectStitches));
    buffer->GetStitches(newest.data(), static_cast<std::uint32_t>(newest.size()));
    // Only as many colours are requested as there are colour changes among the copied stitches;
    // with none, the colour window stays as it is.
    const auto colourChanges = static_cast<std::uint32_t>(
        std::count_if(newest.begin(), newest.end(), [](const CEmbStitch& s) {
          return s.type == EmbStitchType::ColourChange;
        }));
    m_recentStitches.insert(m_recentStitches.end(), std::make_move_iterator(newest.begin()),
                            std::make_move_iterator(newest.end()));
    // Uses the small limit, not the usual one. With 1,000 stitches in the window and 256 added,
    // 1,000 are dropped and just the reused object's remain; with 10 added, 246 earlier ones stay.
    TrimWindow(kReusedObjectStitches);
    if (colourChanges > 0) {
      std::vector<CEmbThread> threads(buffer->GetColours(nullptr, colourChanges));
      buffer->GetColours(threads.data(), static_cast<std::uint32_t>(threads.size()));
      m_recentColours.insert(m_recentColours.end(), threads.begin(), threads.end());
      TrimColours();
    }
  }

  // Objects of other kinds leave the flag alone. For a colour stitch it is cleared first, so a
  // failed cast or a thread without an effect ends the felting block.
  void SetFeltingNeedleState(const MyObject& object) override {
    if (object.ObjectName() != eColourStitch) return;
    m_inFeltingBlock = false;
    const auto* colour = dynamic_cast<const SColourStitch*>(&object);
    if (colour == nullptr) return;
    CEmbThread thread;
    colour->GetEmbThread(thread);
    m_inFeltingBlock = thread.colourEffect != nullptr &&
                       thread.colourEffect->Type() == KyvSoftware::Zr4::CE_FeltingNeedle::kType;
  }

  void SetIsInFeltingBlock(bool inBlock) override { m_inFeltingBlock = inBlock; }
  bool GetIsInFeltingBlock() const override { return m_inFeltingBlock; }

  void PushState() override {
    // The cast picks the state base out of the context. Both windows are copied in full, so the
    // cost grows with the stitches and colours stored.
    m_savedStates.push_back(static_cast<const CCreateStitchesContext_State&>(*this));
  }

  void PopState() override {
    assert(!m_savedStates.empty() && "PopState without a saved state");
    if (m_savedStates.empty()) return;
    static_cast<CCreateStitchesContext_State&>(*this) = std::move(m_savedStates.back());
    m_savedStates.pop_back();
  }

  const KyvSoftware::Graphics::CColourMap32bit* GetDib() const override { return nullptr; }

  // Trimming and popping each take away at most the current window, so m_dropped does not exceed
  // the storage size and the subtraction cannot wrap.
  std::size_t GetStitchesCount() const override { return m_recentStitches.size() - m_dropped; }
  std::size_t GetColoursCount() const override { return m_recentColours.size(); }

  // Cuts at the end of the storage, which leaves m_dropped valid because the dropped stitches
  // stand at the front.
  void PopRecentStitches(std::size_t n) override {
    const std::size_t count = std::min(n, GetStitchesCount());
    m_recentStitches.resize(m_recentStitches.size() - count);
  }

  void PopRecentColours(std::size_t n) override {
    const std::size_t count = std::min(n, m_recentColours.size());
    m_recentColours.resize(m_recentColours.size() - count);
  }

  // Assigned in place, so pointers held by callers and by saved states still lead to the same
  // block.
  void ResetStitchManagerContext() override { *m_stitchManagerContext = CStitchManagerContext{}; }

 private:
  // Shrinks the window to at most limit stitches; the dropped ones leave the storage
  // once more than a batch has gathered.
  void TrimWindow(std::size_t limit) {
    const std::size_t window = GetStitchesCount();
    if (window <= limit) return;
    // At the full limit each added stitch drops one: 4,095 of them only move this mark, and the
    // next erases 4,096 in one go. Between calls up to 4,095 dropped stitches may therefore remain
    // in the storage.
    m_dropped += window - limit;
    if (m_dropped >= kEraseBatch) {
      m_recentStitches.erase(m_recentStitches.begin(),
                             m_recentStitches.begin() + static_cast<std::ptrdiff_t>(m_dropped));
      m_dropped = 0;
    }
  }

  // The deque gives up its oldest colour cheaply at the front, so no batches are needed here.
  void TrimColours() {
    while (m_recentColours.size() > kMaxRecentColours) m_recentColours.pop_front();
  }

  // Held outside the state base because a unique_ptr cannot be copied, and PushState has to copy
  // that base.
  std::unique_ptr<CStitchManagerContext> m_block;  // shared by the saved states
  std::vector<CCreateStitchesContext_State> m_savedStates;
  ECreateStitchesConnection m_areaConnection = eConnectionNone;
};

std::unique_ptr<ICreateStitchesContext> ICreateStitchesContext::MakeDefault(
    double sx, double sy, KyvSoftware::optional<int> feltingNeedleLength) {
  return std::make_unique<CCreateStitchesContext>(sx, sy, feltingNeedleLength);
}

}  // namespace ShapeListObjects
