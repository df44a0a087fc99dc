#pragma once
// Finding resource items in a tree of resource folders: all items of some types, or the
// one item with a UUID and type. The single-item search parses on a worker thread while
// the caller walks the folders, and remembers what it parsed in a process-wide cache.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fundamentals/ResourceItem.h"

namespace KyvSoftware::KyvResources {

// Every ".kyvres" item under the folder (UTF-8) whose type is in the set (All stands for
// the nine types), in walk order; with requireAssociatedFiles, only items whose associated
// files are all present. Uses no cache.
std::vector<std::unique_ptr<IItem>> EnumerateItemsByKnownTypes(std::string folder,
                                                               const std::set<KnownTypes>& types,
                                                               bool requireAssociatedFiles,
                                                               bool recurse);

// The nearest item (breadth-first) under the folder whose UUID equals uuid byte for byte,
// whose type is type (any known type for All) and whose associated files are present;
// empty when there is none. Safe to call from several threads at once.
std::unique_ptr<IItem> FindItemWithUUIDAndType(std::wstring folder, std::string uuid, KnownTypes type);

void ClearCacheForFindItem();

}  // namespace KyvSoftware::KyvResources
