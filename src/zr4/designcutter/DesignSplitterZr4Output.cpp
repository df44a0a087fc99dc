// The sewing order of each side's elements, the navigation between them and the output
// sub-designs.
#include <algorithm>

#include "zr4/designcutter/DesignSplitterZr4.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

// Needs the elements finished by the walk. A skipped side keeps the empty output that SplitDesign
// gave it, and side 1 has no stitches at all when the design never reaches it.
void CDesignSplitter::CreateOutputStitchList() {
  for (int side = 0; side < 2; ++side) {
    if (!m_want[side]) continue;
    if (side == 1 && m_sides[1].stitches.empty()) continue;
    if (m_optimize)
      CreateOptimizedStitchList(m_output[side], m_outputColours[side], *m_sides[side].elements,
                                m_sides[side].links);
    else
      CreateNoOptimizedStitchList(m_output[side], m_outputColours[side], *m_sides[side].elements);
  }
}

// Both bounds are inclusive, so an element from 4 to 6 appends three stitches and returns 3. Each
// stitch gets the colour of its element, which keeps the two output lists parallel.
int CDesignSplitter::StitchAnElement(std::vector<CEmbStitch>& output,
                                     std::vector<std::int32_t>& colours, Element& element) {
  int added = 0;
  for (std::int32_t i = element.first; i <= element.last; ++i, ++added) {
    output.push_back((*element.stitches)[static_cast<std::size_t>(i)]);
    colours.push_back(element.colour);
  }
  element.stitched = true;
  return added;
}

// Appends the same stitches from last down to first, for example 6, 5, 4. Whole stitches are
// copied, so type, visibility and payload travel with their position.
int CDesignSplitter::StitchAnElementReversed(std::vector<CEmbStitch>& output,
                                             std::vector<std::int32_t>& colours,
                                             Element& element) {
  int added = 0;
  for (std::int32_t i = element.last; i >= element.first; --i, ++added) {
    output.push_back((*element.stitches)[static_cast<std::size_t>(i)]);
    colours.push_back(element.colour);
  }
  element.stitched = true;
  return added;
}

std::int64_t CDesignSplitter::CyclicDistance(std::int32_t a, std::int32_t b) const {
  return DesignSplitting::CyclicDistance(m_arcPositions, a, b);
}

// Without an arc position at both ends there is no way along the line to follow, so a -1 on either
// one forces the hidden move to target.
void CDesignSplitter::Navigate(std::vector<CEmbStitch>& output, std::vector<std::int32_t>& colours,
                               std::int32_t from, std::int32_t to, const PointI& target) const {
  CBackContainer<std::vector<CEmbStitch>> container(output);
  MakeNavi().AddNavigationStitches(container, colours, from, to, target, from == -1 || to == -1);
}

namespace {

PointI FirstPosition(const CDesignSplitter::Element& e) {
  return (*e.stitches)[static_cast<std::size_t>(e.first)].position;
}
PointI LastPosition(const CDesignSplitter::Element& e) {
  return (*e.stitches)[static_cast<std::size_t>(e.last)].position;
}

}  // namespace

void CDesignSplitter::CreateNoOptimizedStitchList(std::vector<CEmbStitch>& output,
                                                  std::vector<std::int32_t>& colours,
                                                  VectorOfElements& elements) {
  output.clear();
  colours.clear();
  // The two flags are ignored here, so every element is sewn forwards whatever m_allowReverse
  // says.
  DesignSplitting::SewInPlainOrder(
      elements, [&](Element& e, bool, bool) { StitchAnElement(output, colours, e); },
      [&](std::int32_t from, std::int32_t to, const PointI& target) {
        Navigate(output, colours, from, to, target);
      },
      FirstPosition);
  // A part made of a single element keeps its own start and end; the given points only count from
  // two elements up.
  if (elements.size() > 1 && (m_startPoint != nullptr || m_endPoint != nullptr))
    AdjustStartAndEnd(output, colours, elements);
}

void CDesignSplitter::CreateOptimizedStitchList(std::vector<CEmbStitch>& output,
                                                std::vector<std::int32_t>& colours,
                                                VectorOfElements& elements,
                                                std::vector<OverlapElementPair>& links) {
  output.clear();
  colours.clear();
  // The ordering itself is done by the shared function, which calls back to sew an element in the
  // direction it chose and to bridge the gap to another one.
  DesignSplitting::SewInOptimizedOrder(
      elements, links, m_allowReverse, m_arcPositions,
      [&](Element& e, bool reversed, bool) {
        if (reversed)
          StitchAnElementReversed(output, colours, e);
        else
          StitchAnElement(output, colours, e);
      },
      [&](std::int32_t from, std::int32_t to, const PointI& target) {
        Navigate(output, colours, from, to, target);
      },
      FirstPosition, LastPosition);
  if (elements.size() > 1 && (m_startPoint != nullptr || m_endPoint != nullptr))
    AdjustStartAndEnd(output, colours, elements);
}

void CDesignSplitter::AdjustStartAndEnd(std::vector<CEmbStitch>& output,
                                        std::vector<std::int32_t>& colours,
                                        const VectorOfElements& elements) const {
  // The lists are edited in parallel below, so they must begin with equal lengths.
  if (elements.empty() || output.empty() || colours.size() != output.size()) return;
  const CDesignSplitterZr4Navi navi = MakeNavi();

  if (m_startPoint != nullptr) {
    const Element& e = elements[0];
    const PointI p = (*e.stitches)[static_cast<std::size_t>(e.first)].position;
    // When the start point equals the first position, a stays -1 and no lead-in is made. The
    // second lookup is only done when the first succeeded, and both must succeed.
    const std::int32_t a = p != *m_startPoint ? LocatePointOnCutLine(*m_startPoint) : -1;
    const std::int32_t b = a != -1 ? LocatePointOnCutLine(p) : -1;
    if (a != -1 && b != -1) {
      // A skirt visits at most every vertex once.
      std::vector<CEmbStitch> front;
      front.reserve(m_cutLine.size() + 2);
      std::vector<std::int32_t> frontColours;
      frontColours.reserve(m_cutLine.size() + 2);
      // The lead-in is built in a separate list. It needs this first stitch at the start point
      // because the navigation copies the last stitch of its container and does nothing for an
      // empty one.
      CEmbStitch start = output.front();
      start.position = *m_startPoint;
      start.type = EmbStitchType::Normal;
      front.push_back(start);
      frontColours.push_back(colours.front());
      CBackContainer<std::vector<CEmbStitch>> container(front);
      navi.AddNavigationStitches(container, frontColours, a, b, p, false);
      // With front as start, n1, n2 and output as change, x, the result is change, start, n1, n2,
      // x. Left where it was, the colour change would come after the lead-in stitches it should
      // precede.
      if (output.front().type == EmbStitchType::ColourChange) {
        // The colour change moves to the start point and stays first.
        CEmbStitch change = output.front();
        change.position = *m_startPoint;
        output.erase(output.begin());
        colours.erase(colours.begin());
        front.insert(front.begin(), std::move(change));
        frontColours.insert(frontColours.begin(), frontColours.front());
      }
      output.insert(output.begin(), std::make_move_iterator(front.begin()),
                    std::make_move_iterator(front.end()));
      colours.insert(colours.begin(), frontColours.begin(), frontColours.end());
    }
  }

  // The last stitch is read only now, after the lead-in, and the output cannot be empty at this
  // point. The lead-out is appended directly, and is left out when either end is too far from the
  // cut line to be located.
  if (m_endPoint != nullptr && output.back().position != *m_endPoint) {
    const std::int32_t a = LocatePointOnCutLine(output.back().position);
    const std::int32_t b = LocatePointOnCutLine(*m_endPoint);
    if (a != -1 && b != -1) {
      CBackContainer<std::vector<CEmbStitch>> container(output);
      navi.AddNavigationStitches(container, colours, a, b, *m_endPoint, false);
    }
  }
}

// Rebuilds a sub-design from the flat lists, opening a colour block wherever the colour index
// changes. The variable reference holds the position of the last colour or plain stitch and
// decides where stops, trims and appliques go and which stitches have no length.
std::unique_ptr<Zr4::CEmbSubDesign> CDesignSplitter::CreateOutputDesign(
    const Zr4::IEmbSubDesign& design, const std::vector<CEmbStitch>& output,
    const std::vector<std::int32_t>& colours) const {
  auto result = std::make_unique<Zr4::CEmbSubDesign>();
  const std::uint64_t threads = design.GetColourCount();
  PointI reference = output.empty() ? PointI{0, 0} : output.front().position;
  // No block is open before the first stitch, so the first stitch always opens one, also
  // for pieces sewn before the source's first colour change (colour -1).
  bool inBlock = false;
  std::int32_t previousColour = -1;
  for (std::size_t i = 0; i < output.size() && i < colours.size(); ++i) {
    const CEmbStitch& s = output[i];
    const std::int32_t k = colours[i];
    // These types neither open a colour block nor move reference. One that comes before any other
    // stitch lands on the position of the first output stitch, from which reference starts.
    if (s.type == EmbStitchType::Stop || s.type == EmbStitchType::Trim ||
        s.type == EmbStitchType::Applique) {
      // Where the needle is, not where the stitch was cut from.
      CEmbStitch moved = s;
      moved.position = reference;
      result->AddStitch(std::move(moved));
      continue;
    }
    // The stitch that opens a block is itself turned into the colour stitch at its position. For
    // colours 0, 0, 1 the first and third stitches become colour stitches and the second goes
    // through the plain branch below.
    if (!inBlock || k != previousColour) {
      inBlock = true;
      previousColour = k;
      if (threads > 0) {
        // An index outside the palette (-1 among them) takes the first thread.
        const bool inPalette = k >= 0 && static_cast<std::uint64_t>(k) < threads;
        result->AddColourStitch(design.GetColour(inPalette ? static_cast<std::uint64_t>(k) : 0),
                                s.position, false, true);
      } else if (s.type == EmbStitchType::Normal) {
        // Without threads there is nothing to change to: the stitch is sewn as it is.
        result->AddStitch(s);
      }
      // Moved even when nothing was added, as for a colour change in a design without threads.
      reference = s.position;
      continue;
    }
    // Within a block only plain stitches that move are kept, so a repeated colour change with the
    // same index and a stitch of zero length both disappear here.
    if (s.type == EmbStitchType::Normal && s.position != reference) {
      result->AddStitch(s);
      reference = s.position;
    }
  }
  // Only these two text types are carried over, each only if the source has it. A part without
  // stitches receives them too.
  for (const Zr4::EmbTextType type : {Zr4::EmbTextType::Notes, Zr4::EmbTextType::Settings}) {
    if (design.EnumerateTextTypes().count(type) != 0)
      result->SetDesignText(type, design.GetDesignText(type, std::wstring(L"\u2028")));
  }
  return result;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
