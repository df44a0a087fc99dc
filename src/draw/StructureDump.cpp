/*
 * Turns a node tree into bracketed text and sends it to the trace. DumpStructure walks the nodes
 * once and keeps a stack of the containers whose brace is still open; parent links decide when to
 * close one, and the stack's depth gives the indent. The raw text is rich in newlines and spaces,
 * and one of two tidying passes then shapes it. TraceStructure joins both shapes.
 */
#include "draw/StructureDump.h"

#include <algorithm>
#include <vector>

#include "draw/NodeIterator.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/Trace.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Tidying stops after this many removals.
constexpr std::size_t kMaxTidyRounds = 10000;

std::string Indent(std::size_t k) { return std::string(2 * k, ' '); }

// A node is not its own ancestor: the search starts at the parent.
bool IsAncestor(const CNode* candidate, const CNode& node) {
  for (const CNode* p = node.GetParent(); p != nullptr; p = p->GetParent())
    if (p == candidate) return true;
  return false;
}

// Drops newlines, then one space of each doubled pair, earliest first.
std::string TidyOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t removed = 0;
  for (const char ch : text) {
    if (ch == '\n') continue;
    // Comparing with the last character kept lets spaces merge across a dropped newline: "{\n  G1"
    // becomes "{ G1".
    if (ch == ' ' && !out.empty() && out.back() == ' ' && removed < kMaxTidyRounds) {
      ++removed;
      continue;
    }
    out.push_back(ch);
  }
  return out;
}

// Removes inner lines holding only 0, 2, ... 12 spaces: those with fewer spaces first,
// then by position. Removing a whole line never changes another, so one pass will do.
std::string TidyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(text.substr(from, nl - from));
  lines.push_back(text.substr(from));

  std::vector<std::pair<std::size_t, std::size_t>> blanks;  // (spaces, line)
  // The first and last pieces stay even when blank, so a newline that opens or ends the text
  // survives.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() <= 12 && l.size() % 2 == 0 && l.find_first_not_of(' ') == std::string::npos)
      blanks.emplace_back(l.size(), i);
  }
  // The order matters just when the cap below cuts the list: longer blank lines are then the ones
  // left in.
  std::sort(blanks.begin(), blanks.end());
  if (blanks.size() > kMaxTidyRounds) blanks.resize(kMaxTidyRounds);
  std::vector<bool> drop(lines.size(), false);
  for (const auto& b : blanks) drop[b.second] = true;

  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (drop[i]) continue;
    if (!first) out.push_back('\n');
    out += lines[i];
    first = false;
  }
  return out;
}

}  // namespace

std::string DumpStructure(CNode& node, bool oneLine, bool withNames) {
  std::vector<const CNode*> open;  // containers whose brace was written
  std::string out;
  unsigned n = 1;

  // Closes the open containers down to the first for which keep answers true.
  const auto closeUntil = [&](const auto& keep) {
    for (int round = 0; round < 100 && !open.empty() && !keep(open.back()); ++round) {
      const std::size_t d = open.size() - 1;
      out += "\n" + Indent(d) + "}\n" + Indent(d);
      open.pop_back();
    }
  };

  for (const CNode& x : NodeRange(node)) {
    // Containers that do not hold x are closed first, since the indent s is read from what stays
    // open.
    closeUntil([&x](const CNode* c) { return IsAncestor(c, x); });
    const std::string type = x.GetTypeName();
    const std::size_t s = open.size();
    const std::string mark = (x.GetFlags() & kNodeSelected) != 0 ? "*" : "";
    const std::string label = withNames ? "|" + Utf16ToUtf8(x.GetName()) + "|" : "";
    if (type == "Root") {
      out += "\n" + Indent(s) + "{\n" + Indent(s + 1);
      open.push_back(&x);
    } else if (type == "Group") {
      // One counter serves groups and paths, and a root takes no number: a root with a group of
      // two cardinal paths gives "{ G1 { C2 C3 } }" in the one-line form.
      out += "\n" + Indent(s) + "G" + std::to_string(n++) + mark + label + " {\n" + Indent(s + 1);
      open.push_back(&x);
    } else if (type == "CardinalPath" || type == "KyvCurvePath" || type == "KyvBezierPath") {
      const char letter = type == "CardinalPath" ? 'C' : type == "KyvCurvePath" ? 'c' : 'B';
      out += letter + std::to_string(n++) + mark + label + " ";
    }
  }
  // Nothing is kept here, so the braces still open after the walk are closed.
  closeUntil([](const CNode*) { return false; });
  return oneLine ? TidyOneLine(out) : TidyLines(out);
}

void TraceStructure(CNode* root) {
  std::string compact, indented;
  if (root != nullptr) {
    compact = DumpStructure(*root, true, false);
    indented = DumpStructure(*root, false, false);
  }
  const std::string text = "Structure is\n" + compact + "\n" + indented;
  Debugging::TraceAlways0(text.c_str());
}

}  // namespace KyvSoftware::RorodIdev
