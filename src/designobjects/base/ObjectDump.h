#pragma once
// A debugging trace of one object: a header with its class and address, then its
// key-value tree as indented text, line by line.
#include <functional>
#include <string>

namespace ShapeListObjects {

class MyObject;

// Does nothing when off. Traces each non-empty line the filter accepts (an empty filter
// accepts all); the filter may rewrite the line it is handed. Exceptions of the filter
// pass through.
void Dump(const MyObject& object, bool off, std::function<bool(std::string&)> filter);

}  // namespace ShapeListObjects
