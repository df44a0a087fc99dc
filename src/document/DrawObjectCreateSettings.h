#pragma once
// The fill and line that newly drawn or inserted paths take: the values last chosen in
// the fill and line controls. Each document may have its own; a document without them
// uses the application's. Safe to call from any thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "draw/FillProperties.h"
#include "draw/LineProperties.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

struct DrawObjectCreateSettings {
  // Never changed once stored: a change stores new objects, so a record already read
  // keeps showing the values it was read with. Empty means no settings of that kind.
  std::shared_ptr<const FillProperties> fill;
  std::shared_ptr<const LineProperties> line;
  // Set by the readers: 1 the document's own record, 2 the application's. Writers ignore it.
  std::int32_t source = 0;
};

// The document's own record, else the application's.
DrawObjectCreateSettings DrawObjectCreateSettingsForDocument(IDocument* document);
DrawObjectCreateSettings DrawObjectCreateSettingsForApplication();
// Gives the document a record of its own (fill and line of settings).
void SetDrawObjectCreateSettingsForDocument(IDocument* document, DrawObjectCreateSettings settings);
// Drops the document's own record, if any.
void ClearDrawObjectCreateSettingsForDocument(IDocument* document);
void SetDrawObjectCreateSettingsForApplication(DrawObjectCreateSettings settings);

// Edits copies of the document's line and fill (those present) through the functions,
// each answering whether it changed what it was given, and stores the result as the
// document's own record, also when nothing changed. The functions run without the store's
// lock held, so the read-modify-write is not atomic as a whole. An empty function for a
// present line or fill throws std::bad_function_call with the record left as it was.
void UpdateDrawObjectsSettings(IDocument& document, const std::function<bool(LineProperties&)>& lineFn,
                               const std::function<bool(FillProperties&)>& fillFn);

}  // namespace KyvSoftware::RorodIdev
