#pragma once
// Shared pieces of the document tests: a log of everything the document channels deliver,
// and small paths to put in a drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/io/KeyValueStore.h"
#include "draw/io/NodeChunks.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/NotificationCentre.h"

namespace DocumentTest {

namespace RI = KyvSoftware::RorodIdev;

// One delivery: a change notice (flags, sender) or an undo/redo bracket (state).
struct Event {
  RI::IDocument* document;
  std::string what;  // "change 0 1", "undo 0", ...
  void* sender;
  friend bool operator==(const Event&, const Event&) = default;
};

inline std::string Describe(const RI::DocumentChangeFlags& flags) {
  std::string s = "change";
  for (RI::EDocumentChangeFlag f : flags) s += " " + std::to_string(static_cast<int>(f));
  return s;
}

// Observes both centres for its lifetime.
class EventLog {
 public:
  EventLog() {
    m_bucket.AddObserver(
        [this](RI::IDocument* d, const RI::DocumentChangeFlags& f, void* s) { events.push_back({d, Describe(f), s}); },
        RI::g_ntfyDocumentDidChange);
    m_bucket.AddObserver(
        [this](RI::IDocument* d, RI::ENtfyUndoRedoState st) {
          events.push_back({d, "undo " + std::to_string(static_cast<int>(st)), nullptr});
        },
        RI::g_ntfyApplyUndoRedo);
  }
  std::vector<Event> events;

 private:
  KyvSoftware::CNotifierBucket m_bucket;
};

// Records every call of a document's did-store hook.
struct DidStoreLog {
  explicit DidStoreLog(RI::IDocument& document) {
    document.UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](RI::IDocument* d, const RI::Localization::LocalizableString& name) { calls.push_back({d, name}); });
  }
  struct Call {
    RI::IDocument* document;
    RI::Localization::LocalizableString name;
    friend bool operator==(const Call&, const Call&) = default;
  };
  std::vector<Call> calls;
};

// A corner square with its top left corner at (x, y).
inline std::shared_ptr<RI::CKyvCurvePath> Square(float x, float y, float side, const wchar_t* name = L"square") {
  std::shared_ptr<RI::CKyvCurvePath> path = RI::MakeKyvCurvePath();
  const KyvSoftware::CommonTypes::PointF points[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  path->SetName(name);
  return path;
}

inline RI::CRoot& Root(RI::IDocument& document) { return *document.RootNode()->Get(); }

inline std::vector<std::uint8_t> RootChunk(const RI::CRoot& root) {
  KyvSoftware::Archivers::MemoryStreamRW<> s;
  RI::Chunks::WriteRootChunkV0(root, s);
  return s.Bytes();
}

// A drawing document file of the magic, version 0 and the store, as any writer could make
// it: nothing is checked.
inline std::vector<std::uint8_t> DrawingFile(const KyvSoftware::KeyValueStore& store) {
  KyvSoftware::Archivers::MemoryStreamRW<> s;
  s.Write("%LXFF-v1%", 9);
  const std::uint8_t version[2] = {0, 0};
  s.Write(version, 2);
  KyvSoftware::SerializeWriteV1(store, s, {});
  return s.Bytes();
}

// The file of a drawing that the save would refuse: values beyond the drawing range.
inline std::vector<std::uint8_t> DrawingFileOf(const RI::CRoot& root) {
  KyvSoftware::KeyValueStore store;
  store["rorod-idev-bytes"] = RootChunk(root);
  return DrawingFile(store);
}

inline bool IsSelected(const RI::CNode& node) { return (node.GetFlags() & RI::kNodeSelected) != 0; }

}  // namespace DocumentTest
