#pragma once
// The process-wide channels through which every drawing document announces its changes,
// synchronously, on the thread that changed it. Each notice names its document, so one
// set of channels serves all documents of the process.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>

#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

enum class EDocumentChangeFlag : std::uint8_t {
  Objects = 0,         // nodes added, removed, reordered, reshaped or restyled
  Selection = 1,       // selected flags changed
  Background = 2,      // background picture or its mode
  TraceTolerance = 3,  // the tracing tools' tolerance
};

// The flags of one notice, without repeats.
class DocumentChangeFlags {
 public:
  DocumentChangeFlags(std::initializer_list<EDocumentChangeFlag> flags) : m_flags(flags) {}

  bool Contains(EDocumentChangeFlag flag) const { return m_flags.count(flag) != 0; }
  std::size_t Size() const { return m_flags.size(); }
  auto begin() const { return m_flags.begin(); }
  auto end() const { return m_flags.end(); }
  friend bool operator==(const DocumentChangeFlags&, const DocumentChangeFlags&) = default;

 private:
  std::set<EDocumentChangeFlag> m_flags;
};

enum class ENtfyUndoRedoState : std::int32_t {
  WillApply = 0,
  DidApply = 1,
};

// (document, flags, sender): the sender is the object that made the change, so that an
// observer can pass over notices it caused itself.
using DocumentDidChangeCentre = CNotificationCentre<void(IDocument*, const DocumentChangeFlags&, void*)>;
extern DocumentDidChangeCentre g_ntfyDocumentDidChange;

// Brackets every applied undo and redo: WillApply before, DidApply after.
extern CNotificationCentre<void(IDocument*, ENtfyUndoRedoState)> g_ntfyApplyUndoRedo;

// (document, sender). Every facet and tool announces through these rather than the centre,
// so assigning one redirects all announcements of its kind. Defaults: post {Objects},
// respectively {Selection}, to g_ntfyDocumentDidChange with the same document and sender.
using DocumentHook = std::function<void(IDocument*, void*)>;
extern DocumentHook g_ntfyObjectAppearanceDidChange;
extern DocumentHook g_ntfySelectionDidChange;

// For views of a drawing's content: changed hears the document of every change of its
// objects or selection, and of every undo and redo, before and after it is applied. The
// observers live as long as the bucket.
void ObserveContentChanges(CNotifierBucket& bucket, std::function<void(IDocument*)> changed);

}  // namespace KyvSoftware::RorodIdev
