#pragma once
// A resource description: one ".kyvres" file in our JSON dialect whose outer member
// "kyvres" describes a bead, background, font, frame and so on. Items answer typed
// questions about it; a missing value throws IItem::NotFoundException.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/ItemKey.h"
#include "fundamentals/JsonReader.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::KyvResources {

enum class KnownTypes : std::int32_t {
  FabricBackground = 0,
  GarmentBackground = 1,
  Bead = 2,
  Morlane = 3,
  QuiltBlockBackground = 4,
  Font = 5,
  Frame = 6,
  Flourish = 7,
  ProjectInTheHoop = 8,
  Unknown = -1,
  All = -2,  // search argument only: the nine types 0 to 8
};

class IItem {
 public:
  class NotFoundException {};

  virtual ~IItem() = default;

  // The "kyvres" member; empty for an item without a description.
  virtual const Json::CShNode& GetJsonNode() const = 0;
  // The file's path relative to the item's folder, with slashes only.
  virtual std::string JoinPath(std::string file) const = 0;
  // The path up to and including its last separator (a backslash anywhere wins).
  virtual std::string GetFolder() const = 0;
  // The text of the language from an object keyed by language code; falls back to English,
  // then to the first non-empty text. Never throws.
  virtual std::string GetLocalizedValue(std::string languageCode, std::string key) const = 0;
  virtual std::string GetDisplayName(std::string languageCode) const = 0;
  virtual std::string GetSource() const = 0;
  virtual std::string GetType() const = 0;
  virtual std::string GetUUID() const = 0;
  virtual std::string GetPath() const = 0;
  virtual KnownTypes GetKnownType() const = 0;
  // False without a description; true when every associated file can be read.
  virtual bool AssociatedFilesPresent() const = 0;
  // (name, file) in document order.
  virtual std::vector<std::pair<std::string, std::string>> GetAssociatedFiles() const = 0;
  virtual std::wstring GetAssociatedFilePath(Json::ItemKey name) const = 0;
  virtual std::string GetFeatureLevel() const = 0;
  // Values one or two levels down; an unassigned second key means one level.
  virtual double GetFloat(Json::ItemKey first, Json::ItemKey second = Json::ItemKey()) const = 0;
  virtual int GetInt(Json::ItemKey first, Json::ItemKey second = Json::ItemKey()) const = 0;
  virtual std::string GetString(Json::ItemKey first, Json::ItemKey second = Json::ItemKey()) const = 0;
  virtual optional<std::string> GetStringOpt(Json::ItemKey first,
                                             Json::ItemKey second = Json::ItemKey()) const = 0;
};

// Never empty: a missing or malformed file gives an item without a description.
std::unique_ptr<IItem> MakeItemFromPath(std::wstring path);

}  // namespace KyvSoftware::KyvResources
