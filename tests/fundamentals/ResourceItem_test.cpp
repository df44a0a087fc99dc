#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fundamentals/ResourceItem.h"
#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"

namespace resource_item_test {

using namespace KyvSoftware;
using namespace KyvSoftware::KyvResources;
using Json::ItemKey;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<IItem> ItemWith(const Testing::TempFolder& tmp, const std::string& description,
                                const std::string& name = "item.kyvres") {
  const fs::path file = tmp.Write(name, "{\n\"kyvres\": {\n" + description + "\n}\n}\n");
  return MakeItemFromPath(Utf8ToUtf16(file.string()));
}

}  // namespace

TEST(ResourceItem, LocalizedValues) {
  Testing::TempFolder tmp;
  const auto item = ItemWith(tmp,
                             "\"displayName\": {\n\"de\": \"Runde Perle\",\n\"EN\": \"Round bead\",\n"
                             "\"fr\": \"\"\n},\n"
                             "\"tooltip\": {\n\"fr\": \"Perle\",\n\"es\": \"Cuenta\"\n},\n"
                             "\"tags\": {\n\"es\": \"a;b\",\n\"en\": \"c;d\"\n},\n"
                             "\"source\": \"plain text\"");
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"displayName", "De", "Runde Perle"},
      {"displayName", "en", "Round bead"},
      {"displayName", "fr", "Round bead"},
      {"displayName", "it", "Round bead"},
      {"tooltip", "it", "Perle"},
      {"tooltip", "ES", "Cuenta"},
      {"tags", "it", "c;d"},
      {"source", "en", ""},  // a plain text is no language object
      {"absent", "en", ""},
  };
  for (const auto& [key, language, text] : cases) {
    EXPECT_EQ(item->GetLocalizedValue(language, key), text) << key << " " << language;
  }
  EXPECT_EQ(item->GetDisplayName("DE"), "Runde Perle");
}

TEST(ResourceItem, KnownTypes) {
  Testing::TempFolder tmp;
  const std::vector<std::pair<std::string, KnownTypes>> cases = {
      {"fabricBackground", KnownTypes::FabricBackground},
      {"garmentBackground", KnownTypes::GarmentBackground},
      {"bead", KnownTypes::Bead},
      {"morlane", KnownTypes::Morlane},
      {"quiltBlockBackground", KnownTypes::QuiltBlockBackground},
      {"font", KnownTypes::Font},
      {"frame", KnownTypes::Frame},
      {"flourish", KnownTypes::Flourish},
      {"projectInTheHoop", KnownTypes::ProjectInTheHoop},
      {"Bead", KnownTypes::Unknown},
      {"", KnownTypes::Unknown},
  };
  for (const auto& [text, type] : cases) {
    const auto item = ItemWith(tmp, "\"type\": \"" + text + "\"");
    EXPECT_EQ(item->GetKnownType(), type) << text;
    EXPECT_EQ(item->GetType(), text);
  }
  const auto untyped = ItemWith(tmp, "\"UUID\": \"u\"");
  EXPECT_EQ(untyped->GetKnownType(), KnownTypes::Unknown);
  EXPECT_THROW(untyped->GetType(), IItem::NotFoundException);
  EXPECT_EQ(untyped->GetUUID(), "u");
}

TEST(ResourceItem, ItemsWithoutDescription) {
  Testing::TempFolder tmp;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"malformed.kyvres", "{\"kyvres\": {\"type\": 5}}"},
      {"other.kyvres", "{\"something\": {\"type\": \"bead\"}}"},
      {"text.kyvres", "not json at all"},
  };
  std::vector<std::wstring> paths = {Utf8ToUtf16((tmp.path() / "missing.kyvres").string())};
  for (const auto& [name, content] : files) paths.push_back(Utf8ToUtf16(tmp.Write(name, content).string()));
  for (const std::wstring& path : paths) {
    const auto item = MakeItemFromPath(path);
    const std::string what = Utf16ToUtf8(path);
    ASSERT_TRUE(item) << what;
    EXPECT_FALSE(item->GetJsonNode()) << what;
    EXPECT_EQ(item->GetKnownType(), KnownTypes::Unknown) << what;
    EXPECT_FALSE(item->AssociatedFilesPresent()) << what;
    EXPECT_THROW(item->GetType(), IItem::NotFoundException) << what;
    EXPECT_THROW(item->GetUUID(), IItem::NotFoundException) << what;
    EXPECT_THROW(item->GetAssociatedFiles(), IItem::NotFoundException) << what;
    EXPECT_THROW(item->GetString(ItemKey("type")), IItem::NotFoundException) << what;
    EXPECT_THROW(item->GetInt(ItemKey("type")), IItem::NotFoundException) << what;
    EXPECT_THROW(item->GetFloat(ItemKey("type")), IItem::NotFoundException) << what;
    EXPECT_FALSE(item->GetStringOpt(ItemKey("type")).has_value()) << what;
    EXPECT_EQ(item->GetDisplayName("en"), "") << what;
    EXPECT_EQ(item->GetSource(), "") << what;
    EXPECT_EQ(item->GetFeatureLevel(), "") << what;
    EXPECT_EQ(item->GetPath(), what);
    EXPECT_EQ(item->GetFolder(), tmp.path().string() + "/");
  }
}

TEST(ResourceItem, FoldersAndJoinedPaths) {
  struct Case {
    std::wstring path;
    std::string folder;
    std::string joined;  // JoinPath of img\a.png
  };
  const std::vector<Case> cases = {
      {L"C:\\res\\beads\\x.kyvres", "C:\\res\\beads\\", "C:/res/beads/img/a.png"},
      {L"C:\\res\\x.kyvres", "C:\\res\\", "C:/res/img/a.png"},
      {L"/res/beads/x.kyvres", "/res/beads/", "/res/beads/img/a.png"},
      {L"/res\\b/x.kyvres", "/res\\", "/res/img/a.png"},
      {L"x.kyvres", "", "/img/a.png"},
  };
  for (const Case& c : cases) {
    const auto item = MakeItemFromPath(c.path);
    EXPECT_EQ(item->GetFolder(), c.folder) << Utf16ToUtf8(c.path);
    EXPECT_EQ(item->JoinPath("img\\a.png"), c.joined) << Utf16ToUtf8(c.path);
  }
}

TEST(ResourceItem, TwoLevelValues) {
  Testing::TempFolder tmp;
  const auto item = ItemWith(tmp,
                             "\"defaultSize\": \"12\",\n\"defaultRGB\": \"ff8000\",\n"
                             "\"featureLevel\": \"2\",\n\"source\": \"kyv\",\n"
                             "\"materialParameters\": {\"blendSolid\": \"0.25\", \"name\": \"x\"},\n"
                             "\"3\": \"three\",\n\"bad\": \"abc\"");
  EXPECT_EQ(item->GetInt(ItemKey("defaultSize")), 12);
  EXPECT_EQ(item->GetFloat(ItemKey("materialParameters"), ItemKey("blendSolid")), 0.25);
  EXPECT_EQ(item->GetString(ItemKey("materialParameters"), ItemKey("name")), "x");
  EXPECT_EQ(item->GetString(ItemKey("", 3)), "three");
  EXPECT_EQ(item->GetString(ItemKey(std::int64_t{3})), "three");
  EXPECT_EQ(item->GetFeatureLevel(), "2");
  EXPECT_EQ(item->GetSource(), "kyv");
  EXPECT_THROW(item->GetInt(ItemKey("bad")), std::invalid_argument);
  EXPECT_THROW(item->GetString(ItemKey("absent"), ItemKey("blendSolid")), IItem::NotFoundException);
  EXPECT_THROW(item->GetString(ItemKey("materialParameters"), ItemKey("absent")),
               IItem::NotFoundException);
  EXPECT_THROW(item->GetString(ItemKey()), IItem::NotFoundException);
  EXPECT_FALSE(item->GetStringOpt(ItemKey("absent"), ItemKey("blendSolid")).has_value());
  EXPECT_EQ(item->GetStringOpt(ItemKey("defaultRGB")), optional<std::string>("ff8000"));
}

TEST(ItemKey, TextOfTheKey) {
  EXPECT_EQ(ItemKey("name").str(), "name");
  EXPECT_EQ(ItemKey("", -5).str(), "-5");
  EXPECT_FALSE(ItemKey().IsAssigned());
  EXPECT_TRUE(ItemKey(std::int64_t{0}).IsAssigned());
  try {
    ItemKey().str();
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Using unassigned ItemKey value");
  }
}

TEST(ResourceItem, AssociatedFiles) {
  Testing::TempFolder tmp;
  tmp.Write("img/top.png", "png");
  const auto empty = ItemWith(tmp, "\"associatedFiles\": {}");
  EXPECT_TRUE(empty->AssociatedFilesPresent());
  EXPECT_TRUE(empty->GetAssociatedFiles().empty());
  const auto none = ItemWith(tmp, "\"type\": \"bead\"");
  EXPECT_TRUE(none->AssociatedFilesPresent());

  const auto present = ItemWith(tmp, "\"associatedFiles\": {\n\"top\": \"img\\\\top.png\",\n\"again\": \"img/top.png\"\n}");
  EXPECT_TRUE(present->AssociatedFilesPresent());
  EXPECT_EQ(present->GetAssociatedFiles(),
            (std::vector<std::pair<std::string, std::string>>{{"top", "img\\top.png"},
                                                              {"again", "img/top.png"}}));
  EXPECT_EQ(present->GetAssociatedFilePath(ItemKey("top")),
            Utf8ToUtf16(tmp.path().string() + "/img/top.png"));
  EXPECT_THROW(present->GetAssociatedFilePath(ItemKey("absent")), IItem::NotFoundException);
  EXPECT_THROW(present->GetAssociatedFilePath(ItemKey()), std::runtime_error);

  const auto missing = ItemWith(tmp, "\"associatedFiles\": {\"top\": \"img/top.png\", \"gone\": \"gone.png\"}");
  EXPECT_FALSE(missing->AssociatedFilesPresent());
}

TEST(ResourceItem, FifosNeitherBlockNorParse) {
  Testing::TempFolder tmp;
  ASSERT_EQ(mkfifo((tmp.path() / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((tmp.path() / "pipe.kyvres").c_str(), 0600), 0);
  const auto item = ItemWith(tmp, "\"associatedFiles\": {\"p\": \"pipe\"}");
  EXPECT_TRUE(item->AssociatedFilesPresent());
  const auto fifo = MakeItemFromPath(Utf8ToUtf16((tmp.path() / "pipe.kyvres").string()));
  EXPECT_FALSE(fifo->GetJsonNode());
  EXPECT_EQ(fifo->GetKnownType(), KnownTypes::Unknown);
}

TEST(ResourceItem, RelativePathHasNoFolder) {
  Testing::TempFolder tmp;
  tmp.Write("x.kyvres", "{\"kyvres\": {\"associatedFiles\": {\"img\": \"a.png\"}}}");
  tmp.Write("a.png", "png");
  Testing::WorkingFolder here(tmp.path());
  const auto item = MakeItemFromPath(L"x.kyvres");
  EXPECT_EQ(item->GetFolder(), "");
  EXPECT_EQ(item->JoinPath("a.png"), "/a.png");
  EXPECT_EQ(item->GetAssociatedFilePath(ItemKey("img")), L"a.png");
  EXPECT_TRUE(item->AssociatedFilesPresent());
}

}  // namespace resource_item_test
