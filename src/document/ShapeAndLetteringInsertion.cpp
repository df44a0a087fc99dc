/*
 * Puts ready-made shapes and lettering into the document. Both ways build a separate tree, name
 * it, give its paths the new-object fill and line, and hand it under a root of its own to
 * PasteFromRoot with the undo label.
 */
#include <string>
#include <utility>

#include "document/DrawObjectCreateSettings.h"
#include "document/EditingFacet.h"
#include "document/canvas/DrawShape.h"
#include "document/selection/CopyPaste.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/TextOutlines.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Every path under top (top included) takes the new-object fill and line, each only when
// the settings hold one.
void GiveNewObjectProperties(CNode& top, IDocument* document) {
  const DrawObjectCreateSettings settings = DrawObjectCreateSettingsForDocument(document);
  for (CNode& node : NodeRange(top)) {
    if (!node.IsPathNode()) continue;
    auto* path = dynamic_cast<CPathBase*>(&node);
    if (path == nullptr) continue;
    if (settings.fill) path->SetFill(*settings.fill);
    if (settings.line) path->SetLine(*settings.line);
  }
}

}  // namespace

bool CDocument::Editing_t::InsertShape(const DrawShape& shape, Tools::ITools* tools, std::string name) {
  if (!shape.root) return false;
  if (name.empty()) name = "Shape " + std::to_string(shape.id);

  // Works on a clone, so naming and colouring leave the caller's shape as it was.
  std::unique_ptr<CNode> copy = shape.root->Clone();
  // The type is checked before release(), so a clone that is not a root is still owned by copy and
  // freed on return.
  if (dynamic_cast<CRoot*>(copy.get()) == nullptr) return false;
  std::unique_ptr<CRoot> root(static_cast<CRoot*>(copy.release()));

  const std::wstring wideName = Utf8ToUtf16(name);
  for (CNode& node : NodeRange(*root)) node.SetName(wideName);
  GiveNewObjectProperties(*root, m_document);
  return PasteFromRoot(m_document, tools, std::move(root), {"undo.insert.shape", "Insert Shape"});
}

bool CDocument::Editing_t::InsertLettering(const TextParams& params, Tools::ITools* tools) {
  std::unique_ptr<CGroup> group = CreateTextGroupWithKyvBezierPath(params, true);
  if (!group) return false;

  std::wstring name = params.text;
  // The name is the text without white space: "a b" becomes "ab". Text of nothing but white space
  // leaves the group's name as it was made.
  for (const wchar_t removed : {L'\n', L'\r', L' ', L'\t'}) std::erase(name, removed);
  if (!name.empty()) group->SetName(std::move(name));

  GiveNewObjectProperties(*group, m_document);

  // The middle of the canvas; a group without paths has no box and stays.
  const CommonTypes::RectF box = GetBBoxRecurse(*group, true, CMatrix3x3());
  // The small negative limit lets through boxes of no width or height, such as that of a straight
  // line. A box at x 10 with width 40 moves by -30, which puts its middle at 0.
  if (box.width > -0.01f && box.height > -0.01f)
    ApplyMatrix(*group, CMatrix3x3::MakeTranslation(-(box.x + box.width * 0.5f), -(box.y + box.height * 0.5f)));

  // PasteFromRoot is given a root, so the group gets a new one around it.
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(std::unique_ptr<CNode>(std::move(group)));
  return PasteFromRoot(m_document, tools, std::move(root), {"undo.insert.lettering", "Insert Lettering"});
}

}  // namespace KyvSoftware::RorodIdev
