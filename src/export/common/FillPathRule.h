#pragma once
// Keeps open outlines from being exported as filled areas.
namespace KyvSoftware::RorodIdev {

class CNode;

// Every filled path of the subtree without a closed sub-path loses its fill and shows its
// line; all other settings stay.
void EnforceMireloFillPathRule(CNode& root);

}  // namespace KyvSoftware::RorodIdev
