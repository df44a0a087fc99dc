#pragma once
// A key-value writer that records every call as text: "open <scope>", "close <scope>"
// and "<key>=<value>".
#include <string>
#include <vector>

#include "designobjects/base/KeyValueTreeWriter.h"

namespace DesignObjectTests {

class KeyValueRecorder : public ShapeListObjects::IKeyValueTreeWriter {
 public:
  void OpenScope(std::string name) override { calls.push_back("open " + name); }
  void CloseScope(std::string name) override { calls.push_back("close " + name); }
  void WriteKeyValue(std::string key, std::string value) override { calls.push_back(key + "=" + value); }

  std::vector<std::string> calls;
};

}  // namespace DesignObjectTests
