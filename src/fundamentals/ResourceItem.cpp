#include "fundamentals/ResourceItem.h"

#include "fundamentals/FileAccess.h"
#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::KyvResources {

namespace {

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

KnownTypes KnownTypeOfText(const std::string& type) {
  static const std::pair<const char*, KnownTypes> kTypes[] = {
      {"fabricBackground", KnownTypes::FabricBackground},
      {"garmentBackground", KnownTypes::GarmentBackground},
      {"bead", KnownTypes::Bead},
      {"morlane", KnownTypes::Morlane},
      {"quiltBlockBackground", KnownTypes::QuiltBlockBackground},
      {"font", KnownTypes::Font},
      {"frame", KnownTypes::Frame},
      {"flourish", KnownTypes::Flourish},
      {"projectInTheHoop", KnownTypes::ProjectInTheHoop},
  };
  for (const auto& [text, value] : kTypes) {
    if (type == text) return value;
  }
  return KnownTypes::Unknown;
}

class Item final : public IItem {
 public:
  explicit Item(const std::wstring& path);

  const Json::CShNode& GetJsonNode() const override { return m_description; }
  std::string JoinPath(std::string file) const override;
  std::string GetFolder() const override { return m_folder; }
  std::string GetLocalizedValue(std::string languageCode, std::string key) const override;
  std::string GetDisplayName(std::string languageCode) const override {
    return GetLocalizedValue(std::move(languageCode), "displayName");
  }
  std::string GetSource() const override { return TextOrEmpty("source"); }
  std::string GetType() const override { return GetStringImpl("type", {}); }
  std::string GetUUID() const override { return GetStringImpl("UUID", {}); }
  std::string GetPath() const override { return m_path; }
  KnownTypes GetKnownType() const override;
  bool AssociatedFilesPresent() const override;
  std::vector<std::pair<std::string, std::string>> GetAssociatedFiles() const override;
  std::wstring GetAssociatedFilePath(Json::ItemKey name) const override;
  std::string GetFeatureLevel() const override { return TextOrEmpty("featureLevel"); }
  double GetFloat(Json::ItemKey first, Json::ItemKey second) const override {
    return Lookup(first, second).asDouble();
  }
  int GetInt(Json::ItemKey first, Json::ItemKey second) const override {
    return Lookup(first, second).asInt();
  }
  std::string GetString(Json::ItemKey first, Json::ItemKey second) const override {
    return Lookup(first, second).asString();
  }
  optional<std::string> GetStringOpt(Json::ItemKey first, Json::ItemKey second) const override;

 private:
  // The text of member key of node, or of the description when node is empty.
  std::string GetStringImpl(const std::string& key, Json::CShNode node) const;
  std::string TextOrEmpty(const std::string& key) const;
  // The node one or two levels down; empty when missing.
  Json::CShNode TryLookup(const Json::ItemKey& first, const Json::ItemKey& second) const;
  Json::CShNode Lookup(const Json::ItemKey& first, const Json::ItemKey& second) const;
  static std::wstring JoinFolderFile(std::wstring folder, const std::wstring& file);

  std::string m_folder;
  std::string m_path;
  Json::CShNode m_document;
  Json::CShNode m_description;
};

Item::Item(const std::wstring& path) : m_path(Utf16ToUtf8(path)) {
  try {
    m_document = Json::ParseFromFile(path.c_str());
  } catch (const Json::BadParse&) {
    m_document = Json::CShNode();
  }
  if (m_document) m_description = m_document.TryGetNodeForKey("kyvres");

  std::size_t separator = path.rfind(L'\\');
  if (separator == std::wstring::npos) separator = path.rfind(L'/');
  if (separator != std::wstring::npos) m_folder = Utf16ToUtf8(path.substr(0, separator + 1));
}

std::string Item::JoinPath(std::string file) const {
  std::string result = m_folder;
  if (result.empty() || (result.back() != '\\' && result.back() != '/')) result.push_back('/');
  result += file;
  findAndReplace(result, "\\", "/");
  return result;
}

std::string Item::GetLocalizedValue(std::string languageCode, std::string key) const {
  try {
    const std::string language = AsciiLower(std::move(languageCode));
    const Json::CShNode member = m_description.TryGetNodeForKey(key);
    if (!member) return {};
    std::string fallback;
    for (const std::string& code : member.keys(true)) {
      std::string text = GetStringImpl(code, member);
      if (text.empty()) continue;
      const std::string lowerCode = AsciiLower(code);
      if (fallback.empty() || lowerCode == "en") fallback = text;
      if (lowerCode == language) return text;
    }
    return fallback;
  } catch (...) {
    return {};
  }
}

KnownTypes Item::GetKnownType() const {
  try {
    return KnownTypeOfText(GetType());
  } catch (...) {
    return KnownTypes::Unknown;
  }
}

bool Item::AssociatedFilesPresent() const {
  if (!m_description) return false;
  try {
    const std::wstring folder = Utf8ToUtf16(m_folder);
    for (const auto& entry : GetAssociatedFiles()) {
      if (!waccess_read(JoinFolderFile(folder, Utf8ToUtf16(entry.second)).c_str())) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<std::pair<std::string, std::string>> Item::GetAssociatedFiles() const {
  if (!m_description) throw NotFoundException();
  std::vector<std::pair<std::string, std::string>> files;
  const Json::CShNode list = m_description.TryGetNodeForKey("associatedFiles");
  if (!list) return files;
  try {
    for (const std::string& name : list.keys(true)) files.emplace_back(name, GetStringImpl(name, list));
  } catch (...) {
    throw NotFoundException();
  }
  return files;
}

std::wstring Item::GetAssociatedFilePath(Json::ItemKey name) const {
  const std::string file = GetString(Json::ItemKey("associatedFiles"), Json::ItemKey(name.str()));
  return JoinFolderFile(Utf8ToUtf16(m_folder), Utf8ToUtf16(file));
}

optional<std::string> Item::GetStringOpt(Json::ItemKey first, Json::ItemKey second) const {
  const Json::CShNode node = TryLookup(first, second);
  if (!node) return {};
  return node.asString();
}

std::string Item::GetStringImpl(const std::string& key, Json::CShNode node) const {
  try {
    if (!node) node = m_description;
    if (!node) throw NotFoundException();
    const Json::CShNode value = node[key];
    if (!value) throw NotFoundException();
    return value.asString();
  } catch (...) {
    throw NotFoundException();
  }
}

std::string Item::TextOrEmpty(const std::string& key) const {
  try {
    return GetStringImpl(key, {});
  } catch (...) {
    return {};
  }
}

Json::CShNode Item::TryLookup(const Json::ItemKey& first, const Json::ItemKey& second) const {
  if (!m_description || !first.IsAssigned()) return {};
  Json::CShNode node = m_description.TryGetNodeForKey(first.str());
  if (second.IsAssigned()) node = node.TryGetNodeForKey(second.str());
  return node;
}

Json::CShNode Item::Lookup(const Json::ItemKey& first, const Json::ItemKey& second) const {
  Json::CShNode node = TryLookup(first, second);
  if (!node) throw NotFoundException();
  return node;
}

std::wstring Item::JoinFolderFile(std::wstring folder, const std::wstring& file) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder.push_back(L'/');
  folder += file;
  findAndReplace(folder, L"\\", L"/");
  return folder;
}

}  // namespace

std::unique_ptr<IItem> MakeItemFromPath(std::wstring path) { return std::make_unique<Item>(path); }

}  // namespace KyvSoftware::KyvResources
