#include "document/selection/DryRunPass.h"

#include "document/selection/CopyPaste.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev {

namespace {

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
  if (state.depth++ == 0) state.current = ++state.last;
}

DryRunPass::~DryRunPass() {
  PassState& state = State();
  if (--state.depth == 0) state.current = 0;
}

std::uint64_t DryRunPass::Current() { return State().current; }

const CDocument::Selection_t::SelectionFacts* CDocument::Selection_t::PassFacts(CNode& root) {
  const std::uint64_t pass = DryRunPass::Current();
  if (pass == 0) return nullptr;
  if (m_factsPass == pass && m_factsRoot == &root) return &m_facts;

  SelectionFacts facts;
  // Each walk ends once its facts are settled.
  SelectedNodes::AnyTopMost(root, [&facts](CNode& node) {
    if (facts.topMost < 2) ++facts.topMost;
    facts.ungroupable = facts.ungroupable || SelectedNodes::IsUngroupable(node);
    facts.copyable = facts.copyable || CopiesAPath(node);
    return facts.topMost >= 2 && facts.ungroupable && facts.copyable;
  });
  for (const CNode& node : NodeRangeC(root)) {
    const bool selected = SelectedNodes::IsSelected(node);
    if (node.IsPathNode() && selected && facts.selectedPaths < 2) ++facts.selectedPaths;
    if (&node != &root) (selected ? facts.selectedBelowRoot : facts.unselectedBelowRoot) = true;
    if (facts.selectedPaths >= 2 && facts.selectedBelowRoot && facts.unselectedBelowRoot) break;
  }
  m_facts = facts;
  m_factsPass = pass;
  m_factsRoot = &root;
  return &m_facts;
}

}  // namespace KyvSoftware::RorodIdev
