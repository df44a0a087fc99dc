#pragma once
// Receiver of an object's description as a tree of named scopes and key-value pairs.
#include <string>

namespace ShapeListObjects {

class IKeyValueTreeWriter {
 public:
  virtual ~IKeyValueTreeWriter() = default;
  virtual void OpenScope(std::string name) = 0;
  // Ends the innermost scope; the name plays no part.
  virtual void CloseScope(std::string name) = 0;
  // Values are already text.
  virtual void WriteKeyValue(std::string key, std::string value) = 0;
};

}  // namespace ShapeListObjects
