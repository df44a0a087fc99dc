/*
 * Reads and sets the fill and line of the selected paths and keeps the document's settings for new
 * paths in step with them. GetProperties folds the selection into one summary, which
 * ApplyUpdatesToUI turns into calls on the controls. The setters go through Change, which runs one
 * step over the selected paths and one over the settings for new paths, then announces the change.
 */
#include "document/FillLinePropertiesFacet.h"

#include <cmath>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/IUndoRedo.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeClassAnswers.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Properties = IFillLineProperties::Properties;
using State = Properties::State;

// An index past the table falls back to entry 0: with 16 entries, index 16 gives the same width as
// index 0.
float WidthForIndex(unsigned long index) {
  return Properties::s_widthsForIndices2[index < Properties::s_widthsForIndices2.size() ? index : 0];
}

void ReadValues(Properties& p, const LineProperties& line) {
  p.line = line.m_visible ? State::On : State::Off;
  p.widthIndex = Properties::IndexFromWidthT(Properties::s_widthsForIndices2, line.m_width);
  p.lineColor = line.m_colour;
}

void ReadValues(Properties& p, const FillProperties& fill) {
  p.fill = fill.m_type == FillSolid ? State::On : State::Off;
  p.fillColor = fill.m_colour;
}

// Anything the path disagrees on becomes Mixed or absent. A fill that is neither none nor
// solid disagrees with both states.
void Merge(Properties& p, const CPathBase& path) {
  const LineProperties& line = path.GetLine();
  // Mixed passes neither test, so it stays once reached, whatever later paths hold. In the same
  // way an absent index or colour is never filled in again.
  if ((p.line == State::Off && line.m_visible) || (p.line == State::On && !line.m_visible)) p.line = State::Mixed;
  // Widths are compared by their nearest table entry, so two paths with slightly different widths
  // still agree when they share an entry.
  if (p.widthIndex && *p.widthIndex != Properties::IndexFromWidthT(Properties::s_widthsForIndices2, line.m_width))
    p.widthIndex.reset();
  if (p.lineColor && *p.lineColor != line.m_colour) p.lineColor.reset();

  const FillProperties& fill = path.GetFill();
  if ((p.fill == State::Off && fill.m_type != FillNone) || (p.fill == State::On && fill.m_type != FillSolid))
    p.fill = State::Mixed;
  if (p.fillColor && *p.fillColor != fill.m_colour) p.fillColor.reset();
}

// Picks what a colour control shows: '?' for disagreement, 'x' for off, else the colour.
// Disagreement is tested first, so paths that are all off but differ in colour give '?'. symbol is
// left as it was when show becomes true, so it may be read only when show is false.
void ShowColour(State state, const optional<Color>& colour, char& symbol, bool& show) {
  show = false;
  if (state == State::Mixed || !colour)
    symbol = '?';
  else if (state == State::Off)
    symbol = 'x';
  else
    show = true;
}

}  // namespace

// Finds the nearest entry by a linear search. The strict comparison keeps the first of equally
// near entries: in a rising table that starts 1, 2, a width of 1.5 gives index 0. A NaN width
// makes every comparison false and also gives 0.
unsigned long IFillLineProperties::Properties::IndexFromWidthT(const std::array<float, 16>& table, float width) {
  unsigned long best = 0;
  float bestDistance = std::fabs(table[0] - width);
  for (unsigned long i = 1; i < table.size(); ++i) {
    const float distance = std::fabs(table[i] - width);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void IFillLineProperties::Properties::ApplyUpdatesToUI(UpdateHandler& handler) const {
  // A line that is off still shows its width while the index is known. The control is disabled
  // only when the line is off and the paths have no common width.
  if (line != State::Mixed && widthIndex)
    handler.SetLineWidthToIndex(static_cast<int>(*widthIndex));
  else if (line == State::Off)
    handler.SetLineWidthControlDisabled();
  else
    handler.SetLineWidthToShowMixed();

  char symbol = 0;
  bool show = false;
  ShowColour(line, lineColor, symbol, show);
  if (show) {
    const Color c = *lineColor;
    // The bytes are passed from the highest down: 0xFFA43CAC goes out as 255, 164, 60, 172.
    handler.SetLineColor(c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  } else {
    handler.SetLineColorToShowSymbolAndBlank(symbol);
  }
  ShowColour(fill, fillColor, symbol, show);
  if (show) {
    const Color c = *fillColor;
    handler.SetFillColor(c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  } else {
    handler.SetFillColorToShowSymbolAndBlank(symbol);
  }

  handler.CheckOrUncheckLineRemoveButton(line == State::Off);
  handler.CheckOrUncheckFillRemoveButton(fill == State::Off);
  // A swap needs a definite state on both sides, since SetLineAndFillColors treats Mixed as off.
  handler.EnableOrDisableSwapColorsButton(line != State::Mixed && fill != State::Mixed);
}

// Answers whether a selected path was met, not whether fn altered anything. Change relies on this
// answer to decide on the undo step.
bool CDocument::FillLineProperties_t::ForEachSelectedPath(const std::function<void(CPathBase&)>& fn) {
  CNode* root = m_document->RootNode()->GetAsNode();
  if (root == nullptr) return false;
  bool found = false;
  // The setters pass every path of the largest drawings: a walk that allocates nothing a node.
  FindInWalkOrder(*root, [&](CNode& node) {
    if (!node.IsPathNode() || (node.GetFlags() & kNodeSelected) == 0) return false;
    auto* path = dynamic_cast<CPathBase*>(&node);
    if (path == nullptr) return false;
    found = true;
    fn(*path);
    // True would end the search at this node; false lets the walk go on, so that fn reaches the
    // remaining selected paths.
    return false;
  });
  return found;
}

// More than a read: with a path selected, it also rewrites the document's settings for new paths.
// The argument is not used.
IFillLineProperties::Properties CDocument::FillLineProperties_t::GetProperties(const Properties&) {
  Properties p;
  const DrawObjectCreateSettings settings = DrawObjectCreateSettingsForDocument(m_document);
  // These values are the answer when nothing is selected; otherwise the first selected path
  // overwrites them.
  if (settings.line) ReadValues(p, *settings.line);
  if (settings.fill) ReadValues(p, *settings.fill);

  // Asked on every change the Design tab shows: the kept walk of the selection reads only
  // the children that held any and those written since.
  CNode* root = m_document->RootNode()->GetAsNode();
  bool found = false;
  if (root != nullptr) {
    for (CNode* node : SelectedPaths(*root)) {
      // A selection of thousands spends more on casts than on the rest: one a class.
      if (!ToldOncePerClass(*node, [](const CNode& n) { return dynamic_cast<const CPathBase*>(&n) != nullptr; }))
        continue;
      const auto* path = static_cast<const CPathBase*>(node);
      if (!found) {
        ReadValues(p, path->GetLine());
        ReadValues(p, path->GetFill());
        found = true;
      }
      // This runs on the first path too, right after its values were read. They agree with
      // themselves, except for a fill that is neither none nor solid: ReadValues took it as Off
      // and Merge makes it Mixed.
      Merge(p, *path);
    }
  }
  if (!found) return p;

  // What the selection agrees on becomes what the next object is drawn with.
  UpdateDrawObjectsSettings(
      *m_document,
      [&p](LineProperties& line) {
        if (p.line != State::Mixed && p.lineColor) line.m_colour = *p.lineColor;
        // The table's width is stored, not the path's exact one. Visibility is not carried over,
        // so selecting a path with a hidden line does not hide the line of the next object.
        if (p.line != State::Mixed && p.widthIndex) line.m_width = WidthForIndex(*p.widthIndex);
        return true;
      },
      [&p](FillProperties& fill) {
        if (p.fill != State::Mixed && p.fillColor) fill.m_colour = *p.fillColor;
        return true;
      });
  return p;
}

void CDocument::FillLineProperties_t::Change(const Localization::LocalizableString& name,
                                             const std::function<bool()>& selectionStep,
                                             const std::function<void()>& settingsStep) {
  // The store function is obtained before the paths change but called only once a selected path is
  // known to have been met, so an empty selection adds no undo step. The settings step and the
  // notice follow in either case.
  const std::function<void()> store = m_document->UndoRedo()->MakeBackdatedStorePreUndoFn(name, true);
  if (selectionStep()) store();
  settingsStep();
  g_ntfyObjectAppearanceDidChange(m_document, static_cast<IFillLineProperties*>(this));
}

void CDocument::FillLineProperties_t::SetLineOff() {
  Change({"undo.properties_set_line_off", "Set Line Off"}, [this] { return SetLine({}, {}); },
         [this] { SetDrawLineSettings({}, {}); });
}

void CDocument::FillLineProperties_t::SetLineWidth(unsigned long index) {
  Change({"undo.properties_set_line_width", "Set Line Width"}, [this, index] { return SetLine({}, index); },
         [this, index] { SetDrawLineSettings({}, index); });
}

void CDocument::FillLineProperties_t::SetLineColor(Color colour) {
  Change({"undo.properties_set_line_color", "Set Line Color"}, [this, colour] { return SetLine(colour, {}); },
         [this, colour] { SetDrawLineSettings(colour, {}); });
}

void CDocument::FillLineProperties_t::SetFillOff() {
  Change({"undo.properties_set_fill_off", "Set Fill Off"}, [this] { return SetFill({}); },
         [this] { SetDrawFillSettings({}); });
}

void CDocument::FillLineProperties_t::SetFillColor(Color colour) {
  Change({"undo.properties_set_fill_color", "Set Fill Color"}, [this, colour] { return SetFill(colour); },
         [this, colour] { SetDrawFillSettings(colour); });
}

void CDocument::FillLineProperties_t::SwapColors(State lineState, optional<Color> lineColour, State fillState,
                                                 optional<Color> fillColour) {
  // Capturing the parameters by reference works because Change runs both steps before it returns.
  Change(
      {"undo.properties_swap_colors", "Swap Colors"},
      [&] { return SetLineAndFillColors(lineState, lineColour, fillState, fillColour); },
      [&] { SetDrawLineAndFillSettings(lineState, lineColour, fillState, fillColour); });
}

// The arguments select the request: a colour also makes the line visible, a width alone changes
// just the width, and two empty values turn the line off.
bool CDocument::FillLineProperties_t::SetLine(optional<Color> colour, optional<unsigned long> widthIndex) {
  return ForEachSelectedPath([&](CPathBase& path) {
    LineProperties line = path.GetLine();
    if (colour) {
      line.m_colour = *colour;
      line.m_visible = true;
      if (widthIndex) line.m_width = WidthForIndex(*widthIndex);
    } else if (widthIndex) {
      // A hidden line stays hidden at its old width.
      if (line.m_visible) line.m_width = WidthForIndex(*widthIndex);
    } else {
      // Without its line the path would vanish unless it is filled.
      FillProperties fill = path.GetFill();
      fill.m_type = FillSolid;
      path.SetFill(fill);
      // Each SetLine and SetFill on a path here is followed by this call, also when one path gets
      // both. A new setter has to keep the pair together.
      CNode::IncrementChangeIDDeep(path, true);
      line.m_visible = false;
    }
    path.SetLine(line);
    CNode::IncrementChangeIDDeep(path, true);
  });
}

bool CDocument::FillLineProperties_t::SetFill(optional<Color> colour) {
  return ForEachSelectedPath([&](CPathBase& path) {
    FillProperties fill = path.GetFill();
    if (colour) {
      fill.m_type = FillSolid;
      fill.m_colour = *colour;
    } else {
      // Without its fill the path would vanish unless its line is drawn.
      LineProperties line = path.GetLine();
      line.m_visible = true;
      path.SetLine(line);
      CNode::IncrementChangeIDDeep(path, true);
      // Only the type changes. The colour stays in the fill and shows again when SetLine turns the
      // line off and makes the fill solid.
      fill.m_type = FillNone;
    }
    path.SetFill(fill);
    CNode::IncrementChangeIDDeep(path, true);
  });
}

// Nothing is exchanged in here: the line takes lineColour and the fill takes fillColour, so the
// caller passes values that are already swapped. An absent colour leaves the path's own.
bool CDocument::FillLineProperties_t::SetLineAndFillColors(State lineState, optional<Color> lineColour,
                                                           State fillState, optional<Color> fillColour) {
  return ForEachSelectedPath([&](CPathBase& path) {
    LineProperties line = path.GetLine();
    if (lineColour) line.m_colour = *lineColour;
    line.m_visible = lineState == State::On;
    path.SetLine(line);
    CNode::IncrementChangeIDDeep(path, true);
    FillProperties fill = path.GetFill();
    fill.m_type = fillState == State::On ? FillSolid : FillNone;
    if (fillColour) fill.m_colour = *fillColour;
    path.SetFill(fill);
    CNode::IncrementChangeIDDeep(path, true);
  });
}

void CDocument::FillLineProperties_t::SetDrawLineSettings(optional<Color> colour, optional<unsigned long> widthIndex) {
  UpdateDrawObjectsSettings(
      *m_document,
      [&](LineProperties& line) {
        if (colour) {
          line.m_colour = *colour;
          line.m_visible = true;
        } else if (!widthIndex) {
          // Answering false keeps the stored object, as the line is already off.
          if (!line.m_visible) return false;
          line.m_visible = false;
        }
        // Unlike SetLine on a path, a width given while the line is hidden is stored, and the line
        // stays hidden.
        if (widthIndex) line.m_width = WidthForIndex(*widthIndex);
        return true;
      },
      [&](FillProperties& fill) {
        // Only turning the line off makes the fill solid.
        if (colour || widthIndex) return false;
        if (fill.m_type == FillSolid) return false;
        fill.m_type = FillSolid;
        return true;
      });
}

void CDocument::FillLineProperties_t::SetDrawFillSettings(optional<Color> colour) {
  UpdateDrawObjectsSettings(
      *m_document,
      [&](LineProperties& line) {
        // Only turning the fill off makes the line visible.
        if (colour) return false;
        if (line.m_visible) return false;
        line.m_visible = true;
        return true;
      },
      [&](FillProperties& fill) {
        if (colour) {
          fill.m_colour = *colour;
          fill.m_type = FillSolid;
          return true;
        }
        if (fill.m_type == FillNone) return false;
        fill.m_type = FillNone;
        return true;
      });
}

void CDocument::FillLineProperties_t::SetDrawLineAndFillSettings(State lineState, optional<Color> lineColour,
                                                                 State fillState, optional<Color> fillColour) {
  UpdateDrawObjectsSettings(
      *m_document,
      [&](LineProperties& line) {
        // A line that is off and is to stay off is left whole, its colour included.
        // SetLineAndFillColors, by contrast, writes the colour to a path even then.
        if (lineState == State::Off && !line.m_visible) return false;
        if (lineColour) line.m_colour = *lineColour;
        line.m_visible = lineState == State::On;
        return true;
      },
      [&](FillProperties& fill) {
        if (fillState == State::Off && fill.m_type == FillNone) return false;
        if (fillColour) fill.m_colour = *fillColour;
        // Mixed also ends as FillNone, but it gets past the test above, so a given colour is still
        // stored with it.
        fill.m_type = fillState == State::On ? FillSolid : FillNone;
        return true;
      });
}

}  // namespace KyvSoftware::RorodIdev
