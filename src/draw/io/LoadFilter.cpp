#include "draw/io/LoadFilter.h"

#include <set>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/GroupBase.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/PathKindConversion.h"
#include "draw/Root.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Replacements in one group beyond this are left for another run.
constexpr unsigned kMaxReplacementsPerGroup = 1000000;

// Puts a corner-and-curve path made from the child in its place; false when none can be
// made or the child does not sit in a group.
bool ReplaceCardinal(CGroupBase& group, CNode::Kids::iterator at) {
  const auto* cardinal = dynamic_cast<const CCardinalPath*>(at->get());
  if (cardinal == nullptr) return false;
  std::unique_ptr<CKyvCurvePath> converted = MakeKyvCurveFromCardinalPath(*cardinal);
  if (!converted || dynamic_cast<CGroupBase*>(cardinal->GetParent()) == nullptr) return false;
  // In place through the iterator: a search by pointer for each of many paths would be
  // quadratic.
  converted->SetParent(&group);
  *at = std::move(converted);
  return true;
}

}  // namespace

void ConvertObjectsForMirelo(CRoot& root) {
  std::vector<CGroupBase*> groups;
  for (CNode& node : NodeRange(root)) {
    const std::string type = node.GetTypeName();
    if (type != "Group" && type != "Root") continue;
    if (auto* group = dynamic_cast<CGroupBase*>(&node)) groups.push_back(group);
  }

  std::set<const CNode*> finished;
  for (CGroupBase* group : groups) {
    unsigned replaced = 0;
    // A replacement leaves every earlier child handled, so the walk goes on after it.
    CNode::Kids& kids = group->GetKids();
    for (auto it = kids.begin(); it != kids.end() && replaced < kMaxReplacementsPerGroup; ++it) {
      const CNode* child = it->get();
      if (child == nullptr || finished.count(child) != 0) continue;
      if (child->GetTypeName() != "CardinalPath") continue;
      if (ReplaceCardinal(*group, it))
        ++replaced;
      else
        finished.insert(child);
    }
  }
}

void AdjustPathPropertiesForMirelo(CRoot& root) {
  for (CNode& node : NodeRange(root)) {
    if (auto* path = dynamic_cast<CPathBase*>(&node)) {
      AdjustFillForMirelo(*path);
      AdjustLineForMirelo(*path);
    }
  }
}

void AdjustFillForMirelo(CPathBase& path) {
  FillProperties& fill = path.GetFill();
  const FillType type = fill.m_type;
  fill.m_zoltFill.reset();
  fill.m_option = 0;
  if (type == FillGradient || type == FillZolt) fill.m_type = FillSolid;
}

void AdjustLineForMirelo(CPathBase& path) {
  LineProperties& line = path.GetLine();
  const std::int32_t type = line.m_type;
  line.m_join = 2;
  line.m_cap = 2;
  line.m_zoltLine.reset();
  if (type >= 1 && type <= 5) {
    line.m_type = static_cast<LineType>(0);
    line.m_visible = true;
  }
}

}  // namespace KyvSoftware::RorodIdev
