#pragma once
// Edited documents kept safe while the program runs: each one's recovery copy is written
// a few seconds after its last change and at least once a minute while changes go on
// (RecoveryTiming), off the main thread (RecoveryStore). A document that is no longer
// edited (saved, or undone to its file) and one the user closed, saving or not, loses its
// copy. At the next start, the copies of programs that ended without that are offered in
// one question; a recovered document opens edited, with its file, so that Save writes the
// user's file. The document controller tells it of its documents.
#include <functional>
#include <map>
#include <memory>

#include "core/RecoveryTiming.h"
#include "core/Scheduler.h"
#include "ui/recovery/RecoveryStore.h"

class DocumentBase;
class DocumentController;

class DocumentRecovery {
 public:
  explicit DocumentRecovery(std::unique_ptr<RecoveryStore> store,
                            Runtime::IScheduler& scheduler = Runtime::MainScheduler());
  DocumentRecovery(const DocumentRecovery&) = delete;
  DocumentRecovery& operator=(const DocumentRecovery&) = delete;
  ~DocumentRecovery();

  RecoveryStore& Store() { return *m_store; }

  // A document of the controller's: its changes are followed from now on.
  void DocumentAdded(DocumentBase& document);
  // The user closed it (it was saved, or not to be saved): its copy goes.
  void DocumentRemoved(DocumentBase& document);
  // It goes without the user's choice (the program ends): its copy stays.
  void DocumentLeft(DocumentBase& document);
  // The number of the document's copy; 0 for a document it does not follow.
  int CopyIdOf(const DocumentBase& document) const;

  // Asks once, over the current window (application-modal without one), whether to
  // recover the copies that programs which are gone left; recovers or discards them all,
  // then calls answered (also when there was nothing to ask). A copy that cannot be
  // recovered is kept and named, with the reason, in one alert.
  void OfferLeftCopies(DocumentController& controller, const std::function<void()>& answered = {});

 private:
  struct Entry {
    int id = 0;
    std::unique_ptr<Runtime::RecoveryTiming> timing;
    bool written = false;  // a copy was asked for since the last removal
  };

  void Changed(DocumentBase& document);
  void Write(DocumentBase& document);
  void Forget(DocumentBase& document, bool removeCopy);

  std::unique_ptr<RecoveryStore> m_store;
  Runtime::IScheduler& m_scheduler;
  std::map<const DocumentBase*, Entry> m_entries;
};
