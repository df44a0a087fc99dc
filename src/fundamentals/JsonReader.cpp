/*
 * Parses a text into a tree of shared nodes in one pass, then lets callers look members up,
 * convert their texts and walk paths through the tree. Parse keeps a stack of open objects and
 * hangs each new node under the key read last, below a hidden root. Leaf texts are stored raw, so
 * asString resolves escapes at each read, while keys are resolved once during the parse. The nodes
 * of a parsed document share an arena, which is sealed before the tree is handed out; allocations
 * after that take its lock. The path getters share one descent, which throws or gives an empty
 * handle as its caller chooses.
 */
#include "fundamentals/JsonReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "fundamentals/FileAccess.h"
#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Json {

namespace {

const char kZeroPointer[] = "Accessing a zero pointer.";

bool IsWhite(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Quotes at most 20 bytes of the text. The position must not lie beyond the text's end, or substr
// itself throws.
BadParse FormatError(const std::string& text, std::size_t at) {
  return BadParse("Unexpected format while reading template data, at '" + text.substr(at, 20) + "'");
}

// Shorter texts first, equal lengths by bytes: the order of decimal numbers.
bool SortByBiggestNumberString(const std::string& a, const std::string& b) {
  // Without the length test "10" would come before "9". The numeric order holds for keys without
  // leading zeros.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Gives iterators rather than copies; they hold as long as their entries stay in the map.
std::vector<Node::Children::const_iterator> Children(const Node& node, bool sortByJsonOrder) {
  std::vector<Node::Children::const_iterator> result;
  const Node::Children& children = node.children();
  result.reserve(children.size());
  for (auto it = children.begin(); it != children.end(); ++it) result.push_back(it);
  // Members on one line can share an order number. The stable sort leaves those in key order, so
  // "b" and "a" written on one line come out as a, b.
  if (sortByJsonOrder) std::stable_sort(result.begin(), result.end(), SortByJsonOrder);
  return result;
}

// A path without tokens gives back the node it started from. The emptiness test opens each step,
// so an empty handle reached by the last token is returned, not reported.
CShNode Descend(CShNode node, const std::string& path, const std::string& delimiters, bool noThrow) {
  for (const std::string& token : Tokenize(path, delimiters)) {
    if (!node) {
      if (noThrow) return {};
      throw std::out_of_range(kZeroPointer);
    }
    const Node::Children& children = node.node().children();
    const auto it = children.find(Key{token, 0});
    if (it == children.end()) {
      if (noThrow) return {};
      throw std::out_of_range("Couldn't access element in node in Json at " + path);
    }
    // The child's handle is copied before the parent's is let go, so this works even where the
    // local handle was the parent's last owner.
    node = it->second;
  }
  return node;
}

// Skips leading white space and ignores what follows the number: "12px" gives 12 and "abc" gives
// 0. An int out of range comes back as the nearest limit, since the stream's failure is not looked
// at.
template <class T>
T LeadingNumber(const std::string& text) {
  T value = 0;
  std::istringstream in(text);
  in >> value;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Node and handle

namespace Detail {

namespace {

// Blocks grow from a few pages to a megabyte, so that small documents stay small and big
// ones need few blocks.
constexpr std::size_t kFirstBlock = 16 * 1024, kLargestBlock = 1024 * 1024;

}  // namespace

// The destructor is private, so an arena ends through Release alone, when its last holder lets go.
DocumentArena* DocumentArena::Make() { return new DocumentArena(); }

// Frees raw blocks and runs no destructors for what was carved from them. The nodes are gone by
// then, since each one's shared block holds the arena.
DocumentArena::~DocumentArena() {
  while (m_blocks != nullptr) {
    // The link lies inside the block, so it is read before the block is freed.
    Block* next = m_blocks->next;
    ::operator delete(m_blocks);
    m_blocks = next;
  }
}

void* DocumentArena::Allocate(std::size_t bytes, std::size_t alignment) {
  // Before sealing, only the parsing thread knows the arena, so the parse pays for no lock.
  if (!m_sealed) return Carve(bytes, alignment);
  const std::lock_guard<std::mutex> guard(m_lock);
  return Carve(bytes, alignment);
}

// Moves m_next forward through the newest block. The unused tail of an older block is given up
// when a new one starts. The alignment must be a power of two for the mask to work: address 13
// with alignment 8 becomes (13 + 7) & ~7 = 16.
void* DocumentArena::Carve(std::size_t bytes, std::size_t alignment) {
  auto aligned = [alignment](char* p) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<char*>((at + alignment - 1) & ~(std::uintptr_t{alignment} - 1));
  };
  char* at = m_next == nullptr ? nullptr : aligned(m_next);
  // Aligning can step past m_end. That is tested first, because the negative difference would turn
  // into a huge unsigned size.
  if (at == nullptr || at > m_end || static_cast<std::size_t>(m_end - at) < bytes) {
    m_blockSize = m_blockSize == 0 ? kFirstBlock : std::min(2 * m_blockSize, kLargestBlock);
    // Rounded up so that the first piece after the link starts at an address fit for any ordinary
    // type.
    const std::size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    // A request larger than the usual block gets one of its own size, with spare room for the
    // alignment step. m_blockSize keeps to its own doubling.
    const std::size_t size = std::max(m_blockSize, header + bytes + alignment);
    auto* block = static_cast<Block*>(::operator new(size));
    block->next = m_blocks;
    m_blocks = block;
    m_next = reinterpret_cast<char*>(block) + header;
    m_end = reinterpret_cast<char*>(block) + size;
    at = aligned(m_next);
  }
  m_next = at + bytes;
  return at;
}

}  // namespace Detail

Node::Node() : m_body(new Body(nullptr), BodyDeleter{false}) {}

// The deleter is told to run only the destructor, as the bytes belong to an arena block and must
// not go to delete.
Node::Node(Detail::DocumentArena* arena)
    : m_body(new (arena->Allocate(sizeof(Body), alignof(Body))) Body(arena), BodyDeleter{true}) {}

Node::~Node() {
  if (!m_body) return;
  // Children owned only by us are emptied before they go, so no destructor recurses. They
  // go in the order of their addresses, lowest first: that is the order a parsed
  // document's arena handed them out, so the walk runs through memory once, front to back,
  // rather than by key order, which scatters over the whole document.
  std::vector<std::shared_ptr<Node>> pending;
  auto takeChildren = [&pending](Node& node) {
    const std::size_t first = pending.size();
    for (auto& entry : node.m_body->children) {
      std::shared_ptr<Node>& child = entry.second.m_node;
      // A child with another owner stays alive with its subtree; clearing the map below merely
      // drops this handle to it.
      if (child && child.use_count() == 1) pending.push_back(std::move(child));
    }
    node.m_body->children.clear();
    // Only the children just added are sorted, highest address first, because the loop takes from
    // the back: 300, 200, 100 leave as 100, 200, 300. std::greater orders pointers into unrelated
    // blocks too, which a plain comparison does not promise.
    std::sort(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end(),
              [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
                return std::greater<const Node*>()(a.get(), b.get());
              });
  };
  takeChildren(*this);
  while (!pending.empty()) {
    // Moved out before the pop, since takeChildren appends to the same vector. When this handle
    // goes at the end of the round, the node has no children left and its destructor returns
    // without going deeper.
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    takeChildren(*node);
  }
}

Node& CShNode::node() const {
  if (!m_node) throw std::out_of_range(kZeroPointer);
  return *m_node;
}

// The const covers the handle, not the node, which may gain an entry. The result is a copy of the
// stored handle: assigning to it leaves the tree unchanged, while writes through a non-empty one
// reach the shared node.
CShNode CShNode::operator[](const std::string& key) const {
  return node().children().try_emplace(Key{key, 0}).first->second;
}

CShNode CShNode::operator[](unsigned long index) const { return (*this)[std::to_string(index)]; }

// Also true for an entry whose handle is still empty, as operator[] adds them.
bool CShNode::contains(const std::string& key) const {
  return node().children().count(Key{key, 0}) != 0;
}

// An empty result can mean a missing key or an entry that holds an empty handle; contains tells
// them apart.
CShNode CShNode::TryGetNodeForKey(const std::string& key) const {
  if (!m_node) return {};
  const Node::Children& children = m_node->children();
  const auto it = children.find(Key{key, 0});
  return it == children.end() ? CShNode() : it->second;
}

std::size_t CShNode::seqLength() const {
  const Node::Children& children = node().children();
  const std::size_t count = children.size();
  if (count != 0) {
    const std::string* greatest = nullptr;
    for (const auto& entry : children) {
      if (greatest == nullptr || SortByBiggestNumberString(*greatest, entry.first.text)) {
        greatest = &entry.first.text;
      }
    }
    // Distinct decimal keys whose greatest is count - 1 must fill the whole range: "0", "1", "2"
    // give 3 without further lookups.
    if (*greatest == std::to_string(count - 1)) return count;
  }
  // Otherwise the keys are tried one by one up to the first gap: "0", "1", "3" give 2.
  std::size_t run = 0;
  while (run < count && children.count(Key{std::to_string(run), 0}) != 0) ++run;
  return run;
}

std::vector<std::string> CShNode::keys(bool sortByJsonOrder) const {
  std::vector<std::string> result;
  for (const auto& it : Children(node(), sortByJsonOrder)) result.push_back(it->first.text);
  return result;
}

std::vector<Key> CShNode::keys2(bool sortByJsonOrder) const {
  std::vector<Key> result;
  for (const auto& it : Children(node(), sortByJsonOrder)) result.push_back(it->first);
  return result;
}

// Works on a copy, so the node keeps its raw text and each call resolves the escapes anew.
std::string CShNode::asString() const {
  std::string text = node().text();
  UnescapeI(text);
  return text;
}

// Characters after the number are ignored, but a text without a number throws, where
// OldAPI::GetInt gives 0.
int CShNode::asInt() const { return std::stoi(asString(), nullptr, 10); }

// Going through float rounds the value: "0.1" comes back as about 0.1000000015.
double CShNode::asDouble() const { return static_cast<double>(std::stof(asString())); }

// The text is stored as raw text, so a backslash in it counts as the start of an escape when
// asString reads it back.
void CShNode::setString(std::string text) const { node().text() = std::move(text); }

// The new order is one above the greatest present: 2, 2, 5 give 6, and an empty parent gives 0.
// Every call scans all children, so adding many members one by one costs quadratic time.
void CShNode::AddValue(Node& parent, const std::string& key, const std::string& text) {
  std::uint32_t order = 0;
  if (!parent.children().empty()) {
    std::uint32_t greatest = 0;
    for (const auto& entry : parent.children()) greatest = std::max(greatest, entry.first.order);
    order = greatest + 1;
  }
  auto node = std::make_shared<Node>();
  node->text() = text;
  // Does nothing when the key exists; the new node then goes with its handle. The node itself is
  // on the heap, while the entry uses the parent's allocator.
  parent.children().emplace(Key{key, order}, CShNode(std::move(node)));
}

bool SortByJsonOrder(Node::Children::const_iterator a, Node::Children::const_iterator b) {
  return a->first.order < b->first.order;
}

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// readString, telling whether the closing quote was found.
bool ReadQuoted(const std::string& text, std::size_t& pos, bool isKey, std::string& out) {
  out.clear();
  const std::size_t size = text.size();
  if (pos >= size) {
    pos = size;
    return false;
  }
  const char* data = text.data();
  // Steps over the opening quote without checking it; the caller has to stand on one.
  std::size_t p = pos + 1;
  for (;;) {
    // Plain characters up to the next quote or backslash go over in one piece.
    std::size_t q = p;
    while (q < size && data[q] != '"' && data[q] != '\\') ++q;
    out.append(data + p, q - p);
    p = q;
    if (p >= size || data[p] == '"') break;
    out.push_back('\\');
    if (++p >= size) break;
    const char e = data[p];
    switch (e) {
      // The escaped character is copied together with its backslash, so an escaped quote does not
      // end the text.
      case '"': case '/': case '\\': case 'b': case 'f': case 'n': case 'r': case 't':
        out.push_back(e);
        ++p;
        break;
      case 'u': {
        // The u and up to four characters after it are copied unchecked; UnescapeI later decides
        // whether they are hex digits.
        const std::size_t n = std::min<std::size_t>(5, size - p);
        out.append(data + p, n);
        p += n;
        break;
      }
      default:
        break;  // the next step copies it as an ordinary character
    }
  }
  if (p >= size) {
    pos = size;
    return false;
  }
  if (!isKey) {
    pos = p + 1;
    return true;
  }
  // The colon mostly follows at once: a plain walk beats a library search here.
  while (p < size && data[p] != ':') ++p;
  // Without a colon pos becomes the size, which Parse takes as malformed. The result stays true,
  // as it speaks of the closing quote only.
  pos = p < size ? p + 1 : size;
  return true;
}

// The position of the first '{' or quote from pos, or npos.
std::size_t FindValueStart(const std::string& text, std::size_t pos) {
  const char* data = text.data();
  for (const std::size_t size = text.size(); pos < size; ++pos)
    if (data[pos] == '{' || data[pos] == '"') return pos;
  return std::string::npos;
}

// Holds the parser's own claim on the arena until it returns or throws.
struct ArenaClaim {
  // Make counts its caller as a holder, and this gives that claim back. Nodes that survive the
  // parse hold the arena themselves; after a throw the last of them to go takes it along.
  Detail::DocumentArena* arena = Detail::DocumentArena::Make();
  ~ArenaClaim() { arena->Release(); }
};

}  // namespace

void readString(const std::string& text, std::size_t& pos, bool isKey, std::string& out) {
  ReadQuoted(text, pos, isKey, out);
}

CShNode Parse(const std::string& text) {
  const std::size_t size = text.size();
  std::size_t first = 0;
  while (first < size && IsWhite(text[first])) ++first;
  std::size_t last = size;
  while (last > first && IsWhite(text[last - 1])) --last;
  // The test for an all-white text comes first, since an empty text has no last character to look
  // at.
  if (first == size || text[first] != '{' || text[last - 1] != '}') throw BadParse("Not Json Data");

  // Nodes, bodies and entries come from the document's arena; the tree owns its nodes,
  // so the stack keeps plain pointers, and a member whose name was taken is kept here
  // until the end.
  const ArenaClaim claim;
  Detail::DocumentArena* arena = claim.arena;
  // Puts node and reference count into one arena block, which holds the arena until the last
  // reference is gone.
  auto make = [arena] { return std::allocate_shared<Node>(Detail::HoldingArenaAllocator<Node>(arena), arena); };
  const std::shared_ptr<Node> root = make();
  std::vector<Node*> stack{root.get()};
  std::vector<std::shared_ptr<Node>> dropped;
  std::string currentKey;
  // Rises at each line break and each opening brace. In an object opened at 2, a text on the same
  // line gets 2; after a line break (3), a member whose value is an object gets 4 from its own
  // brace.
  std::uint32_t counter = 1;

  // Inserted under the current key; the node stays reachable in every case.
  auto insert = [&](std::shared_ptr<Node> node) -> Node* {
    Node* raw = node.get();
    // The first member of a name wins: after "a":"1" a second "a":"2" leaves the text "1".
    auto [it, inserted] = stack.back()->children().try_emplace(Key{currentKey, counter});
    if (inserted)
      it->second = CShNode(std::move(node));
    else
      dropped.push_back(std::move(node));
    return raw;
  };

  std::size_t pos = 0;
  while (pos < size) {
    switch (text[pos]) {
      case '\n':
      case '\r':
        ++counter;
        ++pos;
        break;
      case '{':
        ++counter;
        // Pushed even when the key was taken: the duplicate collects its members and goes.
        stack.push_back(insert(make()));
        ++pos;
        break;
      case '}':
        // Never pop the hidden root: a closing brace too many is malformed data.
        if (stack.size() <= 1) throw FormatError(text, pos);
        stack.pop_back();
        ++pos;
        break;
      case '"': {
        const std::size_t keyStart = pos;
        ReadQuoted(text, pos, true, currentKey);
        // Keys are resolved before the insertion, so that lookups compare plain text and two
        // spellings of one name meet as duplicates.
        UnescapeI(currentKey);
        if (pos >= size) throw FormatError(text, keyStart);
        const std::size_t value = FindValueStart(text, pos);
        if (value == std::string::npos) throw FormatError(text, keyStart);
        // An opening brace is left to the main loop, which then opens the object under currentKey.
        if (text[value] == '"') {
          pos = value;
          // Read straight into the node's text. A value running into the end of the text
          // has swallowed the closing braces.
          std::shared_ptr<Node> node = make();
          if (!ReadQuoted(text, pos, false, node->text())) throw FormatError(text, keyStart);
          insert(std::move(node));
        }
        break;
      }
      // Commas, blanks and other stray characters are passed over unchecked, so a missing or
      // doubled comma does no harm.
      default:
        ++pos;
        break;
    }
  }
  // Has to precede the return: once callers have the tree, several threads may allocate from the
  // arena.
  arena->Seal();
  // currentKey was still empty at the outermost brace, so that object hangs under the empty key.
  // The returned handle keeps it alive when the hidden root goes.
  return CShNode(root).TryGetNodeForKey(std::string());
}

CShNode ParseFP(std::FILE* stream) {
  if (stream == nullptr) return {};
  // Closes the stream on every way out, including a BadParse from Parse.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(stream, &std::fclose);
  std::string text;
  char block[1024];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, stream);
    text.append(block, got);
    // Tested before the short read, as an error also cuts a read short; whatever was read until
    // then is discarded.
    if (std::ferror(stream)) return {};
    if (got < sizeof block) break;
  }
  return Parse(text);
}

namespace {

// A FIFO would block the opening and a device such as /dev/zero never ends: only regular
// files are read, anything else reads like a file that cannot be opened.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file is accepted.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CShNode ParseFromFile(const char* path) {
  if (path == nullptr || !IsRegularFile(path)) return {};
  // A failed opening gives a null stream, which ParseFP turns into an empty handle.
  return ParseFP(std::fopen(path, "rb"));
}

CShNode ParseFromFile(const wchar_t* path) {
  if (path == nullptr || !IsRegularFile(Utf16ToUtf8(path))) return {};
  return ParseFP(wfopen(path, L"rb"));
}

std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters) {
  // The full name is needed: a plain Tokenize would find this namespace's own, which takes no
  // third argument.
  return KyvSoftware::Tokenize(text, delimiters, false);
}

// ---------------------------------------------------------------------------------------
// Escapes and UTF-8

void UnescapeI(std::string& text) {
  if (text.find('\\') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  bool surrogates = false;
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const char c = text[i];
    // A backslash at the very end has nothing to escape and stays.
    if (c != '\\' || i + 1 >= size) {
      out.push_back(c);
      ++i;
      continue;
    }
    char single = 0;
    switch (text[i + 1]) {
      case '"': single = '"'; break;
      case '/': single = '/'; break;
      case '\\': single = '\\'; break;
      case 'b': single = '\b'; break;
      case 'f': single = '\f'; break;
      case 'n': single = '\n'; break;
      case 'r': single = '\r'; break;
      case 't': single = '\t'; break;
      default: break;
    }
    if (single != 0) {
      out.push_back(single);
      i += 2;
      continue;
    }
    // Six characters are needed, the backslash, the u and four digits; a shorter or non-hex
    // sequence stays as written.
    if (text[i + 1] == 'u' && i + 6 <= size) {
      unsigned int value = 0;
      bool valid = true;
      for (std::size_t k = i + 2; k < i + 6 && valid; ++k) {
        const int digit = asHex(text[k]);
        valid = digit >= 0;
        value = value * 16 + static_cast<unsigned int>(digit);
      }
      if (valid) {
        unsigned char bytes[6];
        const unsigned char* end = append(value, bytes);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
        surrogates = surrogates || (value >= 0xD800 && value <= 0xDFFF);
        i += 6;
        continue;
      }
    }
    out.push_back(c);  // stays; the next character is read normally
    ++i;
  }
  text = std::move(out);
  if (surrogates) FixUtf16Surrogates(text);
}

void FixUtf16Surrogates(std::string& text) {
  // The conversion stops at a zero byte, so each zero-separated run goes through alone.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t zero = text.find('\0', start);
    const std::string run = text.substr(start, zero == std::string::npos ? std::string::npos : zero - start);
    out += Utf16ToUtf8(ExpandUtf8<wchar_t>(run));
    if (zero == std::string::npos) break;
    out.push_back('\0');
    start = zero + 1;
  }
  text = std::move(out);
}

int asHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the digits with or without 0x: "ff" gives 255. A number beyond 64 bits fails the read and
// gives 0, while an empty handle throws from asString.
std::uint64_t asHex(CShNode node) {
  std::uint64_t value = 0;
  std::istringstream in(node.asString());
  if (!(in >> std::hex >> value)) return 0;
  return value;
}

// Writes at most four of the six bytes: 0xE9 becomes C3 A9. Surrogate halves are not refused but
// take the three-byte form, which UnescapeI depends on.
unsigned char* append(unsigned int c, unsigned char (&b)[6]) {
  if (c < 0x80) {
    b[0] = static_cast<unsigned char>(c);
    return b + 1;
  }
  if (c < 0x800) {
    b[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    b[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return b + 2;
  }
  if (c < 0x10000) {
    b[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    b[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    b[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return b + 3;
  }
  b[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  b[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  b[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  b[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return b + 4;
}

void UTF8Decode4BytesUnicode(std::vector<unsigned char> bytes, std::vector<unsigned int>& out) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned int lead = bytes[i];
    std::size_t length;
    unsigned int value;
    // The lead byte is tested from the longest form down, so each comparison needs only a lower
    // bound. The old five- and six-byte forms are accepted as well.
    if (lead >= 0xFC) {
      length = 6, value = (lead & 0x01) << 30;
    } else if (lead >= 0xF8) {
      length = 5, value = (lead & 0x03) << 24;
    } else if (lead >= 0xF0) {
      length = 4, value = (lead & 0x07) << 18;
    } else if (lead >= 0xE0) {
      length = 3, value = (lead & 0x0F) << 12;
    } else if (lead >= 0xC0) {
      length = 2, value = (lead & 0x1F) << 6;
    } else {
      length = 1, value = lead;  // also a stray continuation byte
    }
    if (length > size - i) break;
    for (std::size_t k = 1; k < length; ++k) {
      // Each further byte adds six bits, highest first: C3 A9 gives 0xC0 | 0x29 = 0xE9. Its top
      // two bits are masked off, not checked.
      value |= static_cast<unsigned int>(bytes[i + k] & 0x3F) << (6 * (length - 1 - k));
    }
    out.push_back(value);
    i += length;
  }
}

// ---------------------------------------------------------------------------------------
// Path getters

namespace OldAPI {

CShNode GetNode(CShNode node, const std::string& path, const std::string& delimiters) {
  // Needed for a path without tokens, where Descend takes no step and would hand the empty handle
  // back.
  if (!node) throw std::out_of_range(kZeroPointer);
  return Descend(std::move(node), path, delimiters, false);
}

CShNode GetNodeNoThrow(CShNode node, const std::string& path, const std::string& delimiters) {
  if (!node) return {};
  return Descend(std::move(node), path, delimiters, true);
}

CShNode GetNode(CShNode node, int index, bool noThrow) {
  // A decimal number contains no dot, so the path is a single step.
  const std::string path = std::to_string(index);
  return noThrow ? GetNodeNoThrow(std::move(node), path, ".") : GetNode(std::move(node), path, ".");
}

std::string GetString(CShNode node, const std::string& path, const std::string& delimiters) {
  // The path may end at an entry with an empty handle; asString then throws the zero-pointer
  // error.
  return GetNode(std::move(node), path, delimiters).asString();
}

int GetInt(CShNode node, const std::string& path, const std::string& delimiters) {
  // Reads the raw text, with escapes unresolved. A text without a number gives 0, but a missing
  // path still throws.
  return LeadingNumber<int>(GetNode(std::move(node), path, delimiters).node().text());
}

double GetDouble(CShNode node, const std::string& path, const std::string& delimiters) {
  // Keeps double precision, unlike asDouble.
  return LeadingNumber<double>(GetNode(std::move(node), path, delimiters).node().text());
}

std::vector<std::string> GetKids(CShNode node) {
  // keys would throw on an empty handle.
  if (!node) return {};
  return node.keys(false);
}

}  // namespace OldAPI

}  // namespace KyvSoftware::Json
