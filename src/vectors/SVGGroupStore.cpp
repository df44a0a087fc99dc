/*
 * Gathers the shapes of an SVG document as groups of records in drawing space and builds the
 * drawing's nodes from them. ReadDocument makes a first pass for style rules, ids and references
 * and a second that reads the elements, then runs ResolveUses, CutToViewports and GetNodeGroup, in
 * that order. While elements are read, open definitions note items for later copies, and a use
 * leaves an empty group that holds its place in the drawing order. Groups, shapes, styles, uses
 * and viewports refer to one another by index, so their vectors must keep their order until
 * ResolveUses has replaced the groups.
 */
#include "vectors/SVGGroupStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/Trace.h"
#include "vectors/SVGFillAndLine.h"
#include "vectors/SVGSegment.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Marks an absent index of any kind here: no use, no shape, no element, no group, no definition.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Items kept for definitions in all, and steps of making copies: a document of nested
// definitions and uses cannot take more.
constexpr std::size_t kMaxDefinitionItems = std::size_t{1} << 22;
constexpr const char* kTooManyCopies = "The drawing's copies of its parts are more than an import makes.";
constexpr const char* kTooManyPoints = "The drawing holds more points than an import takes.";
// Tokens and points read again to make copies of kept shapes, and steps of their styles.
constexpr std::size_t kMaxCopyWork = std::size_t{1} << 22;

// Works on a copy because the same record may be placed again, by several uses under different
// matrices.
template <class Record>
Record InDrawingSpace(const Record& record, const CMatrix3x3& matrix) {
  Record copy = record;
  copy.ApplyMatrixTransformOnPoints(matrix);
  return copy;
}

// Scales only the alpha byte and rounds half up: alpha 255 at opacity 0.5 gives 127.5, plus 0.5 is
// 128. An opacity of 1 or more returns the colour untouched.
Color Faded(Color colour, float opacity) {
  if (opacity >= 1) return colour;
  const float alpha = static_cast<float>(colour >> 24) * opacity;
  return static_cast<Color>(alpha + 0.5f) << 24 | (colour & 0x00FFFFFF);
}

bool IsPaintServer(const std::string& element) {
  return element == "linearGradient" || element == "radialGradient" || element == "pattern";
}

std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\n\r\f");
  // Text of white space alone ends here; substr would throw if it were given npos as its start.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\n\r\f") - first + 1);
}

// The end of the path that starts at first: the whole group when it is one compound path,
// else the record with those that join it.
template <class Record>
std::size_t PathEnd(const std::vector<Record>& records, std::size_t first, bool oneShape) {
  // The end lies at least one past first, even when the record at first itself joins a previous
  // one, so the loops that step from path to path always move on.
  std::size_t end = oneShape ? records.size() : first + 1;
  while (end < records.size() && records[end].joinsPrevious) ++end;
  return end;
}

// Keeps of a group's records (drawing space) the shapes that do not lie wholly outside one
// of the clips; those that cross an edge are to be cut to them, through join.
template <class Record, class Join>
void KeepInViewports(std::vector<Record>& records, bool oneShape, const std::vector<SVGViewportClip>& clips,
                     const Join& join) {
  std::vector<Record> kept;
  for (std::size_t first = 0; first < records.size();) {
    const std::size_t end = PathEnd(records, first, oneShape);
    // The identity stands for the records' transform, as records and clips both start from drawing
    // space here. The path is judged whole, so that its sub-paths stay or go together and its fill
    // keeps its holes.
    const ViewportPlacement placed =
        PlaceInViewports(std::span<const Record>(records.data() + first, end - first), CMatrix3x3(), clips);
    if (!placed.outsideOf) {
      for (std::size_t i = first; i < end; ++i) {
        // The entry goes on the path's records alike; CutToViewports later takes the first entry
        // it finds in a path as the one for the whole path.
        if (placed.crossing) records[i].viewports = join(records[i].viewports);
        kept.push_back(std::move(records[i]));
      }
    }
    first = end;
  }
  records = std::move(kept);
}

}  // namespace

// Decides whether a record, already in drawing space, is kept, and counts its points. False comes
// back only for a round cap dot out of range, which is passed over; another record out of range,
// or too many points, ends the import by an exception. Callers must leave out a record that gets
// false.
template <class Record>
bool CSVGReader::Admit(const Record& record) {
  const bool inRange = std::all_of(record.points.begin(), record.points.end(),
                                   [](const CommonTypes::PointF& p) { return InDrawingRange(p); });
  if (!inRange && record.roundCapDot) {
    // Named where it is drawn, or where a copy would draw it.
    if (!hiddenContext || KeptForCopies()) RecordSkipped(kRoundCapDotLeftOut);
    return false;
  }
  // Copies come through here too, so their points add to those of the shapes they were made from.
  // A dot left out above is not counted.
  m_points += record.points.size();
  if (m_points > kMaxSVGImportPoints) throw SVGReaderException{"CSVGReader", kTooManyPoints};
  // What the drawing's own reader would refuse never comes in through an import either.
  if (!inRange) throw SVGReaderException{"CSVGReader", "A point lies beyond the drawing's range after its transforms."};
  return true;
}

// Pushes to three parallel vectors at once. A group added to groups alone would shift the hidden
// flags and the uses of the groups after it.
void CSVGReader::AddGroup(CSubGroupData group) {
  groups.push_back(std::move(group));
  m_hidden.push_back(hiddenContext);
  m_useOfGroup.push_back(kNone);
}

// Finds the group for a record that continues the drawing. A visible record looks back past hidden
// groups: with a visible A followed by a hidden H it joins A. With A followed by a use it stops at
// the use and a new group is made. A hidden record looks at the last group only. The reference
// holds until the next group is added, since that may move the vector.
CSubGroupData& CSVGReader::GroupToJoin() {
  if (!hiddenContext) {
    for (std::size_t i = groups.size(); i > 0; --i) {
      if (m_hidden[i - 1]) continue;
      // Past a copy the group goes on in a new one, so that what follows is drawn over it.
      if (m_useOfGroup[i - 1] != kNone) break;
      return groups[i - 1];
    }
  }
  if (groups.empty() || m_hidden.back() != hiddenContext || m_useOfGroup.back() != kNone) AddGroup({});
  return groups.back();
}

// Tells whether an open definition takes what is being read now. For a definition at depth 3,
// hiding by an element at depth 2 stands outside it and does not matter, while 3 or deeper refuses
// the item. Hiding by a container at depth 3 is the definition's own and still passes; 4 refuses.
bool CSVGReader::TakesItems(const Definition& definition) const {
  if (!definition.usable) return false;
  // Hidden by the element or something inside it: its copies do not show it either. A
  // container's content is hidden only where it stands, so its own hiding does not count.
  const auto depth = static_cast<std::ptrdiff_t>(definition.depth);
  return hiddenByElement < depth && hiddenByContainer <= depth;
}

// A hidden shape may still show through a use, so what is passed over in it is worth naming if at
// least one open definition takes it.
bool CSVGReader::KeptForCopies() const {
  return std::any_of(m_openDefinitions.begin(), m_openDefinitions.end(),
                     [&](std::size_t d) { return TakesItems(m_definitions[d]); });
}

void CSVGReader::AddItem(const Item& item) {
  // Definitions nest, and an item inside two of them is noted in both, since either can be used by
  // itself. Deep nesting thus multiplies the items, which is why the limit counts notes over all
  // definitions together.
  for (std::size_t d : m_openDefinitions) {
    Definition& definition = m_definitions[d];
    if (!TakesItems(definition)) continue;
    if (++m_items > kMaxDefinitionItems) {
      // Only this definition is given up, and the import goes on. Its uses then draw nothing,
      // rather than a part of it.
      definition.usable = false;
      RecordSkipped("use: definitions past what an import keeps");
      continue;
    }
    definition.items.push_back(item);
  }
}

// Notes the record just pushed as an item of the open definitions, so it must be called right
// after the push, while that record is the last of the list. Without a pending shape each record
// becomes an item of its own. With one, the first record makes the item and the later ones only
// raise the shape's count, so a shape of three records is one item with records 3.
template <class Record>
void CSVGReader::Collect(const std::vector<Record>& list, std::size_t group) {
  if (m_openDefinitions.empty()) return;
  if (m_pendingShape == kNone) {
    AddItem({group, list.size() - 1, kNone});
  } else if (!m_pendingShapeAdded) {
    // A shape's records all join one group, one after the other.
    AddItem({group, list.size() - 1, kNone, m_pendingShape});
    m_pendingShapeAdded = true;
    m_shapes[m_pendingShape].records = 1;
  } else {
    ++m_shapes[m_pendingShape].records;
  }
}

// Pushes exactly one entry for each call, kNone where no style is kept, so that LeaveElement can
// pop one without knowing which case it was. Calls of the two must pair up.
void CSVGReader::EnterElement(const Style& own, float fade) {
  if (m_openDefinitions.empty()) {
    m_openElementStyles.push_back(kNone);
    return;
  }
  const bool full = m_elementStyles.size() >= kMaxDefinitionItems;
  if (!full) {
    // The parent may be kNone, when the enclosing element stands outside the definitions; the walk
    // up in StyleInCopy ends there.
    const std::size_t parent = m_openElementStyles.empty() ? kNone : m_openElementStyles.back();
    m_elementStyles.push_back({own, fade, parent});
  }
  const std::size_t element = full ? kNone : m_elementStyles.size() - 1;
  for (std::size_t d : m_openDefinitions) {
    Definition& definition = m_definitions[d];
    // A definition takes the first element entered after it was opened as its own, and later ones
    // leave it alone. OpenDefinition therefore has to come before EnterElement for the same
    // element.
    if (definition.element != kNone || !definition.usable) continue;
    if (full) {
      // Without its own element's style the copies could not inherit from the use, so the
      // definition is dropped as a whole.
      definition.usable = false;
      RecordSkipped("use: definitions past what an import keeps");
    }
    definition.element = element;
  }
  m_openElementStyles.push_back(element);
}

void CSVGReader::LeaveElement() {
  if (!m_openElementStyles.empty()) m_openElementStyles.pop_back();
}

// Keeps the shape's object along with its records, so that a copy can be drawn anew under another
// inherited style. The records are added after this, then EndShape closes it. When the shape
// cannot be kept, m_pendingShape stays kNone and Collect notes its records as plain items, which
// are copied with the colours they have.
void CSVGReader::BeginShape(const CObjSVG& shape, const std::vector<CMatrix3x3>& groupMatrices,
                            const CMatrix3x3& viewBox, float fade, bool compound, bool zeroLength) {
  m_pendingShape = kNone;
  if (m_openDefinitions.empty() || m_openElementStyles.empty() || m_openElementStyles.back() == kNone ||
      m_shapes.size() >= kMaxDefinitionItems)
    return;
  optional<SVGShapeObject> kept = KeepShapeObject(shape);
  if (!kept) return;
  // The style is stored beside the object as drawn, because CopyShape overwrites the object's own
  // style with each copy and compares the result with this one.
  m_shapes.push_back(
      {std::move(*kept), m_openElementStyles.back(), groupMatrices, viewBox, shape.style, fade, compound, 0, zeroLength});
  m_pendingShape = m_shapes.size() - 1;
  m_pendingShapeAdded = false;
}

// A shape that draws nothing where it stands may draw something in a copy that inherits another
// style or scale, so it is noted all the same. Its item names the position the next record would
// take, and a record count of 0 keeps anyone from reading there.
void CSVGReader::KeepShapeWithoutRecords() {
  if (m_openDefinitions.empty() || m_pendingShape == kNone || m_pendingShapeAdded) return;
  CSubGroupData& group = GroupToJoin();
  const std::size_t records = curveType == CurveType_CornerCurve ? group.cardinalPaths.size() : group.bezierPaths.size();
  AddItem({static_cast<std::size_t>(&group - groups.data()), records, kNone, m_pendingShape});
  m_pendingShapeAdded = true;
  m_shapes[m_pendingShape].records = 0;
}

// Only the last shape can be taken off, since items hold the indices of the others.
void CSVGReader::EndShape() {
  // A shape none of the definitions took is not kept.
  if (m_pendingShape != kNone && !m_pendingShapeAdded && m_pendingShape + 1 == m_shapes.size()) m_shapes.pop_back();
  m_pendingShape = kNone;
}

// A record left out still starts its group: the shape's other records join that one.
void CSVGReader::AddCardinalCurveToNewGroup(const CCardinalPathData& record, const CMatrix3x3& matrix) {
  CSubGroupData group;
  CCardinalPathData copy = InDrawingSpace(record, matrix);
  const bool admitted = Admit(copy);
  if (admitted) group.cardinalPaths.push_back(std::move(copy));
  AddGroup(std::move(group));
  // Collected after the group is stored, as the item needs the group's index and the list inside
  // groups, not the local one moved from.
  if (admitted) Collect(groups.back().cardinalPaths, groups.size() - 1);
}

void CSVGReader::AddKyvBezierCurveToNewGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix) {
  CSubGroupData group;
  CKyvBezierPathData copy = InDrawingSpace(record, matrix);
  const bool admitted = Admit(copy);
  if (admitted) group.bezierPaths.push_back(std::move(copy));
  AddGroup(std::move(group));
  if (admitted) Collect(groups.back().bezierPaths, groups.size() - 1);
}

void CSVGReader::AddCardinalCurveToLastGroup(const CCardinalPathData& record, const CMatrix3x3& matrix) {
  CCardinalPathData copy = InDrawingSpace(record, matrix);
  // Checked before a group is looked for, so that a record left out does not open a group.
  if (!Admit(copy)) return;
  CSubGroupData& group = GroupToJoin();
  group.cardinalPaths.push_back(std::move(copy));
  Collect(group.cardinalPaths, static_cast<std::size_t>(&group - groups.data()));
}

void CSVGReader::AddKyvBezierCurveToLastGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix) {
  CKyvBezierPathData copy = InDrawingSpace(record, matrix);
  if (!Admit(copy)) return;
  CSubGroupData& group = GroupToJoin();
  group.bezierPaths.push_back(std::move(copy));
  Collect(group.bezierPaths, static_cast<std::size_t>(&group - groups.data()));
}

void CSVGReader::AddEmptyGroup() { AddGroup({}); }

void CSVGReader::SetLastGroupID(const std::wstring& id) {
  if (!groups.empty()) groups.back().groupID = id;
}

// Keeps each type once, in the order first met.
void CSVGReader::RecordUnsupportedType(const std::string& type) {
  for (const std::string& known : unsupportedTypes)
    if (known == type) return;
  unsupportedTypes.push_back(type);
}

// Keeps each message once. Past kMaxSkippedValues a new one is neither stored nor traced, so a
// file full of different faults cannot grow the list or the trace without end.
void CSVGReader::RecordSkipped(const std::string& what) {
  for (const std::string& known : skippedValues)
    if (known == what) return;
  if (skippedValues.size() >= kMaxSkippedValues) return;
  skippedValues.push_back(what);
  Debugging::TraceAlways("SVG import: passed over %s", what.c_str(), 0, 0, 0);
}

// Starts to collect an element's content for copies and returns its index. It returns kNone
// without an id, for an id already taken, or when the first pass found no use of it. That kNone
// can be handed to SetDefinitionViewBox and CloseDefinition, where it does nothing.
std::size_t CSVGReader::OpenDefinition(const std::wstring& id, const CMatrix3x3& parentToDrawing, bool rendered,
                                       std::size_t depth) {
  if (id.empty() || m_definitionOfId.count(id) != 0) return kNone;
  // When the first pass could not be made, the references are unknown and each id is kept, in case
  // a use names it.
  if (m_referencesKnown && m_referenced.count(id) == 0) return kNone;
  Definition definition;
  definition.depth = depth;
  // A space that maps everything onto a line or a point has no copies worth drawing.
  const optional<CMatrix3x3> inverse = InverseOf(parentToDrawing);
  // An unusable definition is registered all the same: it keeps a later element of the same id
  // from taking its place, and its uses are passed by without a message that the id is missing.
  definition.usable = rendered && inverse.has_value();
  if (inverse) definition.fromDrawing = *inverse;
  m_definitionOfId[id] = m_definitions.size();
  m_definitions.push_back(std::move(definition));
  m_openDefinitions.push_back(m_definitions.size() - 1);
  return m_definitions.size() - 1;
}

void CSVGReader::SetDefinitionViewBox(std::size_t definition, const SVGViewBox& viewBox,
                                      const std::wstring& preserveAspectRatio) {
  if (definition >= m_definitions.size()) return;
  m_definitions[definition].viewBox = viewBox;
  m_definitions[definition].preserveAspectRatio = preserveAspectRatio;
}

// Only ends the collecting; the definition stays in m_definitions for its uses. The search runs
// from the back, as the innermost one is normally closed first.
void CSVGReader::CloseDefinition(std::size_t definition) {
  for (std::size_t i = m_openDefinitions.size(); i > 0; --i) {
    if (m_openDefinitions[i - 1] != definition) continue;
    m_openDefinitions.erase(m_openDefinitions.begin() + static_cast<std::ptrdiff_t>(i - 1));
    return;
  }
}

// Notes the use without looking up its id, which may belong to an element that comes later. The
// item is for definitions the use stands in; the empty group holds its place in the drawing order
// until ResolveUses puts the copies there.
void CSVGReader::AddUse(const std::wstring& id, const CMatrix3x3& useToDrawing, const CommonTypes::SizeF& size,
                        float opacity, const Style& style, const std::vector<SVGViewportClip>& clips) {
  const std::size_t element = m_openElementStyles.empty() ? kNone : m_openElementStyles.back();
  m_uses.push_back({id, useToDrawing, size, opacity, style, element, clips});
  AddItem({0, 0, m_uses.size() - 1});
  AddGroup({});
  m_useOfGroup.back() = m_uses.size() - 1;
}

// Sorts a paint value by what it points at. With known servers, url(#a) and url('#a') give
// PaintServer if a is one and NoPaintServer if not; url() also gives NoPaintServer and
// url(b.svg#a) gives NotInFile. A plain colour, or url(#a) red with its fallback, gives None.
// While the servers are unknown, a # reference counts as a PaintServer.
PaintReference CSVGReader::ReferenceOfPaint(const std::wstring& paint) const {
  const std::wstring text = Trimmed(paint);
  std::wstring function = text.substr(0, 4);
  for (wchar_t& c : function)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  if (function != L"url(") return PaintReference::None;
  const std::size_t close = text.find(L')');
  // A fallback colour stands in for a reference that does not serve.
  if (close == std::wstring::npos || !Trimmed(text.substr(close + 1)).empty()) return PaintReference::None;
  std::wstring target = Trimmed(text.substr(4, close - 4));
  if (target.size() >= 2 && (target.front() == L'"' || target.front() == L'\'') && target.back() == target.front())
    target = Trimmed(target.substr(1, target.size() - 2));
  if (target.empty()) return PaintReference::NoPaintServer;
  if (target.front() != L'#') return PaintReference::NotInFile;
  if (!m_paintServersKnown || m_paintServers.count(target.substr(1)) != 0) return PaintReference::PaintServer;
  return PaintReference::NoPaintServer;
}

// Applies the clips around a use to the copies from index first on; the copies before it belong to
// other items and are not touched. Clips and copies must both be in the space in which the copies
// now stand.
void CSVGReader::ClipCopies(std::vector<CSubGroupData>& copies, std::size_t first,
                            const std::vector<SVGViewportClip>& clips) {
  if (clips.empty()) return;
  // Records that shared a viewport entry share the joined one too, so clips are copied and counted
  // once for each old entry, not once for each path.
  std::map<std::size_t, std::size_t> joined;
  const auto join = [&](std::size_t entry) {
    const auto found = joined.find(entry);
    if (found != joined.end()) return found->second;
    return joined[entry] = JoinViewports(entry, clips);
  };
  for (std::size_t i = first; i < copies.size(); ++i) {
    CSubGroupData& group = copies[i];
    if (curveType == CurveType_CornerCurve)
      KeepInViewports(group.cardinalPaths, group.combineIntoOnePath, clips, join);
    else
      KeepInViewports(group.bezierPaths, group.combineIntoOnePath, clips, join);
  }
}

std::size_t CSVGReader::AddViewports(std::vector<SVGViewportClip> clips) {
  // Clips count as copy work, since nested uses can multiply them as they do shapes.
  CountCopyWork(clips.size());
  m_viewports.push_back(std::move(clips));
  return m_viewports.size() - 1;
}

// Makes a new entry and leaves the old one as it is, because other records may still point to it.
std::size_t CSVGReader::JoinViewports(std::size_t entry, const std::vector<SVGViewportClip>& more) {
  std::vector<SVGViewportClip> clips = more;
  if (entry != kNoViewports) clips.insert(clips.end(), m_viewports[entry].begin(), m_viewports[entry].end());
  return AddViewports(std::move(clips));
}

// Carries the clips of an entry along with a copy. Each new clip first takes a point back to where
// the original stood and then into the viewport: for a copy moved right by 100, a point at x 130
// is judged at 30. Clips of a depth less than the definition's belong to viewports around it and
// stay behind. Without an inverse, or when no clip is left, the copy gets no entry.
std::size_t CSVGReader::CopyViewports(std::size_t entry, const CMatrix3x3& copy, std::size_t depth) {
  if (entry == kNoViewports) return kNoViewports;
  const optional<CMatrix3x3> back = InverseOf(copy);
  if (!back) return kNoViewports;
  std::vector<SVGViewportClip> clips;
  for (const SVGViewportClip& clip : m_viewports[entry])
    if (clip.depth >= depth) clips.push_back({clip.toViewport * *back, clip.viewport, clip.depth});
  if (clips.empty()) return kNoViewports;
  return AddViewports(std::move(clips));
}

// Cuts the paths of visible groups to the viewports noted on them. It has to follow ResolveUses,
// which makes copies from the uncut records and reads their entries. Hidden groups are skipped, as
// they get no node.
void CSVGReader::CutToViewports() {
  const auto cut = [&](auto& records, bool& oneShape) {
    using Record = typename std::decay_t<decltype(records)>::value_type;
    if (std::none_of(records.begin(), records.end(), [](const Record& r) { return r.viewports != kNoViewports; }))
      return;
    // Made anew in one pass: a group may hold many paths.
    std::vector<Record> made;
    made.reserve(records.size());
    for (std::size_t first = 0; first < records.size();) {
      // oneShape is changed below only when the path spans the whole group, so that change never
      // affects the search for a later path.
      const std::size_t end = PathEnd(records, first, oneShape);
      std::size_t entry = kNoViewports;
      // Cutting needs one entry for the whole path; a first record without one does not settle it,
      // so the search goes on to the path's end.
      for (std::size_t i = first; i < end && entry == kNoViewports; ++i) entry = records[i].viewports;
      std::vector<Record> path(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(first)),
                               std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(end)));
      if (entry != kNoViewports) {
        const ViewportCut outcome = RorodIdev::CutToViewports(path, m_viewports[entry], viewportCutWork);
        if (outcome == ViewportCut::Uncut) RecordSkipped(kViewportClipDropped);
        // The fill's part and the line's are apart now; their joins keep each one path.
        if (outcome == ViewportCut::Cut && first == 0 && end == records.size()) oneShape = false;
        // The clips have been dealt with, whatever the outcome, and the records must not carry the
        // entry on.
        for (Record& record : path) record.viewports = kNoViewports;
      }
      made.insert(made.end(), std::make_move_iterator(path.begin()), std::make_move_iterator(path.end()));
      first = end;
    }
    records = std::move(made);
  };
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (m_hidden[i]) continue;
    CSubGroupData& group = groups[i];
    if (curveType == CurveType_CornerCurve)
      cut(group.cardinalPaths, group.combineIntoOnePath);
    else
      cut(group.bezierPaths, group.combineIntoOnePath);
  }
}

// One sum is shared by styles, tokens, points and clips. Going over it fails the whole import,
// unlike the limit in AddItem, which gives up a single definition.
void CSVGReader::CountCopyWork(std::size_t work) {
  m_copyWork += work;
  if (m_copyWork > kMaxCopyWork)
    throw SVGReaderException{"CSVGReader", kTooManyCopies};
}

// Computes the style an element has inside a copy. It walks up from the element to top, the
// definition's own element, then comes down again from the context of the use, letting each style
// inherit what it lacks. An element that is itself top gives a chain of one.
Style CSVGReader::StyleInCopy(std::size_t element, std::size_t top, const Style& context, float& fade) {
  std::vector<std::size_t> chain;
  for (std::size_t e = element; e != kNone; e = m_elementStyles[e].parent) {
    chain.push_back(e);
    if (e == top) break;
  }
  CountCopyWork(chain.size());
  Style computed = context;
  fade = 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Style own = m_elementStyles[*it].own;
    own.InheritFrom(computed);
    computed = std::move(own);
    // The element's own fade is left out, as its opacity is still in the style returned and the
    // caller's side applies it. With top at 0.5, a group in it at 0.5 and the shape at 0.8, fade
    // is 0.25.
    if (*it != element) fade *= m_elementStyles[*it].fade;
  }
  return computed;
}

// Places one kept shape for a copy in one of two ways. If style, fade and length come out as where
// the shape stands, its finished records are moved and faded; if not, the records are made again
// from the object. Either way they end in drawing space, with the given viewports, and pass Admit.
template <class Record>
void CSVGReader::CopyShape(SVGKeptShape& shape, const Style& style, const CMatrix3x3& copy, float fade, float alpha,
                           const std::vector<Record>& made, std::size_t first, std::vector<Record>& into,
                           bool& compound, std::size_t viewports) {
  std::vector<Record> records;
  bool again = false;
  std::visit(
      [&](auto& object) {
        // The object is shared by all copies of the shape, so the style of an earlier copy is
        // replaced here before anything reads it.
        object.style = style;
        object.ApplyDefaultStyleIfNotPresent();
        // A copy that scales what had no length where it stands judges it anew.
        again = !(object.style == shape.drawn && fade == shape.fade) ||
                (shape.zeroLength && !(copy[0] == 1 && copy[1] == 0 && copy[3] == 0 && copy[4] == 1));
        if (!again) return;
        using Shape = std::decay_t<decltype(object)>;
        std::size_t work = 1;
        if constexpr (std::is_same_v<Shape, PathObjSVG>)
          work += object.pathTokens.size();
        else if constexpr (std::is_same_v<Shape, PolylineObjSVG> || std::is_same_v<Shape, PolygonObjSVG>)
          work += object.points.size();
        // Counted before the records are made, so that a long path used many times stops the
        // import before the work is done.
        CountCopyWork(work);
        // Lengths are judged where the copy stands.
        object.spaceToDrawing = copy * shape.viewBox;
        // The matrices multiply in the order outermost first, so that the last group, the
        // innermost, is the first to act on a point.
        for (const CMatrix3x3& group : shape.groups) object.spaceToDrawing = object.spaceToDrawing * group;
        bool squareLeftOut = false;
        ShapeRecords(object, records, compound, nonZeroFills, squareLeftOut);
        if (nonZeroFills.tooComplex) RecordSkipped(kNonZeroTooComplex);
        if (squareLeftOut) RecordSkipped(kSquareCapDotLeftOut);
        if (object.style.Dashed() && std::any_of(records.begin(), records.end(), [](const Record& record) {
              return (record.lineColour >> 24) != 0;
            }))
          RecordSkipped(kDashesDrawnSolid);
      },
      shape.object);
  if (!again) {
    // Drawn as where it stands: its records as they were made.
    compound = shape.compound;
    for (std::size_t i = first; i < first + shape.records && i < made.size(); ++i) {
      Record placed = InDrawingSpace(made[i], copy);
      // The comparison above found the shape's fade unchanged and the finished records already
      // carry it, so only the alpha of the use is added.
      placed.lineColour = Faded(placed.lineColour, alpha);
      placed.fillColour = Faded(placed.fillColour, alpha);
      placed.viewports = viewports;
      if (Admit(placed)) into.push_back(std::move(placed));
    }
    return;
  }
  // The way of the shape's first reading: its groups, their fade, its view box, then the copy's.
  for (Record& record : records) {
    // Runs from the innermost group outwards, the same order as the product in spaceToDrawing;
    // another order would misplace shapes under groups that both rotate and move.
    for (auto it = shape.groups.rbegin(); it != shape.groups.rend(); ++it) record.ApplyMatrixTransformOnPoints(*it);
    Record placed = InDrawingSpace(InDrawingSpace(record, shape.viewBox), copy);
    placed.lineColour = Faded(Faded(placed.lineColour, fade), alpha);
    placed.fillColour = Faded(Faded(placed.fillColour, fade), alpha);
    placed.viewports = viewports;
    if (Admit(placed)) into.push_back(std::move(placed));
  }
}

// Appends to out the copies one use makes. outer carries the drawing to where an enclosing copy
// stands, alpha is the opacity gathered on the way, context the style to inherit. expanding holds
// the definitions being copied right now, outermost first; it is a path and not a list of those
// seen, so two uses side by side may copy the same definition.
void CSVGReader::Expand(std::size_t useIndex, const CMatrix3x3& outer, float alpha, const Style& context,
                        std::vector<CSubGroupData>& out, std::vector<std::size_t>& expanding) {
  const Use& use = m_uses[useIndex];
  const auto found = m_definitionOfId.find(use.id);
  if (found == m_definitionOfId.end()) {
    RecordSkipped("use of #" + Utf16ToUtf8(use.id) + ": no element has that id");
    return;
  }
  const Definition& definition = m_definitions[found->second];
  if (!definition.usable) return;
  for (std::size_t open : expanding) {
    if (open == found->second) {
      RecordSkipped("use of #" + Utf16ToUtf8(use.id) + ": it holds itself");
      return;
    }
  }
  if (expanding.size() >= kMaxUseDepth) {
    RecordSkipped("use of #" + Utf16ToUtf8(use.id) + ": copies nested too deep");
    return;
  }
  CMatrix3x3 fit;
  if (definition.viewBox) {
    const SVGViewBox& box = *definition.viewBox;
    if (!(box.width > 0 && box.height > 0)) return;
    // A size not given or not positive falls back to the box's own: a use of width 20 without
    // height, on a box of 10 by 10, is fitted into 20 by 10.
    const float width = use.size.width > 0 ? use.size.width : box.width;
    const float height = use.size.height > 0 ? use.size.height : box.height;
    fit = ViewBoxMatrix(box, width, height, definition.preserveAspectRatio);
  }
  // Read from the right: a record kept in drawing space goes back to the space around the
  // definition, is fitted to the view box, goes to where the use stands, then to where the outer
  // copy stands. With the definition's surroundings moved by 10 and the use by 50, a point kept at
  // x 15 goes to 5 and then to 55.
  const CMatrix3x3 copy = outer * use.toDrawing * fit * definition.fromDrawing;
  // The viewports inside the element cut its copy where the copy stands.
  std::map<std::size_t, std::size_t> copied;
  const auto viewportsOf = [&](std::size_t entry) {
    if (entry == kNoViewports) return kNoViewports;
    const auto known = copied.find(entry);
    if (known != copied.end()) return known->second;
    return copied[entry] = CopyViewports(entry, copy, definition.depth);
  };
  expanding.push_back(found->second);
  // A new group is begun whenever the source group changes, so the copy keeps the grouping of the
  // original.
  std::size_t lastGroup = kNone;
  for (const Item& item : definition.items) {
    // Counted before any copy was made (CountCopies); a guard, should the two part ways.
    if (++m_expansionSteps > kMaxSVGCopies) throw SVGReaderException{"CSVGReader", kTooManyCopies};
    if (item.use != kNone) {
      // A use inside the copy inherits along the copy, and fades with the groups on the way.
      const Use& inner = m_uses[item.use];
      // Marks where the inner use's copies begin in out, so that its clips leave alone what this
      // copy has drawn already.
      const std::size_t before = out.size();
      if (inner.element != kNone && definition.element != kNone) {
        float fade = 1;
        const Style style = StyleInCopy(inner.element, definition.element, context, fade);
        // StyleInCopy leaves out the inner use's own opacity, so it is multiplied in here. The
        // branch below has no chain to follow and takes the opacity and style noted when the use
        // was read.
        Expand(item.use, copy, alpha * fade * Style::ReadOpacity(style.opacity), style, out, expanding);
      } else {
        Expand(item.use, copy, alpha * inner.opacity, inner.style, out, expanding);
      }
      // The viewports around the inner use that the copy holds (the definition's own, or
      // inside it) clip its copy where the copy stands.
      if (const optional<CMatrix3x3> back = InverseOf(copy)) {
        std::vector<SVGViewportClip> clips;
        for (const SVGViewportClip& clip : inner.clips)
          if (clip.depth >= definition.depth) clips.push_back({clip.toViewport * *back, clip.viewport, clip.depth});
        ClipCopies(out, before, clips);
      }
      // What follows the inner use must be drawn over its copies, so it may not join the group
      // begun before them.
      lastGroup = kNone;
      continue;
    }
    CSubGroupData& source = groups[item.group];
    if (item.group != lastGroup) {
      out.emplace_back();
      lastGroup = item.group;
    }
    CSubGroupData& into = out.back();
    if (item.shape != kNone && definition.element != kNone) {
      SVGKeptShape& shape = m_shapes[item.shape];
      float fade = 1;
      const Style style = StyleInCopy(shape.element, definition.element, context, fade);
      bool compound = false;
      // A shape kept without records has no viewports of its own.
      const auto viewports = [&](const auto& list) {
        return shape.records > 0 && item.record < list.size() ? viewportsOf(list[item.record].viewports) : kNoViewports;
      };
      if (curveType == CurveType_CornerCurve)
        CopyShape(shape, style, copy, fade, alpha, source.cardinalPaths, item.record, into.cardinalPaths, compound,
                  viewports(source.cardinalPaths));
      else
        CopyShape(shape, style, copy, fade, alpha, source.bezierPaths, item.record, into.bezierPaths, compound,
                  viewports(source.bezierPaths));
      // Both have to agree: the shape as drawn in this copy may need separate paths for fill and
      // line even where the original made one.
      if (compound && source.combineIntoOnePath) into.combineIntoOnePath = true;
      continue;
    }
    // Without the definition's own element the style cannot be worked out, so the shape is left
    // out; CountCopies leaves out its points by the same test.
    if (item.shape != kNone) continue;
    if (source.combineIntoOnePath) into.combineIntoOnePath = true;
    // A record without a kept shape cannot be styled anew; it is only moved, faded and given its
    // viewports.
    const auto add = [&](auto& list, auto& target) {
      auto record = InDrawingSpace(list[item.record], copy);
      record.lineColour = Faded(record.lineColour, alpha);
      record.fillColour = Faded(record.fillColour, alpha);
      record.viewports = viewportsOf(record.viewports);
      if (Admit(record)) target.push_back(std::move(record));
    };
    if (curveType == CurveType_CornerCurve)
      add(source.cardinalPaths, into.cardinalPaths);
    else
      add(source.bezierPaths, into.bezierPaths);
  }
  expanding.pop_back();
}

// Walks the same way as Expand but only adds up items and points, so that too many are refused
// before memory is taken. If A uses B three times and B holds two shapes, A counts 3 uses and 3
// times 2 items, 9 in all. The result is the lowest place in expanding the count depended on,
// kFree if none, or -1 when the depth limit cut it short.
std::ptrdiff_t CSVGReader::CountCopies(std::size_t useIndex, std::vector<std::size_t>& expanding, CopyCount& total,
                                       std::vector<optional<CopyCount>>& known) const {
  constexpr std::ptrdiff_t kFree = PTRDIFF_MAX;
  const Use& use = m_uses[useIndex];
  const auto found = m_definitionOfId.find(use.id);
  if (found == m_definitionOfId.end()) return kFree;
  const std::size_t index = found->second;
  const Definition& definition = m_definitions[index];
  if (!definition.usable) return kFree;
  for (std::size_t k = 0; k < expanding.size(); ++k)
    if (expanding[k] == index) return static_cast<std::ptrdiff_t>(k);
  // Left out for its depth: what it holds counts differently at every depth.
  if (expanding.size() >= kMaxUseDepth) return -1;
  if (definition.viewBox && !(definition.viewBox->width > 0 && definition.viewBox->height > 0)) return kFree;
  // The copies' points count into the import's.
  const auto check = [&] {
    if (total.items > kMaxSVGCopies) throw SVGReaderException{"CSVGReader", kTooManyCopies};
    // The min keeps the unsigned difference from wrapping round to a huge allowance.
    if (total.points > kMaxSVGImportPoints - std::min(m_points, kMaxSVGImportPoints))
      throw SVGReaderException{"CSVGReader", kTooManyPoints};
  };
  // A definition counted once is added as a sum, so nesting that doubles at each level takes few
  // steps to count. The limits are still checked, as the total has grown.
  if (known[index]) {
    total.items += known[index]->items;
    total.points += known[index]->points;
    check();
    return kFree;
  }
  const CopyCount before = total;
  const auto place = static_cast<std::ptrdiff_t>(expanding.size());
  std::ptrdiff_t dependsOn = kFree;
  expanding.push_back(index);
  const auto pointsOf = [&](const auto& list, std::size_t first, std::size_t count) {
    std::size_t points = 0;
    for (std::size_t i = first; i < first + count && i < list.size(); ++i) points += list[i].points.size();
    return points;
  };
  for (const Item& item : definition.items) {
    ++total.items;
    if (item.use != kNone) {
      dependsOn = std::min(dependsOn, CountCopies(item.use, expanding, total, known));
    } else if (item.shape == kNone || definition.element != kNone) {
      const CSubGroupData& source = groups[item.group];
      const std::size_t count = item.shape == kNone ? 1 : m_shapes[item.shape].records;
      total.points += curveType == CurveType_CornerCurve ? pointsOf(source.cardinalPaths, item.record, count)
                                                         : pointsOf(source.bezierPaths, item.record, count);
    }
    check();
  }
  expanding.pop_back();
  // A definition on no cycle copies the same wherever it stands: nothing it reaches can be
  // on the way to it. One that reaches itself copies less where another on its cycle is
  // on the way, so it is counted each time.
  if (dependsOn > place) known[index] = CopyCount{total.items - before.items, total.points - before.points};
  // A cycle that closes at this definition or inside it does not concern the callers, so they see
  // kFree. A lower place, or -1, is passed up and keeps their counts from being stored too.
  return dependsOn >= place ? kFree : dependsOn;
}

// Replaces the place of each visible use with its copies. All uses are counted first against one
// total, then expanded, then put in order.
void CSVGReader::ResolveUses() {
  if (m_uses.empty()) return;
  {
    CopyCount total;
    std::vector<optional<CopyCount>> known(m_definitions.size());
    std::vector<std::size_t> expanding;
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (m_useOfGroup[i] != kNone && !m_hidden[i]) CountCopies(m_useOfGroup[i], expanding, total, known);
  }
  // Copies are gathered apart from groups because Expand keeps reading the source groups; adding
  // to groups meanwhile would move them and break the items' indices.
  std::vector<std::vector<CSubGroupData>> copies(groups.size());
  std::vector<std::size_t> expanding;
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (m_useOfGroup[i] != kNone && !m_hidden[i]) {
      const Use& use = m_uses[m_useOfGroup[i]];
      Expand(m_useOfGroup[i], CMatrix3x3(), use.opacity, use.style, copies[i], expanding);
      ClipCopies(copies[i], 0, use.clips);
    }
  std::vector<CSubGroupData> resolved;
  std::vector<bool> hidden;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (m_useOfGroup[i] == kNone) {
      resolved.push_back(std::move(groups[i]));
      hidden.push_back(m_hidden[i]);
      continue;
    }
    // Copies take the place their use held in the order. A use that made none, or a hidden one,
    // just disappears.
    for (CSubGroupData& copy : copies[i]) {
      resolved.push_back(std::move(copy));
      hidden.push_back(false);
    }
  }
  groups = std::move(resolved);
  m_hidden = std::move(hidden);
  m_useOfGroup.assign(groups.size(), kNone);
  // Items name groups by their old indices, which no longer fit the new list, so what was kept for
  // copies is cleared with the uses.
  m_uses.clear();
  m_definitions.clear();
  m_definitionOfId.clear();
  m_openDefinitions.clear();
  m_shapes.clear();
  m_elementStyles.clear();
}

std::unique_ptr<CNode> CSVGReader::GetNodeGroup(bool groupFlag, const std::wstring& name) const {
  std::unique_ptr<CGroupBase> node;
  if (groupFlag)
    node = std::make_unique<CGroup>();
  else
    node = std::make_unique<CRoot>();
  if (!name.empty()) node->SetName(name);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (m_hidden[i]) continue;
    const CSubGroupData& group = groups[i];
    // Each group holds a list for either curve type, and only the one for curveType is read; it
    // must be the type under which the records were added.
    std::unique_ptr<CNode> child =
        curveType != CurveType_CornerCurve ? group.MakeKyvBezierNodeChild() : group.MakeKyvCurveNodeChild();
    if (!child) continue;
    if (!group.groupID.empty()) child->SetName(group.groupID);
    node->ChildAdd(std::shared_ptr<CNode>(std::move(child)));
  }
  return node;
}

// Reads a whole document and returns its node, or null. After an exception, failure holds the
// message, and the groups read so far make no node. If the reader cannot rewind, the first pass is
// left out and the references and paint servers count as unknown.
std::unique_ptr<CNode> CSVGReader::ReadDocument(Xml::IXmlReader& reader, CurveType type, bool groupFlag) {
  curveType = type;
  try {
    // Style rules apply to the whole document, also to what stands before them.
    if (reader.Rewind()) {
      // The first element of each id is the one a reference finds.
      std::set<std::wstring> ids;
      Xml::XmlNodeType nodeType = Xml::XmlNodeType_None;
      while (reader.Read(&nodeType) == Xml::kXmlOk) {
        if (nodeType != Xml::XmlNodeType_Element) continue;
        const optional<Xml::ElementName> name = reader.GetElementName();
        if (!name) continue;
        const bool svg = IsSvgElement(*name);
        for (const Xml::Attribute& attribute : ReadAttributes(&reader)) {
          if (!attribute.value) continue;
          if (attribute.name.localName == "id" && attribute.name.prefix.empty()) {
            const std::wstring id = Utf8ToUtf16(*attribute.value);
            // The id is noted for elements of any kind before the test: if a path already has the
            // id, a later gradient of the same id is not the one a reference finds.
            if (ids.insert(id).second && svg && IsPaintServer(name->localName)) m_paintServers.insert(id);
          } else if (svg && name->localName == "use" && IsHref(attribute.name) && !attribute.value->empty() &&
                     attribute.value->front() == '#') {
            // Only what is used is kept for copies.
            m_referenced.insert(Utf8ToUtf16(attribute.value->substr(1)));
          }
        }
        reader.MoveToElement();
        if (svg && name->localName == "style") {
          if (const optional<std::string> text = reader.GetValue()) styleSheet.Add(Utf8ToUtf16(*text));
        }
      }
      // What the first pass found counts only if the reader really stands at the start again for
      // the second.
      styleSheetRead = reader.Rewind();
      m_referencesKnown = styleSheetRead;
      m_paintServersKnown = styleSheetRead;
    }
    std::wstring id;
    Xml::XmlNodeType nodeType = Xml::XmlNodeType_None;
    while (reader.Read(&nodeType) == Xml::kXmlOk) {
      if (nodeType == Xml::XmlNodeType_Element) {
        const optional<Xml::ElementName> name = reader.GetElementName();
        if (!name) return nullptr;
        if (name->localName != "svg" || !IsSvgElement(*name)) {
          // Elements around the svg element are kept open with their attributes until their end
          // tags, so that the outermost svg can be read with its ancestors known.
          openElements.push_back({name->localName, ReadAttributes(&reader)});
          reader.MoveToElement();
          continue;
        }
        SVGSegment segment(*this);
        const std::int32_t result = segment.ReadSVGElement(&reader);
        // With several svg elements read in turn, the id of the last one names the node.
        id = segment.idText;
        if (result != 0) {
          Debugging::TraceAlways0("SVG import: an element failed to read");
          return nullptr;
        }
      } else if (nodeType == Xml::XmlNodeType_EndElement) {
        if (!reader.GetElementName()) return nullptr;
        if (!openElements.empty()) openElements.pop_back();
      }
    }
    if (styleSheet.Exhausted()) RecordSkipped("style: rules past what an import matches");
    // Uses come first, as the copies bring viewport entries of their own that the cut then
    // handles; the nodes are built from the cut records.
    ResolveUses();
    CutToViewports();
    return GetNodeGroup(groupFlag, id);
  } catch (const Xml::XmlReaderException& e) {
    Debugging::TraceAlways("SVG import: %s (%d)", e.message.c_str(), e.code, 0, 0);
    failure = e.message;
  } catch (const SVGReaderException& e) {
    Debugging::TraceAlways("SVG import: %s: %s", e.place.c_str(), e.message.c_str(), 0, 0);
    failure = e.message;
  }
  return nullptr;
}

// Opens the file and reads it. Null means failure; when the file could not be opened, the reason
// is in failure if the XML reader gave one.
std::unique_ptr<CNode> CSVGReader::LoadData(const wchar_t* path, CurveType type, bool groupFlag) {
  curveType = type;
  std::unique_ptr<Xml::IXmlReader> reader;
  if (Xml::CreateXmlReaderOnFile(reader, path, &failure) != Xml::kXmlOk || reader == nullptr) {
    if (!failure.empty()) Debugging::TraceAlways("SVG import: %s", failure.c_str(), 0, 0, 0);
    return nullptr;
  }
  return ReadDocument(*reader, type, groupFlag);
}

}  // namespace KyvSoftware::RorodIdev
