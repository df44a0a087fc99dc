// Texts in our JSON dialect: parsed, then every node walked and read as text and numbers.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/JsonReader.h"

namespace {

using namespace KyvSoftware::Json;

// Depth-first with an explicit stack: the parser takes any nesting depth.
void Walk(const CShNode& root) {
  std::vector<CShNode> stack{root};
  while (!stack.empty()) {
    const CShNode node = stack.back();
    stack.pop_back();
    (void)node.seqLength();
    (void)node.keys(true);
    (void)node.asString();
    try {
      (void)node.asInt();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    try {
      (void)node.asDouble();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    (void)asHex(node);
    for (const auto& [key, child] : node.node().children())
      if (child) stack.push_back(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CShNode root;
  try {
    root = Parse(text);
  } catch (const BadParse&) {
    return 0;
  }
  if (!root) return 0;
  Walk(root);
  (void)OldAPI::GetNodeNoThrow(root, "kyvres.type", ".");
  // A missing key is reported by std::out_of_range, as the old interface documents.
  try {
    (void)OldAPI::GetInt(root, "0", ".");
    (void)OldAPI::GetString(root, "kyvres.displayName.en", ".");
  } catch (const std::out_of_range&) {
  }
  return 0;
}
