/*
 * Turns style sheet text into rules and finds the declarations that apply to an SVG element. Add
 * cuts a sheet into blocks, parses each selector and files the rule under one key of its last
 * compound: an id, a class, a type, or none. Match gathers candidate rules by those keys, tests
 * the last compound first, then climbs the ancestors through MatchesAt and returns the
 * declarations weakest first. A rule's place in m_rules is also its place in the cascade, so the
 * order of Add calls matters. Matching counts its work, and past the limit Match returns nothing.
 */
#include "vectors/SVGStyleSheet.h"

#include <algorithm>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Longer selectors are no one's: they are passed over.
constexpr std::size_t kMaxSelectorParts = 32;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f'; }

// A text of nothing but white space gives an empty one: the first loop runs up to last, and the
// second then has nothing to take.
std::wstring Trimmed(const std::wstring& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The word must be given in lower case, since only the text is folded, and only its A-Z. The
// closing length test refuses a text that merely begins with the word.
bool EqualsIgnoringCase(const std::wstring& text, const wchar_t* word) {
  std::size_t i = 0;
  for (; word[i] != 0; ++i) {
    if (i >= text.size()) return false;
    wchar_t c = text[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != word[i]) return false;
  }
  return i == text.size();
}

// The text without its comments and the markup comment delimiters a style element may
// hold.
std::wstring WithoutComments(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, L"/*") == 0) {
      const std::size_t end = text.find(L"*/", i + 2);
      i = end == std::wstring::npos ? text.size() : end + 2;
      out.push_back(L' ');
    } else if (text.compare(i, 4, L"<!--") == 0) {
      // Only the delimiter goes; the rules between "<!--" and "-->" are kept.
      i += 4;
    } else if (text.compare(i, 3, L"-->") == 0) {
      i += 3;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// Splits at the separator outside brackets and quotes.
std::vector<std::wstring> SplitOutside(const std::wstring& text, wchar_t separator) {
  // The last piece is added even when empty, so "a;b;" gives "a", "b" and "". Callers have to drop
  // empty pieces themselves. A closing bracket without an opening one is kept as plain text and
  // does not push the depth below 0.
  std::vector<std::wstring> pieces;
  std::wstring piece;
  int depth = 0;
  wchar_t quote = 0;
  for (wchar_t c : text) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'(' || c == L'[') {
      ++depth;
    } else if ((c == L')' || c == L']') && depth > 0) {
      --depth;
    } else if (c == separator && depth == 0) {
      pieces.push_back(std::move(piece));
      // A moved-from string has no specified content, so it is cleared before the next piece is
      // gathered.
      piece.clear();
      continue;
    }
    piece.push_back(c);
  }
  pieces.push_back(std::move(piece));
  return pieces;
}

// The end of the block that opens at text[open] ('{'), nested blocks and quotes taken in;
// the text's size when it does not close.
std::size_t BlockEnd(const std::wstring& text, std::size_t open) {
  int depth = 0;
  wchar_t quote = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'{') {
      ++depth;
    } else if (c == L'}' && --depth == 0) {
      return i;
    }
  }
  return text.size();
}

// Works on UTF-8 bytes: every byte of a character beyond ASCII is 0x80 or more and counts as part
// of a name. The cast is needed because char may be signed, which would make those bytes negative.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// A CSS identifier at i, with escapes taken literally; empty when none starts there.
std::string ReadName(const std::string& text, std::size_t& i) {
  std::string name;
  while (i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // The byte after the backslash is taken whatever it is, so "a\.b" reads as the name "a.b"
      // rather than as a type followed by a class.
      name.push_back(text[i + 1]);
      i += 2;
    } else if (IsNameCharacter(text[i])) {
      name.push_back(text[i++]);
    } else {
      break;
    }
  }
  return name;
}

// Runs of white space count as one separator, and an empty or blank text gives no words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether word is one of the white-space separated words of text.
bool HasWord(const std::string& text, const std::string& word) {
  // An empty word, or one with white space in it, can never be one of the separated words. The
  // empty one must also be refused because find would report it at every position.
  if (word.empty() || std::any_of(word.begin(), word.end(), IsSpaceByte)) return false;
  // A hit inside a longer word does not end the search: for "big" in "bigger big" the hit at 0
  // fails on the 'g' after it, and the one at 7 succeeds.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || IsSpaceByte(text[at - 1])) && (end == text.size() || IsSpaceByte(text[end]))) return true;
  }
  return false;
}

// Work a matched declaration costs, in the units of a compound tried: it is copied, and
// the element's style reads and names it, which takes about a hundred times as long.
constexpr std::size_t kDeclarationWork = 128;

}  // namespace

// Only attributes without namespace and prefix count. Null means absent or without a value. The
// pointer leads into the element's own attributes and holds only while these stay unchanged.
const std::string* SVGElementInfo::Find(const std::string& attribute) const {
  for (const Xml::Attribute& a : attributes)
    if (a.name.namespaceUri.empty() && a.name.prefix.empty() && a.name.localName == attribute && a.value) return &*a.value;
  return nullptr;
}

// The words are split on the first call and kept, so a later change to the attribute is not seen.
// They are sorted for the binary searches in Matches, and free of duplicates so that Match takes
// each class list once: with class="a a" it would otherwise collect the rules of "a" twice.
const std::vector<std::string>& SVGElementInfo::ClassWords() const {
  if (!classWordsSplit) {
    classWordsSplit = true;
    if (const std::string* own = Find("class")) {
      classWords = Words(*own);
      std::sort(classWords.begin(), classWords.end());
      classWords.erase(std::unique(classWords.begin(), classWords.end()), classWords.end());
    }
  }
  return classWords;
}

// Declarations stay in written order, repeated names included, so that a later one can override an
// earlier one. Names keep their case, and an empty value is kept while an empty name is dropped.
std::vector<SVGDeclaration> ParseDeclarations(const std::wstring& text) {
  std::vector<SVGDeclaration> declarations;
  for (const std::wstring& piece : SplitOutside(WithoutComments(text), L';')) {
    const std::size_t colon = piece.find(L':');
    if (colon == std::wstring::npos) continue;
    SVGDeclaration declaration;
    declaration.name = Trimmed(piece.substr(0, colon));
    declaration.value = Trimmed(piece.substr(colon + 1));
    // The last '!' decides, and white space may follow it: "red ! IMPORTANT" gives the value "red"
    // marked important. Any other word after the '!' leaves the value whole.
    const std::size_t bang = declaration.value.rfind(L'!');
    if (bang != std::wstring::npos && EqualsIgnoringCase(Trimmed(declaration.value.substr(bang + 1)), L"important")) {
      declaration.important = true;
      declaration.value = Trimmed(declaration.value.substr(0, bang));
    }
    if (!declaration.name.empty()) declarations.push_back(std::move(declaration));
  }
  return declarations;
}

// Reads one selector without commas, such as "g > rect.big", into compounds joined by combinators.
// False means that it uses something not taken here; the selector may then be half filled and must
// be discarded.
bool SVGStyleSheet::ParseSelector(const std::string& text, Selector& selector) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    bool skipped = false;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\f'))
      ++i, skipped = true;
    return skipped;
  };
  std::uint32_t ids = 0, classes = 0, types = 0;
  skipSpace();
  while (i < text.size()) {
    Compound compound;
    bool any = false;
    if (text[i] == '*') {
      ++i;
      // '*' makes the compound valid without setting a type or adding to the specificity.
      any = true;
    } else if (IsNameCharacter(text[i]) || text[i] == '\\') {
      compound.type = ReadName(text, i);
      ++types;
      any = true;
    }
    while (i < text.size()) {
      const char c = text[i];
      if (c == '#' || c == '.') {
        ++i;
        const std::string name = ReadName(text, i);
        if (name.empty()) return false;
        (c == '#' ? compound.ids : compound.classes).push_back(name);
        ++(c == '#' ? ids : classes);
      } else if (c == '[') {
        const std::size_t end = text.find(']', i);
        if (end == std::string::npos) return false;
        std::string inside = text.substr(i + 1, end - i - 1);
        i = end + 1;
        AttributeTest test;
        std::size_t k = 0;
        while (k < inside.size() && inside[k] == ' ') ++k;
        test.name = ReadName(inside, k);
        if (test.name.empty()) return false;
        while (k < inside.size() && inside[k] == ' ') ++k;
        if (k < inside.size()) {
          if (inside[k] == '=') {
            // Without an operator the operation keeps its initial value.
            test.operation = '=';
            ++k;
          } else if (k + 1 < inside.size() && inside[k + 1] == '=' && std::string("~|^$*").find(inside[k]) != std::string::npos) {
            test.operation = inside[k];
            k += 2;
          } else {
            return false;
          }
          while (k < inside.size() && inside[k] == ' ') ++k;
          if (k < inside.size() && (inside[k] == '"' || inside[k] == '\'')) {
            const std::size_t close = inside.find(inside[k], k + 1);
            if (close == std::string::npos) return false;
            test.value = inside.substr(k + 1, close - k - 1);
            k = close + 1;
          } else {
            test.value = ReadName(inside, k);
          }
          while (k < inside.size() && inside[k] == ' ') ++k;
          if (k != inside.size()) return false;  // a case flag or more: not taken
        }
        compound.attributes.push_back(std::move(test));
        ++classes;
      } else if (c == ':') {
        ++i;
        const std::string name = ReadName(text, i);
        // ":root" is the one pseudo-class taken. Any other, and a pseudo-element such as
        // "::before", whose name reads as empty here, refuses the whole selector.
        if (name != "root") return false;
        compound.root = true;
        ++classes;
      } else {
        break;
      }
      any = true;
    }
    if (!any) return false;
    selector.parts.push_back(std::move(compound));
    if (selector.parts.size() > kMaxSelectorParts) return false;
    const bool spaced = skipSpace();
    // The end is tested before a combinator is added, so that trailing white space does not count
    // as a descendant combinator.
    if (i >= text.size()) break;
    // '>' is looked for before the white space is judged, since in "g > rect" the space belongs to
    // the child combinator.
    if (text[i] == '>') {
      ++i;
      skipSpace();
      selector.combinators.push_back('>');
    } else if (spaced) {
      selector.combinators.push_back(' ');
    } else {
      return false;  // sibling combinators, namespaces and the like
    }
  }
  // Each combinator needs a compound after it: "g >" ends with one part and one combinator and is
  // refused here. Later code relies on combinators[n] joining parts[n] and parts[n + 1].
  if (selector.parts.empty() || selector.combinators.size() + 1 != selector.parts.size()) return false;
  // Each count has a byte of its own, so specificities compare as plain numbers: "#a .b.c rect"
  // gives 1, 2, 1, that is 65536 + 512 + 1 = 66049. The cap at 255 keeps a count from spilling
  // into the next higher one, where 256 classes would pass for an id.
  selector.specificity = std::min(ids, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u);
  return true;
}

// May be called for several sheets: rules are appended, so at equal specificity those of a later
// call come later in the cascade.
void SVGStyleSheet::Add(const std::wstring& original) {
  const std::wstring text = WithoutComments(original);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) break;
    if (text[i] == L'@') {
      // An @-rule is a statement up to ';' or a block; neither is taken.
      std::size_t j = i;
      while (j < text.size() && text[j] != L';' && text[j] != L'{') ++j;
      i = j < text.size() && text[j] == L'{' ? BlockEnd(text, j) + 1 : j + 1;
      continue;
    }
    const std::size_t open = text.find(L'{', i);
    if (open == std::wstring::npos) break;
    const std::size_t close = BlockEnd(text, open);
    const std::wstring selectors = text.substr(i, open - i);
    const std::vector<SVGDeclaration> declarations =
        ParseDeclarations(text.substr(open + 1, close == text.size() ? std::wstring::npos : close - open - 1));
    i = close + 1;
    // A block without declarations uses up none of the places that kMaxStyleRules allows.
    if (declarations.empty()) continue;
    for (const std::wstring& piece : SplitOutside(selectors, L',')) {
      if (m_rules.size() >= kMaxStyleRules) {
        m_full = true;
        return;
      }
      Rule rule;
      // A refused selector drops only its own piece of the list: "a:hover, rect" still gives a
      // rule for "rect".
      if (!ParseSelector(Utf16ToUtf8(Trimmed(piece)), rule.selector)) continue;
      rule.declarations = declarations;
      const Compound& last = rule.selector.parts.back();
      const std::size_t index = m_rules.size();
      // The rule goes into exactly one list, under the first id, else the first class, else the
      // type. The key is a condition the last compound sets anyway, so no match is lost, and one
      // list per rule keeps Match free of duplicates.
      if (!last.ids.empty())
        m_byId[last.ids.front()].push_back(index);
      else if (!last.classes.empty())
        m_byClass[last.classes.front()].push_back(index);
      else if (!last.type.empty())
        m_byType[last.type].push_back(index);
      else
        m_anyElement.push_back(index);
      m_rules.push_back(std::move(rule));
    }
  }
}

// Tests one compound against one element, without regard to its ancestors; every condition must
// hold. The type is compared with its case. Work is added as it goes, so a test that fails early
// costs little.
bool SVGStyleSheet::Matches(const Compound& compound, const SVGElementInfo& element, bool isRoot, std::size_t& work) {
  ++work;
  if (!compound.type.empty() && compound.type != element.name) return false;
  if (compound.root && !isRoot) return false;
  // Finding an attribute reads them all, and a value is read along its length.
  const auto find = [&](const std::string& name) {
    work += element.attributes.size() / 8;
    return element.Find(name);
  };
  for (const std::string& id : compound.ids) {
    const std::string* own = find("id");
    if (own == nullptr || *own != id) return false;
  }
  if (!compound.classes.empty()) {
    const std::vector<std::string>& names = element.ClassWords();
    for (const std::string& name : compound.classes)
      if (!std::binary_search(names.begin(), names.end(), name)) return false;
  }
  for (const AttributeTest& test : compound.attributes) {
    const std::string* own = find(test.name);
    if (own == nullptr) return false;
    const std::string& v = *own;
    const std::string& w = test.value;
    // An operation outside the cases below leaves this true, so finding the attribute is enough.
    bool ok = true;
    switch (test.operation) {
      case '=': ok = v == w; break;
      case '~':
        work += v.size() / 16;
        ok = test.name == "class" ? std::binary_search(element.ClassWords().begin(), element.ClassWords().end(), w)
                                  : HasWord(v, w);
        break;
      // The value itself or a start of it up to a hyphen: "en" takes "en" and "en-GB" but not
      // "english".
      case '|': ok = v == w || v.compare(0, w.size() + 1, w + "-") == 0; break;
      // An empty operand would be found in every value, so here and in the next two cases it
      // matches nothing.
      case '^': ok = !w.empty() && v.compare(0, w.size(), w) == 0; break;
      case '$': ok = !w.empty() && v.size() >= w.size() && v.compare(v.size() - w.size(), w.size(), w) == 0; break;
      case '*':
        work += v.size() / 16;
        ok = !w.empty() && v.find(w) != std::string::npos;
        break;
      default: break;
    }
    if (!ok) return false;
  }
  return true;
}

// Whether the parts up to this one match with this one placed on chain[at]. The chain runs from
// the root at 0 down to the element, so a parent is at - 1. The memo holds -1 for unknown, 0 for
// no and 1 for yes, per part and place; without it, descendant combinators would try the same
// pairs again and again on deep trees.
bool SVGStyleSheet::MatchesAt(const Selector& selector, std::size_t part, const std::vector<const SVGElementInfo*>& chain,
                              std::size_t at, std::vector<std::int8_t>& memo) const {
  // The reference stays good through the recursion because the memo is not resized there.
  std::int8_t& known = memo[part * chain.size() + at];
  if (known >= 0) return known == 1;
  bool result = Matches(selector.parts[part], *chain[at], at == 0, m_work);
  if (result && part > 0) {
    result = false;
    // A child combinator at the root falls through to the loop, which has no places to try, and so
    // fails.
    if (at > 0 && selector.combinators[part - 1] == '>') {
      result = MatchesAt(selector, part - 1, chain, at - 1, memo);
    } else {
      for (std::size_t up = at; up-- > 0 && !result;) result = MatchesAt(selector, part - 1, chain, up, memo);
    }
  }
  known = result ? 1 : 0;
  return result;
}

// The ancestors must come outermost first; an empty list makes the element the root. An empty
// result means no match or the work limit reached, which m_exhausted tells apart.
std::vector<SVGDeclaration> SVGStyleSheet::Match(const SVGElementInfo& element,
                                                 const std::vector<SVGElementInfo>& ancestors) const {
  if (m_rules.empty() || m_exhausted) return {};
  // Only the rules whose last compound can match the element, in the order of the rules.
  std::vector<std::size_t> candidates;
  std::size_t lists = 0;
  const auto take = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& index, const std::string& key) {
    ++m_work;
    const auto found = index.find(key);
    if (found == index.end()) return;
    candidates.insert(candidates.end(), found->second.begin(), found->second.end());
    ++lists;
  };
  if (!m_anyElement.empty()) {
    candidates = m_anyElement;
    ++lists;
  }
  take(m_byType, element.name);
  if (!m_byId.empty())
    if (const std::string* id = element.Find("id")) take(m_byId, *id);
  if (!m_byClass.empty())
    for (const std::string& word : element.ClassWords()) take(m_byClass, word);
  // A single list is already in rising order, as Add appends growing indices. Several lists must
  // be sorted back into rule order, on which the stable sort below relies.
  if (lists > 1) {
    m_work += candidates.size();
    std::sort(candidates.begin(), candidates.end());
  }
  std::vector<const SVGElementInfo*> chain;
  std::vector<const Rule*> matched;
  std::vector<std::int8_t> memo;
  for (const std::size_t index : candidates) {
    const Rule& rule = m_rules[index];
    const std::size_t parts = rule.selector.parts.size();
    // The last compound decides most rules at once.
    if (!Matches(rule.selector.parts.back(), element, ancestors.empty(), m_work)) continue;
    if (parts > 1) {
      // Built for the first candidate that needs it and shared by the rest.
      if (chain.empty()) {
        chain.reserve(ancestors.size() + 1);
        for (const SVGElementInfo& a : ancestors) chain.push_back(&a);
        chain.push_back(&element);
      }
      // The answers belong to one selector, so they are reset for every rule.
      memo.assign(parts * chain.size(), -1);
      m_work += memo.size() / 16;
      if (!MatchesAt(rule.selector, parts - 1, chain, chain.size() - 1, memo)) continue;
    }
    matched.push_back(&rule);
    m_work += rule.declarations.size() * kDeclarationWork;
    // Tested at each match to stop before more is collected. The test after the loop covers work
    // spent on candidates that did not match.
    if (m_work > kMaxStyleMatchWork) {
      m_exhausted = true;
      return {};
    }
  }
  if (m_work > kMaxStyleMatchWork) {
    m_exhausted = true;
    return {};
  }
  // Stable, so that rules of equal specificity keep their order and the later one wins.
  std::stable_sort(matched.begin(), matched.end(),
                   [](const Rule* a, const Rule* b) { return a->selector.specificity < b->selector.specificity; });
  std::vector<SVGDeclaration> normal, important;
  for (const Rule* rule : matched)
    for (const SVGDeclaration& d : rule->declarations) (d.important ? important : normal).push_back(d);
  // Important declarations go last, whatever their specificity: with "#a {fill: red}" and "rect
  // {fill: blue !important}" the result is red, then blue, and applying the list in order with
  // overwriting leaves blue.
  normal.insert(normal.end(), important.begin(), important.end());
  return normal;
}

}  // namespace KyvSoftware::RorodIdev
