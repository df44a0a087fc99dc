#include "core/Observable.h"

namespace Runtime {

std::shared_ptr<void> MakeKeyValueChanger(KeyValueObservable& object, const std::string& key) {
  object.WillChangeValueForKey(key);
  return std::shared_ptr<void>(nullptr, [object = &object, key](void*) { object->DidChangeValueForKey(key); });
}

}  // namespace Runtime
