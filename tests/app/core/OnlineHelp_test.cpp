/*
 * Checks how help and update addresses are built and which settings may change them. A help
 * address joins a base with the topic found for an identifier, and the base is the stored one if
 * that is a web address, otherwise the built-in one. The base and the in-house switch are read
 * once and then kept, so a test that changes them must call ForgetHelpSettings before it can see
 * the effect. The last tests cover the address of the update check and the alert chosen for its
 * status.
 */
#include "core/OnlineHelp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "core/OnlineAddresses.h"
#include "core/UpdateCheck.h"

namespace Runtime {
namespace online_help_test {
namespace {

// It ends in a slash because the page name is appended without a separator.
const std::string kBase = "https://help.example/help/mac/10/";

TEST(OnlineHelpTest, PagesAreNamedByTheTopicOfTheIdentifier) {
  // The identifier is optional because empty and absent differ: an empty one still gives the index
  // page with an empty topic, while an absent one gives the bare base.
  struct Case {
    std::optional<std::string> identifier;
    std::string address;
  };
  const Case cases[] = {
      {"toolbar_help", kBase + "index.html#rhmapid=ToolbarHelp"},
      {"sheet_transform_help", kBase + "index.html#rhmapid=TransformDialog"},
      {"panel_designtab_draw_help", kBase + "index.html#rhmapid=DesignPanel_Draw"},
      {"panel_exporttab_cutter_options_help", kBase + "index.html#rhmapid=ExportTab_CuttingOptions"},
      {"panel_exporttab_exported_file_type_help", kBase + "index.html#rhmapid=ExportTab_ExportButton"},
      {"panel_inserttab_design_help", kBase + "index.html#rhmapid=InsertTab_DesignGallery"},
      {"panel_viewtab_getlength_help", kBase + "index.html#rhmapid=ViewTab_Length"},
      {"designgallery_help", kBase + "index.html#rhmapid=DesignGallery"},
      // Not in the table: the identifier is the topic; the comparison is exact.
      {"no_such_help", kBase + "index.html#rhmapid=no_such_help"},
      {"Toolbar_help", kBase + "index.html#rhmapid=Toolbar_help"},
      {"", kBase + "index.html#rhmapid="},
      {std::nullopt, kBase},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpPageAddress(kBase, c.identifier), c.address) << c.identifier.value_or("(none)");
  }
}

TEST(OnlineHelpTest, TheTopicTableHasTwentyFourDistinctIdentifiers) {
  // A set drops duplicates, so it would end up smaller than the table if an identifier occurred
  // twice.
  std::set<std::string> identifiers;
  for (const auto& [identifier, topic] : HelpTopicTable()) {
    identifiers.insert(identifier);
    EXPECT_FALSE(topic.empty()) << identifier;
  }
  EXPECT_EQ(HelpTopicTable().size(), 24u);
  EXPECT_EQ(identifiers.size(), 24u);
}

TEST(OnlineHelpTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
  // The scheme is compared without regard to case. Three slashes leave the host empty, and a space
  // or control character refuses the whole text, even at its start or end.
  const std::pair<const char*, bool> cases[] = {
      {"https://help.example/help/", true},
      {"http://help.example/", true},
      {"HTTPS://Help.Example/x/", true},
      {"https://help.example:8080/a/?q=1", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://help.example/", false},
      {"help.example/help/", false},
      {"/usr/share/doc/", false},
      {"https://", false},
      {"https:///help/", false},
      {"http://help example/", false},
      {"https://help.example/\n", false},
      {" https://help.example/", false},
      {"https://help.example/\x7f", false},
      {"", false},
  };
  for (const auto& [text, web] : cases) EXPECT_EQ(IsWebAddress(text), web) << text;
}

TEST(OnlineHelpTest, TheStoredHelpURLServesOnlyWhenItIsAWebAddress) {
  MemoryUserDefaults store;
  EXPECT_EQ(HelpBaseAddressFrom(store), BuiltInHelpBaseAddress());
  store.Set(kHelpURLKey, "https://mirror.example/help/");
  EXPECT_EQ(HelpBaseAddressFrom(store), "https://mirror.example/help/");
  // The setting must be a text that is itself a web address. Numbers, booleans and even an array
  // holding a usable address fall back to the built-in base.
  for (const DefaultsValue& unusable :
       {DefaultsValue("file:///tmp/help/"), DefaultsValue("xdg-open /tmp; "), DefaultsValue(3), DefaultsValue(true),
        DefaultsValue(DefaultsValue::Array{"https://mirror.example/help/"})}) {
    store.Set(kHelpURLKey, unusable);
    EXPECT_EQ(HelpBaseAddressFrom(store), BuiltInHelpBaseAddress());
  }
}

TEST(OnlineHelpTest, TheBuiltInAddressesAreWebAddresses) {
  const std::string base = BuiltInHelpBaseAddress();
  EXPECT_TRUE(IsWebAddress(base));
  // The base needs its final slash because page names are appended to it directly. The service
  // address further down must not have one, since UpdateCheckAddress adds "/?" itself.
  EXPECT_EQ(base.back(), '/');
  EXPECT_TRUE(IsWebAddress(ProductWebSiteAddress()));
  const std::string service = UpdateCheckServiceAddress();
  EXPECT_TRUE(IsWebAddress(service));
  EXPECT_NE(service.back(), '/');
}

TEST(OnlineHelpTest, TheInHouseSwitchIsOnForValuesBeginningWithOne) {
  // Only the first character counts, so "10" is on and " 1" is off. The null pointer stands for a
  // variable that is not set, as getenv reports it.
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"1yes", true}, {"10", true}, {"0", false}, {"", false}, {"yes", false}, {" 1", false}, {nullptr, false},
  };
  for (const auto& [value, on] : cases) EXPECT_EQ(InHouseSwitchFromValue(value), on) << (value ? value : "(unset)");
}

class OnlineHelpSettingsTest : public testing::Test {
 protected:
  // The store is replaced before the kept settings are forgotten, so the next read takes place in
  // the empty store.
  OnlineHelpSettingsTest() : previous_(SetStandardUserDefaults(std::make_unique<MemoryUserDefaults>())) {
    ForgetHelpSettings();
  }
  ~OnlineHelpSettingsTest() override {
    // The variable and the kept settings outlive a test, so both are cleared before the former
    // store returns.
    unsetenv(kInHouseVariable);
    ForgetHelpSettings();
    SetStandardUserDefaults(std::move(previous_));
  }

  std::unique_ptr<IUserDefaults> previous_;
};

TEST_F(OnlineHelpSettingsTest, TheHelpBaseIsReadOncePerProcess) {
  StandardUserDefaults().Set(kHelpURLKey, "https://first.example/");
  EXPECT_EQ(HelpBaseAddress(), "https://first.example/");
  StandardUserDefaults().Set(kHelpURLKey, "https://second.example/");
  EXPECT_EQ(HelpBaseAddress(), "https://first.example/");
  // Even emptying the store does not change the kept base; only ForgetHelpSettings leads to a new
  // read.
  StandardUserDefaults().RemoveAll();
  EXPECT_EQ(HelpBaseAddress(), "https://first.example/");
  ForgetHelpSettings();
  EXPECT_EQ(HelpBaseAddress(), BuiltInHelpBaseAddress());
}

TEST_F(OnlineHelpSettingsTest, TheInHouseSwitchIsReadOncePerProcess) {
  setenv(kInHouseVariable, "1", 1);
  EXPECT_TRUE(InHouseHelpEnv());
  // The last argument lets setenv replace the existing value. The switch stays on all the same,
  // because the first answer was kept.
  setenv(kInHouseVariable, "0", 1);
  EXPECT_TRUE(InHouseHelpEnv());
  ForgetHelpSettings();
  EXPECT_FALSE(InHouseHelpEnv());
}

TEST(UpdateCheckTest, TheAddressCarriesVersionBuildAndPlatform) {
  // The build is joined to the version with a dot, and the platform is linux unless a fourth
  // argument names another.
  EXPECT_EQ(UpdateCheckAddress("https://update.example", "0.1.0", "17"),
            "https://update.example/?version=0.1.0.17&os=linux");
  EXPECT_EQ(UpdateCheckAddress("http://u.example", "2", "3", "mac"), "http://u.example/?version=2.3&os=mac");
}

TEST(UpdateCheckTest, TheStatusDecidesTheAlert) {
  struct Case {
    int status;
    bool onlyUpdate;
    UpdateCheckAlert alert;
  };
  // With onlyUpdate set, just an available update is reported and the other results stay silent.
  // The codes are matched exactly, so 201 is a failure although it is a success code in HTTP, and
  // so are 0 and -1, which are no HTTP statuses.
  const Case cases[] = {
      {200, false, UpdateCheckAlert::UpToDate},      {200, true, UpdateCheckAlert::None},
      {204, false, UpdateCheckAlert::UpdateAvailable}, {204, true, UpdateCheckAlert::UpdateAvailable},
      {0, false, UpdateCheckAlert::Failed},          {0, true, UpdateCheckAlert::None},
      {404, false, UpdateCheckAlert::Failed},        {500, true, UpdateCheckAlert::None},
      {201, false, UpdateCheckAlert::Failed},        {-1, false, UpdateCheckAlert::Failed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertForUpdateCheckStatus(c.status, c.onlyUpdate), c.alert) << c.status << " " << c.onlyUpdate;
  }
}

}  // namespace
}  // namespace online_help_test
}  // namespace Runtime
