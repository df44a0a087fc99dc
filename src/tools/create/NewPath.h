#pragma once
// How the creation tools hand a finished path to the drawing document.
#include <memory>

#include "document/IDocument.h"
#include "document/LocalizableString.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

// The path takes the document's fill and line for new objects (those it has) and, with
// withRepeat, the current repeat mode; then it is added and selected as one undo step.
void AddNewPath(IDocument& document, const std::shared_ptr<CPathBase>& path, Localization::LocalizableString name,
                bool withRepeat);

}  // namespace KyvSoftware::RorodIdev
