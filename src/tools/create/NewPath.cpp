/*
 * Gives a finished path the document's current creation settings and passes it to the editing
 * interface.
 */
#include "tools/create/NewPath.h"

#include <utility>
#include <vector>

#include "document/DrawObjectCreateSettings.h"
#include "document/IEditing.h"
#include "document/IMultiply.h"

namespace KyvSoftware::RorodIdev {

void AddNewPath(IDocument& document, const std::shared_ptr<CPathBase>& path, Localization::LocalizableString name,
                bool withRepeat) {
  const DrawObjectCreateSettings settings = DrawObjectCreateSettingsForDocument(&document);
  // Fill and line are optional: one that is missing leaves the path's own value untouched. All
  // attributes are set before the path is handed over.
  if (settings.fill) path->SetFill(*settings.fill);
  if (settings.line) path->SetLine(*settings.line);
  if (withRepeat) path->SetMultiply(document.Multiply()->GetMultiplyMode());
  document.Editing()->AddNewPathNodes({path}, std::move(name));
}

}  // namespace KyvSoftware::RorodIdev
