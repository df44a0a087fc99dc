// The operations on the selected objects that are still to come: until each is built it
// changes nothing and answers that it could not run.
#include "document/selection/SelectionFacet.h"

namespace KyvSoftware::RorodIdev {

// Returns nothing, so a caller cannot tell from the call that the drawing stayed as it was.
void CDocument::Selection_t::ApplyTransform(const CMatrix3x3&, bool, void*, Localization::LocalizableString) {}

// These are overrides of virtual methods, so each needs a definition for the class to link, even
// one that only answers false. A dry run and a real run answer alike.
bool CDocument::Selection_t::ConvertToCardinalPath(EDryRun) { return false; }
bool CDocument::Selection_t::ConvertToKyvCurve(EDryRun) { return false; }
bool CDocument::Selection_t::ConvertToKyvBezier(EDryRun) { return false; }
bool CDocument::Selection_t::CombinePaths(EDryRun) { return false; }
bool CDocument::Selection_t::UncombinePaths(EDryRun) { return false; }

bool CDocument::Selection_t::Cut(EDryRun) { return false; }
// The tools are not touched either, so the active tool stays as it is.
bool CDocument::Selection_t::Duplicate(EDryRun, Tools::ITools*) { return false; }
bool CDocument::Selection_t::Delete(EDryRun) { return false; }
bool CDocument::Selection_t::Group(EDryRun) { return false; }
bool CDocument::Selection_t::Ungroup(EDryRun) { return false; }
bool CDocument::Selection_t::UngroupAll(EDryRun) { return false; }

// The answer is 0 whatever is selected and whatever limit is given, so it must not be read as an
// empty selection.
std::uint64_t CDocument::Selection_t::HowManyTopMostSelected(optional<unsigned long>) { return 0; }
// The order of the children stays as it is, no notice goes out and no undo step is recorded.
bool CDocument::Selection_t::MoveToBack(EDryRun) { return false; }
bool CDocument::Selection_t::MoveBackwards(EDryRun) { return false; }
bool CDocument::Selection_t::MoveForwards(EDryRun) { return false; }
bool CDocument::Selection_t::MoveToFront(EDryRun) { return false; }

// Answers without looking at the selection, so the count of selected objects makes no difference.
bool CDocument::Selection_t::CenterInCanvas(EDryRun) { return false; }
bool CDocument::Selection_t::AlignLeft(EDryRun) { return false; }
bool CDocument::Selection_t::AlignCenter(EDryRun) { return false; }
bool CDocument::Selection_t::AlignRight(EDryRun) { return false; }
bool CDocument::Selection_t::DistributeHorizontally(EDryRun) { return false; }
bool CDocument::Selection_t::AlignTop(EDryRun) { return false; }
bool CDocument::Selection_t::AlignMiddle(EDryRun) { return false; }
bool CDocument::Selection_t::AlignBottom(EDryRun) { return false; }
bool CDocument::Selection_t::DistributeVertically(EDryRun) { return false; }

}  // namespace KyvSoftware::RorodIdev
