#pragma once
// The abstract node of the drawing tree: children, local transform, parent link, flags,
// identity, change counter, name and repeat settings, plus the basic section with which
// group and path chunks begin.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/Matrix3x3.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/Uuid.h"

namespace KyvSoftware::RorodIdev {

class Multiply;

// 0x1 selected; 0x10 a marker only cardinal paths store. A new node has 0.
using DrawNodeFlags = std::uint32_t;
inline constexpr DrawNodeFlags kNodeSelected = 0x1;

// Told of every node chunk header a root, group or path reader meets.
class INodeReadInspector {
 public:
  virtual ~INodeReadInspector() = default;
  virtual void OnChunkHeader(std::uint16_t type, std::uint16_t version) = 0;
};

class CNode {
 public:
  using Kids = std::list<std::shared_ptr<CNode>>;

  // No children, identity matrix, no parent, flags 0, a new random UUID, change id 1.
  CNode();
  CNode(const CNode&) = delete;
  CNode& operator=(const CNode&) = delete;
  virtual ~CNode();

  // The whole chunk: header, body and descendants.
  virtual void WriteChunk(IArchiverStream& stream) const = 0;
  // Answers a read status (Chunks::kStatus..., Chunks::kNote...).
  virtual std::uint32_t ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) = 0;
  // A deep copy of the subtree keeping UUIDs and change ids; the copy has no parent.
  virtual std::unique_ptr<CNode> Clone() const = 0;
  virtual std::string GetTypeName() const;
  virtual bool IsPathNode() const = 0;

  // Own coordinates to those of the top of the tree: m(top) x ... x m(parent) x m(this).
  CMatrix3x3 GetCTM() const;
  // The parent's GetCTM(); identity without a parent.
  CMatrix3x3 GetPTM() const;

  // Matrix m0..m5, 16 UUID bytes, u16 name unit count and the units. Names beyond 65,535
  // units are cut there (before a surrogate pair that would be split).
  void WriteChunkBasic(IArchiverStream& stream) const;
  // False when the data ends inside the section; what was read is kept.
  bool ReadChunkBasic(IArchiverStream& stream);

  void SetFlags(DrawNodeFlags f) { ChangeFlags(f); }
  void AddFlags(DrawNodeFlags f) { ChangeFlags(m_flags | f); }
  void ToggleFlags(DrawNodeFlags f) { ChangeFlags(m_flags ^ f); }
  void RemoveFlags(DrawNodeFlags f) { ChangeFlags(m_flags & ~f); }
  DrawNodeFlags GetFlags() const { return m_flags; }

  // A number no other node state has had, given anew to the node and its ancestors by
  // every writer of the node (every non-const member but SetParent; the non-const
  // accessors count as writers). So a node answering the value it had is, with its
  // subtree, as it was then, but for its own selected flag, a change of which raises
  // only its ancestors: a selection change alone leaves the node's value as it was.
  // Copies get values of their own.
  std::uint64_t GetGeneration() const { return m_generation.load(std::memory_order_relaxed); }
  // Gives the node and its ancestors a new generation.
  void MarkChanged();

  // Where a reader of this node's children last looked: what was written since is asked
  // of the node with it. The default mark answers "everything".
  struct ChildrenMark {
    std::uint64_t record = 0;
    std::uint64_t at = 0;
  };
  // A mark of now. The first call begins the node's record of its children written.
  ChildrenMark MarkChildren() const;
  // In turn since mark: each child written or adopted (any may come more than once), and
  // a null entry where the list of children itself was changed; or null when the record
  // began or overflowed after mark, or the whole subtree was written at once, and every
  // child is to be read. The entries name children only to be matched against those the
  // reader holds: a child gone since may be among them.
  const std::vector<const CNode*>* ChildrenWrittenSince(ChildrenMark mark) const;
  // Children below which a curve list was handed out through a writing accessor since the
  // record began: a curve held from then may be written without a new generation, so
  // these are always to be read. May name children gone since. Only while recording.
  const std::vector<const CNode*>& ChildrenWithCurvesHandedOut() const;

  // Takes flags, matrix, name, change id, multiply settings (shared) and UUID; children
  // and parent stay.
  void CopyFrom(const CNode& other);

  // Raises the change id of every node of the subtree by one, then, when asked, of each
  // ancestor once.
  static void IncrementChangeIDDeep(CNode& node, bool alsoAncestors);
  static UUID CreateNewUuid();
  // A new UUID and change id 1 for every node of the subtree.
  static void ResetObjIDsChangeIDsDeep(CNode& node);

  Kids& GetKids() {
    MarkChanged();
    ChildListChanged();
    return m_kids;
  }
  const Kids& GetKids() const { return m_kids; }

  const CMatrix3x3& GetMatrix() const { return m_matrix; }
  CMatrix3x3& GetMatrix() {
    MarkChanged();
    return m_matrix;
  }
  void SetMatrix(const CMatrix3x3& m) {
    MarkChanged();
    m_matrix = m;
  }

  // The node that last adopted this one, or null. The link does not own: once that node
  // is destroyed the link answers null.
  CNode* GetParent() const;
  void SetParent(CNode* parent);

  const UUID& GetUuid() const { return m_uuid; }
  void SetUuid(const UUID& uuid) {
    MarkChanged();
    m_uuid = uuid;
  }

  std::int32_t GetChangeID() const { return m_changeID; }
  void SetChangeID(std::int32_t id) {
    MarkChanged();
    m_changeID = id;
  }

  // UTF-16 code units, one per element.
  const std::wstring& GetName() const { return m_name; }
  void SetName(std::wstring name) {
    MarkChanged();
    m_name = std::move(name);
  }

  const std::shared_ptr<const Multiply>& GetMultiply() const { return m_multiply; }
  void SetMultiply(std::shared_ptr<const Multiply> multiply) {
    MarkChanged();
    m_multiply = std::move(multiply);
  }

 protected:
  // For a path's writing accessor of its curves.
  void MarkCurvesHandedOut();

  // Runs make, whose nodes are copies given their original's UUID by CopyFrom at once:
  // none of them draws a random one meanwhile, which is most of an undo snapshot's copy
  // of a path.
  template <class Make>
  static auto MakeForCopy(Make make) {
    const CopyScope scope;
    return make();
  }

 private:
  void ChangeFlags(DrawNodeFlags f);
  // Sets the generation of the node and every ancestor; from a written child when given.
  void RaiseGeneration(std::uint64_t generation, CNode* writtenChild = nullptr);
  void ChildListChanged() {
    if (m_record) ChildListChangedSlow();
  }
  void ChildListChangedSlow();
  class ChildrenRecord;

  struct CopyScope {
    CopyScope();
    ~CopyScope();
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;
    bool previous;
  };
  // Expires with this node; children hold it weakly to tell a live parent from a gone one.
  std::shared_ptr<const char> m_lifeToken;
  Kids m_kids;
  CMatrix3x3 m_matrix;
  CNode* m_parent = nullptr;
  std::weak_ptr<const char> m_parentLife;
  DrawNodeFlags m_flags = 0;
  UUID m_uuid;
  std::int32_t m_changeID = 1;
  std::wstring m_name;
  std::shared_ptr<const Multiply> m_multiply;
  // Atomic only so that nodes written on other threads stay well defined; relaxed.
  std::atomic<std::uint64_t> m_generation;
  // Kept once a reader asks; mutable as the reader only reads the children.
  mutable std::unique_ptr<ChildrenRecord> m_record;
  // The round of the parent's record in which this node was last entered.
  std::uint64_t m_recordedIn = 0;
  std::atomic<bool> m_curvesHandedOutBelow{false};
};

}  // namespace KyvSoftware::RorodIdev
