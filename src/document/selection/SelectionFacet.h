#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/selection/ConversionVerdicts.h"
#include "document/selection/ISelection.h"
#include "document/selection/KeptChildFacts.h"

namespace KyvSoftware::RorodIdev {

// Made with no arguments; the document then hands it a pointer to itself, all the state
// it needs from the document's side.
class CDocument::Selection_t final : public ISelection {
 public:
  Selection_t() = default;
  void SetDocument(IDocument* document) { m_document = document; }
  IDocument* GetDocument() const { return m_document; }

  void ApplyTransform(const CMatrix3x3& matrix, bool storeUndo, void* sender,
                      Localization::LocalizableString undoName) override;
  bool SelectByPoint(CommonTypes::PointF point, ESelectMethodEx method, float tolerance, bool beneath) override;
  bool SelectByPolygon(const CommonTypes::PointF* points, unsigned long count, ESelectMethod method) override;
  bool SelectByPointForEditTools(CommonTypes::PointF point, float tolerance) override;
  bool SelectAll(Tools::ITools* tools, EDryRun run) override;
  bool SelectNone(Tools::ITools* tools, EDryRun run) override;
  bool SelectByPathIndices(const std::vector<unsigned>& indices) override;
  bool SelectByIndices(const std::vector<unsigned>& indices) override;
  bool SelectNodes(const std::vector<UUID>& uuids) override;
  bool SelectNode(const UUID& uuid) override;
  std::vector<unsigned long> GetSelectedPathIndices() const override;
  bool ConvertToCardinalPath(EDryRun run) override;
  bool ConvertToKyvCurve(EDryRun run) override;
  bool ConvertToKyvBezier(EDryRun run) override;
  bool CombinePaths(EDryRun run) override;
  bool UncombinePaths(EDryRun run) override;
  bool Copy(EDryRun run) override;
  bool Cut(EDryRun run) override;
  bool Duplicate(EDryRun run, Tools::ITools* tools) override;
  bool Delete(EDryRun run) override;
  bool Paste(EDryRun run, Tools::ITools* tools) override;
  bool Group(EDryRun run) override;
  bool Ungroup(EDryRun run) override;
  bool UngroupAll(EDryRun run) override;
  std::uint64_t HowManyTopMostSelected(optional<unsigned long> limit) override;
  bool MoveToBack(EDryRun run) override;
  bool MoveBackwards(EDryRun run) override;
  bool MoveForwards(EDryRun run) override;
  bool MoveToFront(EDryRun run) override;
  bool CenterInCanvas(EDryRun run) override;
  bool AlignLeft(EDryRun run) override;
  bool AlignCenter(EDryRun run) override;
  bool AlignRight(EDryRun run) override;
  bool DistributeHorizontally(EDryRun run) override;
  bool AlignTop(EDryRun run) override;
  bool AlignMiddle(EDryRun run) override;
  bool AlignBottom(EDryRun run) override;
  bool DistributeVertically(EDryRun run) override;

 private:
  // The drawing's root, null when the document has none.
  CNode* Root() const;
  // The selection notice, with this facet as sender.
  void AnnounceSelection();
  // The appearance notice, with this facet as sender.
  void AnnounceAppearance();
  // Captures the present state; calling the answer records it as one undo step under
  // name and tells the did-store hook.
  std::function<void()> BackdatedUndo(const Localization::LocalizableString& name);

  // Every selected path whose place on the page can take matrix gets it: before runs
  // first and after last, neither of them when no path can.
  void ApplyTransformImpl(std::function<void()> before, const CMatrix3x3& matrix, std::function<void()> after);
  // Replaces each selected path that qualifies by convert's new path, in its place. Where
  // surelyInRange answers true, the conversion is known to stay within the drawing range
  // without making it.
  bool ConvertSelected(EDryRun run, bool (*qualifies)(const CNode&),
                       std::unique_ptr<CNode> (*convert)(const CNode&), const Localization::LocalizableString& name,
                       bool (*surelyInRange)(const CNode&) = nullptr);
 public:
  // What most dry runs ask about the selection, found in one look at the tree.
  struct SelectionFacts {
    std::size_t topMost = 0;        // the top-most selected nodes, counted up to 2
    bool copyable = false;          // HasSelectionToCopy
    bool ungroupable = false;       // a top-most selected group, or object inside a group
    std::size_t selectedPaths = 0;  // counted up to 2
    bool unselectedBelowRoot = false;
    bool selectedBelowRoot = false;
  };
  // What a child of the root adds to the selection's facts (counts up to 2 apiece).
  struct ChildSelectionFacts {
    std::size_t nodes = 0;  // of the child's subtree
    std::uint8_t topMost = 0;
    std::uint8_t selectedPaths = 0;
    bool ungroupable = false;
    bool copyable = false;
    bool selected = false;  // some node of the subtree
    bool unselected = false;
  };
  struct SelectionTotals {
    std::size_t topMost = 0;
    std::size_t ungroupable = 0;
    std::size_t copyable = 0;
    std::size_t selectedPaths = 0;
    std::size_t selected = 0;
    std::size_t unselected = 0;
    void Add(const ChildSelectionFacts& facts) { Count(facts, 1); }
    void Remove(const ChildSelectionFacts& facts) { Count(facts, static_cast<std::size_t>(-1)); }
    void Count(const ChildSelectionFacts& facts, std::size_t sign) {
      topMost += sign * facts.topMost;
      ungroupable += sign * facts.ungroupable;
      copyable += sign * facts.copyable;
      selectedPaths += sign * facts.selectedPaths;
      selected += sign * facts.selected;
      unselected += sign * facts.unselected;
    }
  };
  // Of a child: some selected path it holds converts within the range, some beyond it.
  struct ChildConversionFacts {
    bool inRange = false;
    bool beyond = false;
  };
  struct ConversionTotals {
    std::size_t inRange = 0;
    std::size_t beyond = 0;
    void Add(const ChildConversionFacts& facts) {
      inRange += facts.inRange;
      beyond += facts.beyond;
    }
    void Remove(const ChildConversionFacts& facts) {
      inRange -= facts.inRange;
      beyond -= facts.beyond;
    }
  };

 private:
  // The facts of the open dry-run pass, found on the first call in it; null outside one.
  const SelectionFacts* PassFacts(CNode& root);
  using KeptSelectionFacts = KeptChildFacts<ChildSelectionFacts, SelectionTotals>;
  // The kept facts of root's children brought up to date, read again whole where needed.
  const KeptSelectionFacts& KeptFactsOf(const CNode& root);
  // ConvertSelected's answer without changing anything.
  bool WouldConvertSelected(CNode& root, bool (*qualifies)(const CNode&),
                            std::unique_ptr<CNode> (*convert)(const CNode&), bool (*surelyInRange)(const CNode&));
  // The frame of the stacking and alignment moves: with at least minimum top-most selected
  // nodes, change runs on them (in document order) under an undo snapshot; when it
  // answers true the selection and appearance notices follow and the step is recorded.
  bool ChangeTopMost(EDryRun run, std::size_t minimum, const Localization::LocalizableString& name,
                     const std::function<bool(CNode& root, const std::vector<CNode*>& topMost)>& change);
  // Removes the top-most selected nodes, then the groups left empty or with one child.
  bool DeleteImpl(EDryRun run, Localization::LocalizableString name);
  void* Sender() { return static_cast<ISelection*>(this); }

  IDocument* m_document = nullptr;
  ConversionVerdicts m_conversionVerdicts;
  KeptSelectionFacts m_kept;
  struct KeptConversion {
    std::unique_ptr<CNode> (*convert)(const CNode&) = nullptr;
    KeptChildFacts<ChildConversionFacts, ConversionTotals> kept;
    // Answers asked of the verdicts since they last forgot those not asked.
    std::size_t asked = 0;
  };
  KeptConversion m_keptConversions[3];
  // The root's matrix the kept facts were found under (a child's place on the page).
  CMatrix3x3 m_keptMatrix;
  // The pass and drawing root the facts were found for.
  std::uint64_t m_factsPass = 0;
  const CNode* m_factsRoot = nullptr;
  SelectionFacts m_facts;
};

}  // namespace KyvSoftware::RorodIdev
