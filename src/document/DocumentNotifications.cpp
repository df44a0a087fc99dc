#include "document/DocumentNotifications.h"

namespace KyvSoftware::RorodIdev {

DocumentDidChangeCentre g_ntfyDocumentDidChange;
CNotificationCentre<void(IDocument*, ENtfyUndoRedoState)> g_ntfyApplyUndoRedo;

DocumentHook g_ntfyObjectAppearanceDidChange = [](IDocument* document, void* sender) {
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Objects};
  g_ntfyDocumentDidChange.Notify(document, kFlags, sender);
};

DocumentHook g_ntfySelectionDidChange = [](IDocument* document, void* sender) {
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Selection};
  g_ntfyDocumentDidChange.Notify(document, kFlags, sender);
};

}  // namespace KyvSoftware::RorodIdev
