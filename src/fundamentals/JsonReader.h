#pragma once
// Reader of our own JSON dialect: one outer object whose members are quoted keys with a
// quoted text or a nested object as value. Numbers are quoted text, sequences are objects
// keyed "0", "1", ... Leaf texts keep their escapes until read as strings. Every key
// remembers roughly where in the document it stood (its order number).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace KyvSoftware::Json {

class BadParse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Key {
  std::string text;
  std::uint32_t order = 0;

  friend bool operator==(const Key&, const Key&) = default;
};

// Children are found by key text alone; the order number takes no part.
struct KeyTextLess {
  bool operator()(const Key& a, const Key& b) const { return a.text < b.text; }
};

class Node;

namespace Detail {

// The memory of one parsed document: nodes, their bodies and their children's entries are
// carved from a few large blocks, and nothing is given back before the whole document
// goes. Every node made in it holds it; the last one to go frees it. Once the parser is
// done, later allocations (entries added by operator[]) take a lock, since different
// nodes of one tree may be changed from different threads.
class DocumentArena {
 public:
  // Held once, by the caller.
  static DocumentArena* Make();
  DocumentArena(const DocumentArena&) = delete;
  DocumentArena& operator=(const DocumentArena&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment);
  void Seal() { m_sealed = true; }
  // While the parser runs no other thread sees the arena.
  void Hold() noexcept {
    if (m_sealed)
      m_holders.fetch_add(1, std::memory_order_relaxed);
    else
      m_holders.store(m_holders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  DocumentArena() = default;
  ~DocumentArena();
  void* Carve(std::size_t bytes, std::size_t alignment);

  struct Block {
    Block* next;
  };
  std::atomic<std::size_t> m_holders{1};
  bool m_sealed = false;
  std::mutex m_lock;
  Block* m_blocks = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_blockSize = 0;
};

// Takes memory from an arena without holding it (the node whose parts it allocates does),
// or from the heap without one. A copied container goes to the heap.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;
  ArenaAllocator() noexcept = default;
  explicit ArenaAllocator(DocumentArena* arena) noexcept : m_arena(arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : m_arena(other.arena()) {}

  T* allocate(std::size_t n) {
    if (m_arena == nullptr) return static_cast<T*>(::operator new(n * sizeof(T)));
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(m_arena->Allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept {
    if (m_arena == nullptr) ::operator delete(p);
  }
  ArenaAllocator select_on_container_copy_construction() const noexcept { return {}; }
  DocumentArena* arena() const noexcept { return m_arena; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return m_arena == other.arena();
  }

 private:
  DocumentArena* m_arena = nullptr;
};

// The allocator of a node's shared block: each block allocated holds the arena until it
// is given back, so the arena lives while any node made in it does.
template <class T>
class HoldingArenaAllocator {
 public:
  using value_type = T;
  explicit HoldingArenaAllocator(DocumentArena* arena) noexcept : m_arena(arena) {}
  template <class U>
  HoldingArenaAllocator(const HoldingArenaAllocator<U>& other) noexcept : m_arena(other.arena()) {}

  T* allocate(std::size_t n) {
    T* p = ArenaAllocator<T>(m_arena).allocate(n);
    m_arena->Hold();
    return p;
  }
  // The block's last step: nothing of it is touched after this.
  void deallocate(T*, std::size_t) noexcept { m_arena->Release(); }
  DocumentArena* arena() const noexcept { return m_arena; }
  template <class U>
  bool operator==(const HoldingArenaAllocator<U>& other) const noexcept {
    return m_arena == other.arena();
  }

 private:
  DocumentArena* m_arena;
};

}  // namespace Detail

// Shared handle to a node; may be empty. Every operation that reads the node of an empty
// handle throws std::out_of_range "Accessing a zero pointer.".
class CShNode {
 public:
  CShNode() = default;
  explicit CShNode(std::shared_ptr<Node> node) : m_node(std::move(node)) {}

  explicit operator bool() const { return m_node != nullptr; }
  Node* get() const { return m_node.get(); }
  Node& node() const;

  // Adds an entry with order 0 and an empty handle when the key is absent.
  CShNode operator[](const std::string& key) const;
  CShNode operator[](unsigned long index) const;
  bool contains(const std::string& key) const;
  // Adds nothing; an empty receiver gives an empty handle.
  CShNode TryGetNodeForKey(const std::string& key) const;
  // Length of the run of keys "0", "1", ...
  std::size_t seqLength() const;
  // In key order, or stably by order number when sortByJsonOrder is set.
  std::vector<std::string> keys(bool sortByJsonOrder) const;
  std::vector<Key> keys2(bool sortByJsonOrder) const;
  std::string asString() const;  // escapes resolved
  int asInt() const;             // std::stoi errors pass through
  double asDouble() const;       // single precision, std::stof errors pass through
  void setString(std::string text) const;

  // Inserts a text node after every existing child in order; an existing key is kept.
  static void AddValue(Node& parent, const std::string& key, const std::string& text);

 private:
  friend class Node;
  std::shared_ptr<Node> m_node;
};

class Node {
 public:
  using Children = std::map<Key, CShNode, KeyTextLess, Detail::ArenaAllocator<std::pair<const Key, CShNode>>>;

  Node();
  // Body and children's entries in the arena, which must outlive the node.
  explicit Node(Detail::DocumentArena* arena);
  // Tears the subtree down without recursion, so any nesting depth is safe.
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Children& children() { return m_body->children; }
  const Children& children() const { return m_body->children; }
  // The raw text, escapes as written.
  std::string& text() { return m_body->text; }
  const std::string& text() const { return m_body->text; }

 private:
  struct Body {
    explicit Body(Detail::DocumentArena* arena) : children(Children::allocator_type(arena)) {}
    Children children;
    std::string text;
  };
  struct BodyDeleter {
    bool inArena = false;
    void operator()(Body* body) const noexcept {
      if (inArena)
        body->~Body();
      else
        delete body;
    }
  };
  std::unique_ptr<Body, BodyDeleter> m_body;
};

// The outermost object; throws BadParse.
CShNode Parse(const std::string& text);
// Reads the whole stream and parses it; closes the stream in every case. A null stream or
// a read error gives an empty handle; parse errors propagate.
CShNode ParseFP(std::FILE* stream);
// Only regular files are read: a FIFO or a device gives an empty handle, like a file that
// cannot be opened.
CShNode ParseFromFile(const char* path);
CShNode ParseFromFile(const wchar_t* path);

// The texts between runs of delimiter characters, never empty ones.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters);

// Scanner step of Parse: pos stands on the opening quote. Copies escapes as written.
// Leaves pos after the closing quote, or for a key after the ':' that follows it; at the
// end of the text when there is no such quote or colon.
void readString(const std::string& text, std::size_t& pos, bool isKey, std::string& out);
void UnescapeI(std::string& text);
// Joins UTF-16 surrogate halves written as 3-byte sequences; drops halves without partner.
void FixUtf16Surrogates(std::string& text);

int asHex(char c);  // -1 for a non-hex character
std::uint64_t asHex(CShNode node);  // 0 when no number can be read
// Writes the code point as UTF-8 and returns the position after the last byte.
unsigned char* append(unsigned int codePoint, unsigned char (&buffer)[6]);
// Sequences cut short by the end of the input are dropped.
void UTF8Decode4BytesUnicode(std::vector<unsigned char> bytes, std::vector<unsigned int>& out);
bool SortByJsonOrder(Node::Children::const_iterator a, Node::Children::const_iterator b);

namespace OldAPI {

// Descends one child per path step; throws std::out_of_range "Couldn't access element in
// node in Json at <path>" for a missing key, or the zero-pointer error on an empty node.
CShNode GetNode(CShNode node, const std::string& path, const std::string& delimiters);
// The same, but an empty handle where GetNode would throw.
CShNode GetNodeNoThrow(CShNode node, const std::string& path, const std::string& delimiters);
CShNode GetNode(CShNode node, int index, bool noThrow);
std::string GetString(CShNode node, const std::string& path, const std::string& delimiters);
// The leading number of the raw text, 0 when there is none.
int GetInt(CShNode node, const std::string& path, const std::string& delimiters);
double GetDouble(CShNode node, const std::string& path, const std::string& delimiters);
// Key order; an empty handle has none.
std::vector<std::string> GetKids(CShNode node);

}  // namespace OldAPI

}  // namespace KyvSoftware::Json
