#pragma once
// The style rules of an SVG document's "style" elements, and which of them apply to an
// element: type, class, id, universal and attribute selectors, compound and joined by
// descendant and child combinators, with ":root". Rules whose selectors need more (sibling
// combinators, other pseudo-classes, namespaces) never match; @-rules are passed over, so
// nothing is ever fetched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

// One element as rules see it: its local name and attributes.
struct SVGElementInfo {
  std::string name;
  std::vector<Xml::Attribute> attributes;

  // The value of the attribute without namespace of that name, or null.
  const std::string* Find(const std::string& attribute) const;
  // The words of its "class", sorted, each once: split when first asked for, so the
  // attributes must not change after.
  const std::vector<std::string>& ClassWords() const;

  mutable bool classWordsSplit = false;
  mutable std::vector<std::string> classWords{};
};

struct SVGDeclaration {
  std::wstring name;
  std::wstring value;  // trimmed, "!important" cut
  bool important = false;
};

// The declarations of a declaration list ("fill: red; stroke: blue !important"); the ';'
// inside brackets and quotes belongs to its value, comments are left out.
std::vector<SVGDeclaration> ParseDeclarations(const std::wstring& text);

class SVGStyleSheet {
 public:
  // Appends the rules of a style sheet's text.
  void Add(const std::wstring& text);
  bool Empty() const { return m_rules.empty(); }

  // The declarations of the rules matching the element, whose open ancestors are given
  // outermost first, in cascade order: by specificity, then in the order of the rules; the
  // important declarations after all others.
  std::vector<SVGDeclaration> Match(const SVGElementInfo& element, const std::vector<SVGElementInfo>& ancestors) const;
  // Past kMaxStyleRules rules, or once matching has taken its budget, no more rules are
  // taken or matched: a hostile sheet cannot stall the import.
  bool Exhausted() const { return m_exhausted || m_full; }

 private:
  struct AttributeTest {
    std::string name;
    char operation = 0;  // 0 present, '=' equal, '~' word, '|' dash prefix, '^' '$' '*'
    std::string value;
  };
  struct Compound {
    std::string type;  // empty: any
    std::vector<std::string> ids;
    std::vector<std::string> classes;
    std::vector<AttributeTest> attributes;
    bool root = false;
  };
  struct Selector {
    std::vector<Compound> parts;  // left to right
    std::vector<char> combinators;  // between parts: ' ' descendant, '>' child
    std::uint32_t specificity = 0;
  };
  struct Rule {
    Selector selector;
    std::vector<SVGDeclaration> declarations;
  };

  static bool ParseSelector(const std::string& text, Selector& selector);
  // Whether the compound matches; work grows by what the test reads.
  static bool Matches(const Compound& compound, const SVGElementInfo& element, bool isRoot, std::size_t& work);
  // Whether parts 0 to part match with part on chain[at]; memo holds what was tried, as
  // descendant combinators could otherwise try every way up the tree.
  bool MatchesAt(const Selector& selector, std::size_t part, const std::vector<const SVGElementInfo*>& chain,
                 std::size_t at, std::vector<std::int8_t>& memo) const;

  std::vector<Rule> m_rules;
  // The rules by the id, else the class, else the type their last compound asks for, each
  // in the order of the rules; those that ask for none of them apply to any element.
  std::unordered_map<std::string, std::vector<std::size_t>> m_byId, m_byClass, m_byType;
  std::vector<std::size_t> m_anyElement;
  mutable std::size_t m_work = 0;
  mutable bool m_exhausted = false;
  bool m_full = false;
};

inline constexpr std::size_t kMaxStyleRules = 10000;
inline constexpr std::size_t kMaxStyleMatchWork = std::size_t{1} << 26;

}  // namespace KyvSoftware::RorodIdev
