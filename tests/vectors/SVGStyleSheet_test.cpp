/*
 * Feeds small style sheets to SVGStyleSheet and checks which declarations come back for an
 * element, and in what order. Most tests go through Fills, which builds a sheet, matches one
 * element against it below a list of ancestors, and keeps the values of fill, so a rule's number
 * in the text shows its place in the cascade. The last test uses sheets directly, because rules
 * and matching effort are limited per sheet and the effort spent carries over from one Match to
 * the next.
 */
#include "vectors/SVGStyleSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace svg_style_sheet_test {

using namespace KyvSoftware::RorodIdev;
namespace Xml = KyvSoftware::Xml;

namespace {

// Builds an element as the sheet sees it, with attribute names whose first part is left empty.
// Attributes keep the order given.
SVGElementInfo Element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes = {}) {
  SVGElementInfo info{name, {}};
  for (auto& [n, v] : attributes) info.attributes.push_back({{"", n}, v});
  return info;
}

// The values the sheet gives the element's fill, in cascade order.
std::vector<std::wstring> Fills(const std::wstring& sheet, const SVGElementInfo& element,
                                const std::vector<SVGElementInfo>& ancestors = {}) {
  // A new sheet for each call, so neither rules nor spent matching effort leak from one case into
  // the next.
  SVGStyleSheet rules;
  rules.Add(sheet);
  std::vector<std::wstring> fills;
  // The order of Match is kept: the last value is the one that wins, and overridden ones stay in
  // the list for the tests to see.
  for (const SVGDeclaration& d : rules.Match(element, ancestors))
    if (d.name == L"fill") fills.push_back(d.value);
  return fills;
}

}  // namespace

TEST(SVGStyleSheet, SimpleSelectors) {
  // The class value has stray spaces on purpose: it must split into the words "big" and "red", so
  // .red matches while .re, a mere part of a word, does not.
  const SVGElementInfo rect = Element("rect", {{"id", "r1"}, {"class", " big  red "}, {"data-x", "en-GB"}});
  const struct {
    const wchar_t* selector;
    bool matches;
  } cases[] = {
      {L"rect", true},           {L"circle", false},        {L"Rect", false},         {L"*", true},
      {L".red", true},           {L".re", false},           {L".big.red", true},      {L".big.blue", false},
      {L"#r1", true},            {L"#r", false},            {L"rect#r1.big", true},   {L"circle.big", false},
      {L"[data-x]", true},       {L"[data-y]", false},      {L"[data-x=en-GB]", true}, {L"[data-x='en']", false},
      {L"[data-x|=en]", true},   {L"[data-x^=en]", true},   {L"[data-x$=GB]", true},   {L"[data-x*=n-G]", true},
      {L"[class~=red]", true},   {L"[class~=re]", false},   {L"[data-x=en-gb i]", false}, {L":root", true},
      {L"rect:hover", false},    {L"rect::before", false},  {L"svg|rect", false},     {L".a, rect", true},
  };
  for (const auto& c : cases) {
    const std::vector<std::wstring> fills = Fills(std::wstring(c.selector) + L"{fill:red}", rect);
    // One rule with one declaration gives one fill or none. A failure prints only lengths, so the
    // case has to be found by the length of its selector.
    EXPECT_EQ(fills.size(), c.matches ? 1u : 0u) << std::wstring(c.selector).size() << " " << fills.size();
  }
}

TEST(SVGStyleSheet, CombinatorsLookUpTheOpenElements) {
  // Ancestors run from the root inwards, the parent last. So "#layer > path" fails, as the parent
  // is the second g, and "g g g path" fails for want of a third g.
  const std::vector<SVGElementInfo> ancestors{Element("svg"), Element("g", {{"id", "layer"}}), Element("g")};
  const SVGElementInfo path = Element("path");
  const struct {
    const wchar_t* selector;
    bool matches;
  } cases[] = {
      {L"svg path", true},  {L"#layer path", true}, {L"#layer > path", false}, {L"#layer > g > path", true},
      {L"g g path", true},  {L"g g g path", false}, {L"svg > g path", true},   {L"g + path", false},
      {L"g ~ path", false}, {L":root path", true},  {L":root > path", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fills(std::wstring(c.selector) + L"{fill:red}", path, ancestors).size(), c.matches ? 1u : 0u)
        << std::wstring(c.selector).size();
  // The root has no ancestors; without them ":root" is the element itself.
  EXPECT_EQ(Fills(L":root{fill:red}", path, ancestors).size(), 0u);
}

TEST(SVGStyleSheet, CascadeOrderBySpecificityThenPlaceImportantLast) {
  const SVGElementInfo rect = Element("rect", {{"id", "r"}, {"class", "a"}});
  // Lowest priority first: * gives 4, rect 3, the two .a rules tie and keep their places as 2 then
  // 5, and #r comes last with 1.
  EXPECT_EQ(Fills(L"#r{fill:1} .a{fill:2} rect{fill:3} *{fill:4} .a{fill:5}", rect),
            (std::vector<std::wstring>{L"4", L"3", L"2", L"5", L"1"}));
  // An important declaration goes after a normal one even when its selector is weaker, so rect's 1
  // beats #r's 2.
  EXPECT_EQ(Fills(L"rect{fill:1 !important} #r{fill:2}", rect), (std::vector<std::wstring>{L"2", L"1"}));
  // Comments, markup comment delimiters and @-rules are passed over; nothing is fetched.
  EXPECT_EQ(Fills(L"<!-- /* .a{fill:0} */ @import url(x.css); @media print { rect { fill: 9 } } "
                  L"@font-face{src:url(f.woff)} .a { fill : 7 ; } -->",
                rect),
            (std::vector<std::wstring>{L"7"}));
  // A rule that does not close, and one without declarations.
  EXPECT_EQ(Fills(L".a{} rect{fill:8", rect), (std::vector<std::wstring>{L"8"}));
}

TEST(SVGStyleSheet, EachElementMeetsTheRulesOfItsIdClassesAndType) {
  // Rules of every kind of last compound, in cascade order by specificity, then by place.
  const std::wstring sheet =
      L".b{fill:1} #r{fill:2} rect{fill:3} *{fill:4} .a.b{fill:5} [data-x]{fill:6} g .a{fill:7} circle.a{fill:8} "
      L".c{fill:9} rect.b#r{fill:10} .a{fill:11} #q{fill:12} :root{fill:13} [class~=a]{fill:14} .b .a{fill:15}";
  // The g of class b lets "g .a" (7) and ".b .a" (15) match the nested elements of class a. The
  // circle stands without ancestors, so :root (13) applies to it instead.
  const std::vector<SVGElementInfo> ancestors{Element("svg"), Element("g", {{"class", "b"}})};
  const struct {
    SVGElementInfo element;
    bool nested;
    std::vector<std::wstring> fills;
  } cases[] = {
      {Element("rect", {{"id", "r"}, {"class", "b  a\ta"}, {"data-x", ""}}), true,
       {L"4", L"3", L"1", L"6", L"11", L"14", L"7", L"5", L"15", L"2", L"10"}},
      {Element("circle", {{"class", "a"}}), false, {L"4", L"11", L"13", L"14", L"8"}},
      {Element("path", {{"id", "q"}, {"class", ""}}), true, {L"4", L"12"}},
      {Element("rect", {{"id", "R"}, {"class", "A B"}}), true, {L"4", L"3"}},
  };
  // The first rect names class a twice yet gets 11 once, and its empty data-x still counts as
  // present. The last has id "R" and classes "A B", which match no lower-case rule, leaving 4 and
  // 3.
  for (const auto& c : cases)
    EXPECT_EQ(Fills(sheet, c.element, c.nested ? ancestors : std::vector<SVGElementInfo>{}), c.fills)
        << c.element.name;
  // Of many class words, the one a rule names.
  std::string words;
  // The words run from w0 to w4999 and the thousand .v rules name none of them, so only the rule
  // for the very last word may answer.
  for (int i = 0; i < 5000; ++i) words += "w" + std::to_string(i) + " ";
  std::wstring rules;
  for (int i = 0; i < 1000; ++i) rules += L".v" + std::to_wstring(i) + L"{fill:" + std::to_wstring(i) + L"}";
  EXPECT_EQ(Fills(rules + L".w4999{fill:x}", Element("rect", {{"class", words}})), (std::vector<std::wstring>{L"x"}));
}

TEST(SVGStyleSheet, Declarations) {
  // A semicolon inside url() or quotes does not end a declaration, and !IMPORTANT is read in any
  // case and taken off the value. The empty piece between ";;" and the "x" without a colon yield
  // nothing, which leaves three.
  const std::vector<SVGDeclaration> declarations =
      ParseDeclarations(L" fill : url(data:image/png;base64,AA) ; stroke:red!IMPORTANT;;font-family:'a;b'; x ");
  ASSERT_EQ(declarations.size(), 3u);
  EXPECT_EQ(declarations[0].name, L"fill");
  EXPECT_EQ(declarations[0].value, L"url(data:image/png;base64,AA)");
  EXPECT_FALSE(declarations[0].important);
  EXPECT_EQ(declarations[1].value, L"red");
  EXPECT_TRUE(declarations[1].important);
  EXPECT_EQ(declarations[2].value, L"'a;b'");
}

TEST(SVGStyleSheet, HostileSheetsAreBounded) {
  // Descendant combinators over a deep tree: tried once per element and part, not every way.
  std::vector<SVGElementInfo> ancestors(200, Element("g"));
  std::wstring selector;
  for (int i = 0; i < 30; ++i) selector += L"g ";
  // The 30 g parts fit the 200 ancestors in a vast number of ways, but no ancestor is an x, so a
  // search that tried them all would gain nothing.
  EXPECT_TRUE(Fills(selector + L"x path{fill:red}", Element("path"), ancestors).empty());
  EXPECT_EQ(Fills(selector + L"path{fill:red}", Element("path"), ancestors).size(), 1u);
  // Selectors longer than any a drawing program writes are passed over.
  EXPECT_TRUE(Fills(selector + selector + L"path{fill:red}", Element("path"), ancestors).empty());
  // Past the rules an import takes, the rest are dropped and the sheet says so.
  SVGStyleSheet many;
  std::wstring text;
  // Five rules more than the limit, each matching a rect with one declaration, so Match must
  // return exactly kMaxStyleRules.
  for (std::size_t i = 0; i < kMaxStyleRules + 5; ++i) text += L"rect{fill:red}";
  many.Add(text);
  EXPECT_TRUE(many.Exhausted());
  EXPECT_EQ(many.Match(Element("rect"), {}).size(), kMaxStyleRules);
  // Every rule matching every element: the declarations handed out are bounded, for the
  // elements' styles take each.
  SVGStyleSheet all;
  all.Add(text);
  std::size_t handedOut = 0, matched = 0;
  // Match uses up the sheet's effort: early calls return declarations, later ones come back empty.
  // More than 10 calls must succeed and fewer than 100, so the limit is reached within the loop.
  for (int i = 0; i < 100; ++i) {
    const std::size_t declarations = all.Match(Element("rect"), {}).size();
    handedOut += declarations;
    matched += declarations > 0 ? 1 : 0;
  }
  EXPECT_GT(matched, 10u);
  EXPECT_LT(matched, 100u);
  EXPECT_LE(handedOut, kMaxStyleMatchWork / 64);
  // Once spent, the effort is not renewed, so a further call on the same sheet still returns
  // nothing.
  EXPECT_TRUE(all.Match(Element("rect"), {}).empty());
}

}  // namespace svg_style_sheet_test
