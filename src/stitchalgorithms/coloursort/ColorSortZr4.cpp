#include "stitchalgorithms/coloursort/ColorSortZr4.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::StitchAlgorithms {

using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

CColorSortZr4::CColorSortZr4() : m_overlap(this) {}

bool CColorSortZr4::ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress) {
  m_progress = progress;
  ReportProgress(10);
  if (BlocksLackThreads(design)) {
    ReportProgress(100);
    return true;
  }
  GetColourData(design);
  GetColourFrequencyData();
  if (static_cast<std::uint64_t>(m_distinctColourCount) == design.GetColourCount()) {
    ReportProgress(100);
    return true;
  }

  m_stitches.clear();
  m_stitches.reserve(static_cast<std::size_t>(design.GetStitchCount()));
  design.VisitStitches([this](const CEmbStitch& s, unsigned, unsigned) {
    m_stitches.push_back(s);
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  m_threads.clear();
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    m_threads.push_back(design.GetColour(i));

  ReportProgress(20);
  SplitColBlocks();

  const int n = m_blockColourCount;
  int first = 0, end = 0;
  FindProcessRange(first, end);
  m_overlap.SetOverlapCalculationCounters(end > first ? static_cast<std::uint64_t>(end - first)
                                                      : 0);
  m_lastPercent = -1;

  m_overlap.SetSize(static_cast<std::uint64_t>(n));
  PinSpecialNeedles();

  if (ToStop()) {
    m_progress->status = 1;
    return false;
  }
  ReportProgress(30);

  std::vector<int> order(static_cast<std::size_t>(n));
  GetOptimalColourOrdering(order);

  if (ToStop()) {
    m_progress->status = 1;
    return false;
  }
  ReportProgress(70);

  RecombineDesignBlocks(design, order, n, ProgressBlock{0.7, 0.3});
  ReportProgress(100);
  return true;
}

bool CColorSortZr4::BlocksLackThreads(const Zr4::IEmbSubDesign& design) const {
  std::uint64_t colourStitches = 0;
  bool firstIsColour = true, first = true;
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    if (first) firstIsColour = s.type == EmbStitchType::ColourChange;
    first = false;
    colourStitches += s.type == EmbStitchType::ColourChange;
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return !firstIsColour || colourStitches > design.GetColourCount();
}

void CColorSortZr4::GetColourMappingTable(const Zr4::IEmbSubDesign& design,
                                          std::vector<int>& table) const {
  const std::size_t count = static_cast<std::size_t>(design.GetColourCount());
  std::vector<Zr4::CEmbThread> threads;
  threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads.push_back(design.GetColour(i));
  table.resize(count);
  for (std::size_t j = 0; j < count; ++j) table[j] = static_cast<int>(j);
  for (std::size_t i = 0; i < count; ++i) {
    if (table[i] != static_cast<int>(i)) continue;
    for (std::size_t j = i + 1; j < count; ++j)
      if (table[j] == static_cast<int>(j) && Zr4::Equal_Simple(threads[i], threads[j], true))
        table[j] = static_cast<int>(i);
  }
}

void CColorSortZr4::GetColourData(const Zr4::IEmbSubDesign& design) {
  std::vector<int> table;
  GetColourMappingTable(design, table);
  m_blockColours.clear();
  m_blockColourCount = 0;
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    if (s.type == EmbStitchType::ColourChange) {
      const auto k = static_cast<std::size_t>(m_blockColourCount);
      // Checked beforehand: every colour stitch has its thread.
      m_blockColours.push_back(k < table.size() ? table[k] : static_cast<int>(k));
      ++m_blockColourCount;
    }
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
}

void CColorSortZr4::GetColourFrequencyData() {
  int max = 0;
  for (int c : m_blockColours) max = std::max(max, c);
  m_colourFrequency.assign(static_cast<std::size_t>(max) + 1, 0);
  for (int c : m_blockColours) ++m_colourFrequency[static_cast<std::size_t>(c)];
  m_distinctColours.clear();
  for (std::size_t c = 0; c < m_colourFrequency.size(); ++c)
    if (m_colourFrequency[c] > 0) m_distinctColours.push_back(static_cast<int>(c));
  m_distinctColourCount = static_cast<int>(m_distinctColours.size());
}

void CColorSortZr4::SplitColBlocks() {
  m_blocks.assign(static_cast<std::size_t>(m_blockColourCount), ColBlock{});
  if (m_stitches.empty() || m_stitches.front().type != EmbStitchType::ColourChange) return;
  ColBlock* current = nullptr;
  std::size_t next = 0;
  for (const CEmbStitch& s : m_stitches) {
    if (s.type == EmbStitchType::ColourChange) {
      if (next >= m_blocks.size()) break;
      current = &m_blocks[next++];
      *current = ColBlock{&s, 1, s.position.x, s.position.y, s.position.x, s.position.y, false};
    } else if (s.type == EmbStitchType::Applique) {
      current->applique = true;
      ++current->count;
    } else {
      ++current->count;
      if (s.position.x < current->minX)
        current->minX = s.position.x;
      else if (s.position.x > current->maxX)
        current->maxX = s.position.x;
      if (s.position.y < current->minY)
        current->minY = s.position.y;
      else if (s.position.y > current->maxY)
        current->maxY = s.position.y;
    }
  }
}

void CColorSortZr4::FindProcessRange(int& first, int& end) const {
  const int n = m_blockColourCount;
  const auto frequency = [this](int block) {
    return m_colourFrequency[static_cast<std::size_t>(
        m_blockColours[static_cast<std::size_t>(block)])];
  };
  first = 0;
  while (first < n && frequency(first) <= 1) ++first;
  end = n;
  while (end >= 2 && frequency(end - 1) < 2) --end;
}

void CColorSortZr4::PinSpecialNeedles() {
  const auto n = static_cast<std::uint64_t>(m_blockColourCount);
  // Threads beyond the blocks belong to none and pin nothing.
  for (std::uint64_t i = 0; i < n && i < m_threads.size(); ++i) {
    const Zr4::CEmbThread& thread = m_threads[static_cast<std::size_t>(i)];
    const Zr4::IColourEffect* effect = thread.colourEffect.get();
    const bool special = Zr4::HasThreadCutworkNeedle(thread, nullptr) ||
                         dynamic_cast<const Zr4::CE_TwinNeedle*>(effect) != nullptr ||
                         dynamic_cast<const Zr4::CE_WingNeedle*>(effect) != nullptr;
    if (!special) continue;
    for (std::uint64_t j = 0; j < n; ++j)
      if (j != i) m_overlap.SetNoSwapable(i, j);
  }
}

void CColorSortZr4::GetOptimalColourOrdering(std::vector<int>& order) {
  OrderList list;
  for (int i = 0; i < m_blockColourCount; ++i) list.push_back(i);
  std::vector<int> previous, current;
  GetIArrayFromIList(list, previous);
  current = previous;
  // Passes end when nothing moves; an order seen before would only come round again.
  std::set<std::vector<int>> seen{previous};
  for (;;) {
    if (m_progress != nullptr && ToStop()) break;
    ImproveOrder(list);
    GetIArrayFromIList(list, current);
    if (current == previous) break;
    if (!seen.insert(current).second) break;
    previous = current;
  }
  order.assign(current.begin(), current.end());
}

void CColorSortZr4::ImproveOrder(OrderList& list) {
  for (const int col : m_distinctColours) {
    Entry f = GetFirstCol(list, col);
    Entry last = GetLastCol(list, col);
    while (f != list.end() && f != last) {
      Entry L = NextColFromList(list, f);
      if (L != list.end()) {
        if (L == std::next(f)) {
          f = L;
          continue;
        }
        while (L != list.end()) {
          if (!CheckOverlapLeft(list, f, L)) {
            JoinLeftToRight(list, f, L);
            f = L;
            L = NextColFromList(list, L);
          } else if (!CheckOverlapRight(list, f, L)) {
            JoinRightToLeft(list, f, L);
            if (L == last) {
              last = GetLastCol(list, col);
              break;
            }
            L = NextColFromList(list, L);
          } else {
            L = NextColFromList(list, L);
          }
        }
      }
      Entry runEnd = f;
      ProceedToLastOfCurrentColourSequence(list, runEnd);
      f = NextColFromList(list, runEnd);
    }
  }
}

void CColorSortZr4::GetIArrayFromIList(const OrderList& list, std::vector<int>& array) const {
  array.assign(list.begin(), list.end());
}

void CColorSortZr4::RecombineDesignBlocks(Zr4::IEmbSubDesign& design, const std::vector<int>& order,
                                          int n, const ProgressBlock& progressBlock) {
  std::vector<CEmbStitch> stitches;
  stitches.reserve(m_stitches.size());
  std::vector<Zr4::CEmbThread> threads;
  int previousColour = -1;
  for (int e = 0; e < n; ++e) {
    AssignProgressPosition(&progressBlock, static_cast<double>(e) / n);
    const ColBlock& block = m_blocks[static_cast<std::size_t>(order[static_cast<std::size_t>(e)])];
    // Only its colour stitch: nothing is sewn in this thread.
    if (block.count < 2) continue;
    const CEmbStitch& cs = *block.first;
    const int colour = m_blockColours[static_cast<std::size_t>(order[static_cast<std::size_t>(e)])];
    bool trim = false;
    if (colour != previousColour) {
      threads.push_back(m_threads[static_cast<std::size_t>(colour)]);
      stitches.push_back(cs);
    } else if (Maths::DistanceBetween2Points(stitches.back().position, cs.position) > 4.0) {
      CEmbStitch t = cs;
      t.type = EmbStitchType::Trim;
      t.position = stitches.back().position;
      stitches.push_back(std::move(t));
      trim = true;
    }
    if (cs.position != stitches.back().position) {
      CEmbStitch s = cs;
      s.type = EmbStitchType::Normal;
      if (trim) s.visible = false;
      stitches.push_back(std::move(s));
    }
    for (int k = 1; k < block.count; ++k) stitches.push_back(block.first[k]);
    previousColour = colour;
  }
  design.ClearStitchesAndColours();
  design.InsertStitchesAt(stitches.data(), static_cast<unsigned>(stitches.size()), 0);
  design.SetColourCount(threads.size());
  for (std::size_t i = 0; i < threads.size(); ++i) design.SetColour(i, threads[i]);
}

double CColorSortZr4::AssignProgressPosition(const ProgressBlock* block, double fraction) {
  if (block == nullptr) return fraction;
  const int value = PercentOfProgress(*block, fraction);
  ReportProgress(value);
  return value;
}

void CColorSortZr4::ReportProgress(int percent) {
  if (m_progress == nullptr) return;
  const int value = std::min(percent, 100);
  if (value == m_lastPercent) return;
  m_progress->ReportPercent(value);
  m_lastPercent = value;
  if (percent > 99) m_progress->status = 2;
}

void CColorSortZr4::UpdateProgress(int phasePercent) {
  if (phasePercent == m_lastPercent) return;
  const int value =
      std::min(Maths::RoundHalfAwayFromZero((phasePercent / 100.0 * 0.4 + 0.3) * 100.0), 100);
  ReportProgress(value);
  m_lastPercent = phasePercent;
}

bool CColorSortZr4::ToStop() const { return m_progress != nullptr && m_progress->StopRequested(); }

CColorSortZr4::Entry CColorSortZr4::NextDiffColFromList(OrderList& list, Entry x) const {
  const int colour = ColourOf(x);
  for (++x; x != list.end(); ++x)
    if (ColourOf(x) != colour) return x;
  return list.end();
}

void CColorSortZr4::ProceedToLastOfCurrentColourSequence(OrderList& list, Entry& x) const {
  while (ProceedToNextBlockInSameColour(list, x)) {
  }
}

bool CColorSortZr4::ProceedToNextBlockInSameColour(OrderList& list, Entry& x) const {
  const Entry next = std::next(x);
  if (next == list.end() || ColourOf(next) != ColourOf(x)) return false;
  x = next;
  return true;
}

CColorSortZr4::Entry CColorSortZr4::NextColFromList(OrderList& list, Entry x) const {
  const int colour = ColourOf(x);
  const Entry next = std::next(x);
  if (next != list.end() && ColourOf(next) == colour) return next;
  for (Entry y = NextDiffColFromList(list, x); y != list.end(); ++y)
    if (ColourOf(y) == colour) return y;
  return list.end();
}

CColorSortZr4::Entry CColorSortZr4::GetFirstCol(OrderList& list, int col) const {
  for (Entry x = list.begin(); x != list.end(); ++x)
    if (ColourOf(x) == col) return x;
  return list.end();
}

CColorSortZr4::Entry CColorSortZr4::GetLastCol(OrderList& list, int col) const {
  for (auto x = list.rbegin(); x != list.rend(); ++x)
    if (m_blockColours[static_cast<std::size_t>(*x)] == col) return std::prev(x.base());
  return list.end();
}

bool CColorSortZr4::CheckOverlapLeft(OrderList& list, Entry f, Entry last) {
  const Entry r = NextDiffColFromList(list, f);
  for (Entry v = f; v != r; ++v)
    for (Entry u = r; u != last && u != list.end(); ++u)
      if (m_overlap.GetAt(static_cast<std::uint64_t>(*v), static_cast<std::uint64_t>(*u)))
        return true;
  return false;
}

bool CColorSortZr4::CheckOverlapRight(OrderList& list, Entry f, Entry last) {
  if (last == list.end()) return false;
  const Entry r = NextDiffColFromList(list, f);
  const Entry e = NextDiffColFromList(list, last);
  for (Entry w = last; w != e; ++w)
    for (Entry u = r; u != w && u != list.end(); ++u)
      if (m_overlap.GetAt(static_cast<std::uint64_t>(*w), static_cast<std::uint64_t>(*u)))
        return true;
  return false;
}

void CColorSortZr4::JoinLeftToRight(OrderList& list, Entry f, Entry last) {
  list.splice(last, list, f);
}

void CColorSortZr4::JoinRightToLeft(OrderList& list, Entry f, Entry& last) {
  list.splice(NextDiffColFromList(list, f), list, last);
}

bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress) {
  CColorSortZr4 worker;
  return worker.ColourSortDesign(design, progress);
}

}  // namespace KyvSoftware::StitchAlgorithms
