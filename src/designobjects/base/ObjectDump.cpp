#include "designobjects/base/ObjectDump.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/StringKeyValueTreeWriter.h"
#include "fundamentals/Trace.h"

namespace ShapeListObjects {

namespace {

// The readable class name of a type; the mangled one when it does not demangle.
std::string ClassName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace

void Dump(const MyObject& object, bool off, std::function<bool(std::string&)> filter) {
  if (off) return;
  const std::string name = ClassName(typeid(object));
  const char* const format = "MyObject (%s): %p\n";
  std::vector<char> header(name.size() + 64);
  std::snprintf(header.data(), header.size(), format, name.c_str(),
                static_cast<const void*>(&object));

  StringKeyValueTreeWriter writer;
  object.WriteKeyValue(writer);
  const std::string text = std::string(header.data()) + writer.Text();

  if (!filter) filter = [](std::string&) { return true; };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (filter(line)) KyvSoftware::Debugging::TraceAlways("%s\n", line.c_str(), 0, 0, 0);
  }
}

}  // namespace ShapeListObjects
