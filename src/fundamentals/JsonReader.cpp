#include "fundamentals/JsonReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "fundamentals/FileAccess.h"
#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Json {

namespace {

const char kZeroPointer[] = "Accessing a zero pointer.";

bool IsWhite(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

BadParse FormatError(const std::string& text, std::size_t at) {
  return BadParse("Unexpected format while reading template data, at '" + text.substr(at, 20) + "'");
}

// Shorter texts first, equal lengths by bytes: the order of decimal numbers.
bool SortByBiggestNumberString(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<Node::Children::const_iterator> Children(const Node& node, bool sortByJsonOrder) {
  std::vector<Node::Children::const_iterator> result;
  const Node::Children& children = node.children();
  result.reserve(children.size());
  for (auto it = children.begin(); it != children.end(); ++it) result.push_back(it);
  if (sortByJsonOrder) std::stable_sort(result.begin(), result.end(), SortByJsonOrder);
  return result;
}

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
    node = it->second;
  }
  return node;
}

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

Node::Node() : m_body(std::make_unique<Body>()) {}

Node::~Node() {
  if (!m_body) return;
  // Children owned only by us are emptied before they go, so no destructor recurses.
  std::vector<std::shared_ptr<Node>> pending;
  auto takeChildren = [&pending](Node& node) {
    for (auto& entry : node.m_body->children) {
      std::shared_ptr<Node>& child = entry.second.m_node;
      if (child && child.use_count() == 1) pending.push_back(std::move(child));
    }
    node.m_body->children.clear();
  };
  takeChildren(*this);
  while (!pending.empty()) {
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    takeChildren(*node);
  }
}

Node& CShNode::node() const {
  if (!m_node) throw std::out_of_range(kZeroPointer);
  return *m_node;
}

CShNode CShNode::operator[](const std::string& key) const {
  return node().children().try_emplace(Key{key, 0}).first->second;
}

CShNode CShNode::operator[](unsigned long index) const { return (*this)[std::to_string(index)]; }

bool CShNode::contains(const std::string& key) const {
  return node().children().count(Key{key, 0}) != 0;
}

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
    if (*greatest == std::to_string(count - 1)) return count;
  }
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

std::string CShNode::asString() const {
  std::string text = node().text();
  UnescapeI(text);
  return text;
}

int CShNode::asInt() const { return std::stoi(asString(), nullptr, 10); }

double CShNode::asDouble() const { return static_cast<double>(std::stof(asString())); }

void CShNode::setString(std::string text) const { node().text() = std::move(text); }

void CShNode::AddValue(Node& parent, const std::string& key, const std::string& text) {
  std::uint32_t order = 0;
  if (!parent.children().empty()) {
    std::uint32_t greatest = 0;
    for (const auto& entry : parent.children()) greatest = std::max(greatest, entry.first.order);
    order = greatest + 1;
  }
  auto node = std::make_shared<Node>();
  node->text() = text;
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
  std::size_t p = pos + 1;
  while (p < size && text[p] != '"') {
    const char c = text[p++];
    out.push_back(c);
    if (c != '\\' || p >= size) continue;
    const char e = text[p];
    switch (e) {
      case '"': case '/': case '\\': case 'b': case 'f': case 'n': case 'r': case 't':
        out.push_back(e);
        ++p;
        break;
      case 'u': {
        const std::size_t n = std::min<std::size_t>(5, size - p);
        out.append(text, p, n);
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
  const std::size_t colon = text.find(':', p);
  pos = colon == std::string::npos ? size : colon + 1;
  return true;
}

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
  if (first == size || text[first] != '{' || text[last - 1] != '}') throw BadParse("Not Json Data");

  auto root = std::make_shared<Node>();
  std::vector<std::shared_ptr<Node>> stack{root};
  std::string currentKey;
  std::uint32_t counter = 1;
  std::string scratch;

  auto insert = [&](std::shared_ptr<Node> node) {
    stack.back()->children().emplace(Key{currentKey, counter}, CShNode(std::move(node)));
  };

  std::size_t pos = 0;
  while (pos < size) {
    switch (text[pos]) {
      case '\n':
      case '\r':
        ++counter;
        ++pos;
        break;
      case '{': {
        ++counter;
        auto node = std::make_shared<Node>();
        insert(node);
        // Pushed even when the key was taken: the duplicate collects its members and goes.
        stack.push_back(std::move(node));
        ++pos;
        break;
      }
      case '}':
        // Never pop the hidden root: a closing brace too many is malformed data.
        if (stack.size() <= 1) throw FormatError(text, pos);
        stack.pop_back();
        ++pos;
        break;
      case '"': {
        const std::size_t keyStart = pos;
        readString(text, pos, true, scratch);
        UnescapeI(scratch);
        currentKey = scratch;
        if (pos >= size) throw FormatError(text, keyStart);
        const std::size_t value = text.find_first_of("{\"", pos);
        if (value == std::string::npos) throw FormatError(text, keyStart);
        if (text[value] == '"') {
          pos = value;
          // A value running into the end of the text has swallowed the closing braces.
          if (!ReadQuoted(text, pos, false, scratch)) throw FormatError(text, keyStart);
          auto node = std::make_shared<Node>();
          node->text() = scratch;
          insert(std::move(node));
        }
        break;
      }
      default:
        ++pos;
        break;
    }
  }
  return CShNode(root).TryGetNodeForKey(std::string());
}

CShNode ParseFP(std::FILE* stream) {
  if (stream == nullptr) return {};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(stream, &std::fclose);
  std::string text;
  char block[1024];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, stream);
    text.append(block, got);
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
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CShNode ParseFromFile(const char* path) {
  if (path == nullptr || !IsRegularFile(path)) return {};
  return ParseFP(std::fopen(path, "rb"));
}

CShNode ParseFromFile(const wchar_t* path) {
  if (path == nullptr || !IsRegularFile(Utf16ToUtf8(path))) return {};
  return ParseFP(wfopen(path, L"rb"));
}

std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters) {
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

std::uint64_t asHex(CShNode node) {
  std::uint64_t value = 0;
  std::istringstream in(node.asString());
  if (!(in >> std::hex >> value)) return 0;
  return value;
}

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
  if (!node) throw std::out_of_range(kZeroPointer);
  return Descend(std::move(node), path, delimiters, false);
}

CShNode GetNodeNoThrow(CShNode node, const std::string& path, const std::string& delimiters) {
  if (!node) return {};
  return Descend(std::move(node), path, delimiters, true);
}

CShNode GetNode(CShNode node, int index, bool noThrow) {
  const std::string path = std::to_string(index);
  return noThrow ? GetNodeNoThrow(std::move(node), path, ".") : GetNode(std::move(node), path, ".");
}

std::string GetString(CShNode node, const std::string& path, const std::string& delimiters) {
  return GetNode(std::move(node), path, delimiters).asString();
}

int GetInt(CShNode node, const std::string& path, const std::string& delimiters) {
  return LeadingNumber<int>(GetNode(std::move(node), path, delimiters).node().text());
}

double GetDouble(CShNode node, const std::string& path, const std::string& delimiters) {
  return LeadingNumber<double>(GetNode(std::move(node), path, delimiters).node().text());
}

std::vector<std::string> GetKids(CShNode node) {
  if (!node) return {};
  return node.keys(false);
}

}  // namespace OldAPI

}  // namespace KyvSoftware::Json
