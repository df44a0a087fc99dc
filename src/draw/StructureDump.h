#pragma once
// A short text of a node tree for people (logs): nesting, kinds, order, selection and,
// on request, names. Nothing reads it back.
#include <string>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// Root "{ ... }", groups "G<n> { ... }", cardinal paths "C<n>", KyvCurve paths "c<n>",
// KyvBezier paths "B<n>", numbered in walk order; "*" marks selected nodes and names
// follow between "|" when asked. Other kinds are left out. The one-line form has no
// newlines and no doubled spaces; the other puts each container on lines of its own.
// At most 100 containers are closed per node, so deeper nesting loses closing braces.
std::string DumpStructure(CNode& node, bool oneLine, bool withNames);

// Traces "Structure is", then both forms of the tree under root, without names; only
// "Structure is" and two empty lines without a root.
void TraceStructure(CNode* root);

}  // namespace KyvSoftware::RorodIdev
