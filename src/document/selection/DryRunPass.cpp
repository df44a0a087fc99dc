/*
 * Numbers the dry-run passes of each thread and supplies the selection facts shared within one.
 * PassFacts answers from m_facts while the pass number and root still match, and otherwise works
 * the facts out anew. For an unselected root it sums facts kept per child of the root, which
 * KeptFactsOf refreshes or rebuilds; for a selected root it walks the whole tree. Outside a pass
 * it returns null, and the caller must find its own answer.
 */
#include "document/selection/DryRunPass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "document/selection/CopyPaste.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/NodeIterator.h"
#include "draw/SameSubtree.h"

namespace KyvSoftware::RorodIdev {

namespace {

// last only grows, so a number is not reused on the thread; current is 0 while no pass is open,
// and the first pass gets 1.
struct PassState {
  unsigned depth = 0;
  std::uint64_t current = 0;
  std::uint64_t last = 0;
};

PassState& State() {
  thread_local PassState state;
  return state;
}

}  // namespace

DryRunPass::DryRunPass() {
  PassState& state = State();
  // Only the outermost pass takes a number: with pass 1 open, a nested one still reads 1, and the
  // next outermost pass gets 2.
  if (state.depth++ == 0) state.current = ++state.last;
}

DryRunPass::~DryRunPass() {
  PassState& state = State();
  if (--state.depth == 0) state.current = 0;
}

std::uint64_t DryRunPass::Current() { return State().current; }

namespace {

using SelectionFacts = CDocument::Selection_t::SelectionFacts;
using ChildFacts = CDocument::Selection_t::ChildSelectionFacts;

// The facts of the whole drawing in one look at every node.
SelectionFacts WholeWalkFacts(CNode& root) {
  SelectionFacts facts;
  // Each walk ends once its facts are settled.
  SelectedNodes::AnyTopMost(root, [&facts](CNode& node) {
    // Counting stops at 2, enough to tell none, one and several apart, and lets the walk end
    // early.
    if (facts.topMost < 2) ++facts.topMost;
    facts.ungroupable = facts.ungroupable || SelectedNodes::IsUngroupable(node);
    facts.copyable = facts.copyable || CopiesAPath(node);
    return facts.topMost >= 2 && facts.ungroupable && facts.copyable;
  });
  for (const CNode& node : NodeRangeC(root)) {
    const bool selected = SelectedNodes::IsSelected(node);
    if (node.IsPathNode() && selected && facts.selectedPaths < 2) ++facts.selectedPaths;
    // The root counts for neither flag, though a selected root that is a path would count in
    // selectedPaths.
    if (&node != &root) (selected ? facts.selectedBelowRoot : facts.unselectedBelowRoot) = true;
    if (facts.selectedPaths >= 2 && facts.selectedBelowRoot && facts.unselectedBelowRoot) break;
  }
  return facts;
}

// Must judge a top-most node as WholeWalkFacts does, or the comparison in PassFacts aborts when
// generation checks are on.
void MeetTopMost(const CNode& node, ChildFacts& facts) {
  if (facts.topMost < 2) ++facts.topMost;
  facts.ungroupable = facts.ungroupable || SelectedNodes::IsUngroupable(node);
  facts.copyable = facts.copyable || CopiesAPath(node);
}

void MeetNode(const CNode& node, bool selected, ChildFacts& facts) {
  ++facts.nodes;
  if (node.IsPathNode() && selected && facts.selectedPaths < 2) ++facts.selectedPaths;
  (selected ? facts.selected : facts.unselected) = true;
}

// A child's part of the facts, its parent not selected.
bool ChildFactsOf(const CNode& child, ChildFacts& facts) {
  facts = {};
  const bool selected = SelectedNodes::IsSelected(child);
  MeetNode(child, selected, facts);
  if (selected) MeetTopMost(child, facts);
  if (child.GetKids().empty()) return true;
  // Each node with whether an ancestor below the root is selected.
  thread_local std::vector<std::pair<const CNode*, bool>> pending;
  // The buffer keeps its capacity from one child to the next; only its contents are dropped.
  pending.clear();
  const auto push = [](const CNode& node, bool under) {
    const CNode::Kids& kids = node.GetKids();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it) pending.emplace_back(it->get(), under);
  };
  push(child, selected);
  while (!pending.empty()) {
    const auto [node, under] = pending.back();
    pending.pop_back();
    const bool on = SelectedNodes::IsSelected(*node);
    MeetNode(*node, on, facts);
    // For a selected group holding two selected paths, topMost stays 1 while selectedPaths reaches
    // 2. The flag passes down through unselected nodes too, so a selected node deeper in that
    // group is not top-most either.
    if (on && !under) MeetTopMost(*node, facts);
    push(*node, under || on);
  }
  return true;
}

// Comparing bits can call equal values different, such as 0 and -0, which costs a rebuild but
// never keeps outdated facts.
bool SameBits(const CMatrix3x3& a, const CMatrix3x3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameFacts(const SelectionFacts& a, const SelectionFacts& b) {
  return a.topMost == b.topMost && a.copyable == b.copyable && a.ungroupable == b.ungroupable &&
         a.selectedPaths == b.selectedPaths && a.unselectedBelowRoot == b.unselectedBelowRoot &&
         a.selectedBelowRoot == b.selectedBelowRoot;
}

}  // namespace

const CDocument::Selection_t::KeptSelectionFacts& CDocument::Selection_t::KeptFactsOf(const CNode& root) {
  const CMatrix3x3& matrix = root.GetMatrix();
  // The root's matrix takes part in its children's place on the page, which CopiesAPath tests for
  // being finite, so a changed matrix skips the refresh and has every child read again.
  if (SameBits(matrix, m_keptMatrix) && m_kept.Refresh(root, false, ChildFactsOf)) return m_kept;
  m_kept.Rebuild(root, ChildFactsOf);
  m_keptMatrix = matrix;
  return m_kept;
}

const CDocument::Selection_t::SelectionFacts* CDocument::Selection_t::PassFacts(CNode& root) {
  const std::uint64_t pass = DryRunPass::Current();
  if (pass == 0) return nullptr;
  if (m_factsPass == pass && m_factsRoot == &root) return &m_facts;

  SelectionFacts facts;
  if (SelectedNodes::IsSelected(root)) {
    // Then the root is the one top-most node.
    facts = WholeWalkFacts(root);
  } else {
    const SelectionTotals& totals = KeptFactsOf(root).GetTotals();
    // The sum over children can pass 2, as with three children of one selected path each, so it is
    // capped to agree with WholeWalkFacts.
    facts.topMost = std::min<std::size_t>(totals.topMost, 2);
    facts.ungroupable = totals.ungroupable != 0;
    facts.copyable = totals.copyable != 0;
    facts.selectedPaths = std::min<std::size_t>(totals.selectedPaths, 2);
    facts.selectedBelowRoot = totals.selected != 0;
    facts.unselectedBelowRoot = totals.unselected != 0;
    if (GenerationChecksOn() && !SameFacts(facts, WholeWalkFacts(root))) {
      std::fprintf(stderr, "the selection's kept facts differ from those of the whole drawing\n");
      std::abort();
    }
  }
  // The returned pointer is to this one slot, which a later call for another pass or root
  // overwrites.
  m_facts = facts;
  m_factsPass = pass;
  m_factsRoot = &root;
  return &m_facts;
}

}  // namespace KyvSoftware::RorodIdev
