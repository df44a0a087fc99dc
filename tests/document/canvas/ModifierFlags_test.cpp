/*
 * Checks how the state of the modifier keys is turned into a map of named flags that say what the
 * keys mean for a tool. One setter serves the Mac and one Windows, and both write the complete set
 * of names, true or false. TrueNames reduces a filled map to the names that are on, so that a case
 * can be compared with one expected set.
 */
#include "document/canvas/ModifierFlags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace modifier_flags_test {

using KyvSoftware::Tools::ModifierFlags;
using KyvSoftware::Tools::SetModifierFlagsForMac;
using KyvSoftware::Tools::SetModifierFlagsForWindows;

namespace {

const std::vector<std::string> kAllNames = {
    "shift", "control", "option", "command", "edit_handle_toggle", "select_scale_from_centre",
    "select_scale_proportional", "select_default_toggle", "select_default_beneath", "create_bezier_toggle",
    "create_bezier_insert_delete", "insert_tool_corner", "create_point_insert_delete", "create_point_toggle_handle",
    "create_point_should_be_corner", "select_point_insert_delete", "select_point_should_be_corner",
    "select_point_toggle_handle", "edit_points_insert_delete", "edit_points_toggle_handle"};

// Shared by the Mac and Windows tests, since shift means the same on both.
const std::set<std::string> kShiftMeanings = {
    "shift", "edit_handle_toggle", "select_scale_proportional", "select_default_beneath", "create_bezier_toggle",
    "insert_tool_corner", "create_point_toggle_handle", "create_point_should_be_corner",
    "select_point_should_be_corner", "select_point_toggle_handle", "edit_points_toggle_handle"};

std::set<std::string> TrueNames(const ModifierFlags& flags) {
  std::set<std::string> names;
  for (const auto& [name, value] : flags)
    if (value) names.insert(name);
  return names;
}

// The booleans stand in the order of the setter's parameters. Swapping two of them would still
// compile.
struct MacCase {
  const char* keys;
  bool shift, option, command, control;
  std::set<std::string> expected;
};

}  // namespace

TEST(ModifierFlags, MacMappingSetsTheNamedMeanings) {
  const std::vector<MacCase> cases = {
      {"none", false, false, false, false, {}},
      {"option", false, true, false, false, {"option", "select_scale_from_centre"}},
      {"command", false, false, true, false,
       {"command", "select_scale_from_centre", "select_default_toggle", "create_bezier_insert_delete",
        "create_point_insert_delete", "select_point_insert_delete", "edit_points_insert_delete"}},
      {"shift", true, false, false, false, kShiftMeanings},
      {"control", false, false, false, true, {"control"}},
  };
  for (const MacCase& c : cases) {
    ModifierFlags flags;
    SetModifierFlagsForMac(flags, c.shift, c.option, c.command, c.control);
    // The count of 20 together with the loop over kAllNames shows that the names are exactly
    // these: none is absent and none is extra.
    EXPECT_EQ(flags.size(), 20u) << c.keys;
    for (const std::string& name : kAllNames) EXPECT_EQ(flags.count(name), 1u) << c.keys << ": " << name;
    EXPECT_EQ(TrueNames(flags), c.expected) << c.keys;
  }
}

TEST(ModifierFlags, AnUnrelatedEntrySurvivesAndAnAbsentNameReadsFalse) {
  ModifierFlags flags;
  flags["my_own"] = true;
  flags["shift"] = true;
  SetModifierFlagsForMac(flags, false, false, false, false);
  EXPECT_TRUE(flags.IsSet("my_own"));
  EXPECT_FALSE(flags.IsSet("shift"));  // overwritten
  EXPECT_FALSE(flags.IsSet("not_a_flag"));
  // The 20 names plus my_own. Asking for not_a_flag did not add an entry.
  EXPECT_EQ(flags.size(), 21u);
}

TEST(ModifierFlags, WindowsMappingReadsControlForCommand) {
  ModifierFlags flags;
  // With its last two arguments true, this gives the Mac result for command, except that control
  // is named in place of command. Neither option nor command is reported.
  SetModifierFlagsForWindows(flags, false, true, true);
  EXPECT_EQ(flags.size(), 20u);
  EXPECT_EQ(TrueNames(flags), (std::set<std::string>{"control", "select_scale_from_centre", "select_default_toggle",
                                                     "create_bezier_insert_delete", "create_point_insert_delete",
                                                     "select_point_insert_delete", "edit_points_insert_delete"}));
  ModifierFlags shifted;
  SetModifierFlagsForWindows(shifted, true, false, false);
  EXPECT_EQ(TrueNames(shifted), kShiftMeanings);
}

}  // namespace modifier_flags_test
