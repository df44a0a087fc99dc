/*
 * Defines the two process-wide channels and the two default hooks, each of which posts a one-flag
 * notice to the change centre. ObserveContentChanges listens on both channels and reduces them to
 * a single callback.
 */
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

void ObserveContentChanges(CNotifierBucket& bucket, std::function<void(IDocument*)> changed) {
  bucket.AddObserver(
      [changed](IDocument* document, const DocumentChangeFlags& flags, void*) {
        // A notice carrying both flags still makes one call; one with just Background or
        // TraceTolerance makes none.
        if (flags.Contains(EDocumentChangeFlag::Objects) || flags.Contains(EDocumentChangeFlag::Selection)) {
          changed(document);
        }
      },
      g_ntfyDocumentDidChange);
  bucket.AddObserver([changed](IDocument* document, ENtfyUndoRedoState) { changed(document); }, g_ntfyApplyUndoRedo);
}

}  // namespace KyvSoftware::RorodIdev
