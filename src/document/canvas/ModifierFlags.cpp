/*
 * Translates held keys into the named flags that tools query, with one function for each keyboard
 * layout. Both pass their list of assignments to a shared helper, which writes them into the
 * caller's map and checks how many there were. False values are written too, so a reused map keeps
 * no earlier state for these names.
 */
#include "document/canvas/ModifierFlags.h"

#include <cassert>
#include <functional>

namespace KyvSoftware::Tools {

namespace {

using Setter = std::function<void(const char*, bool)>;

// Both mappings assign every name; a mapping that forgets one would leave a stale flag
// in a reused map.
void SetModifierFlags(ModifierFlags& flags, unsigned expected, const std::function<void(const Setter&)>& assign) {
  // Counts setter calls, so the total stands for the names only while each is listed once.
  unsigned count = 0;
  assign([&](const char* name, bool value) {
    flags[name] = value;
    ++count;
  });
  // Checked only where asserts are enabled; the casts keep both values used when it expands to
  // nothing.
  assert(count == expected && "a modifier mapping must assign every flag");
  (void)expected;
  (void)count;
}

}  // namespace

// Command drives select_default_toggle and the insert_delete names. Either option or command gives
// select_scale_from_centre, so option alone scales from the centre without toggling. Control
// reaches only its own flag.
void SetModifierFlagsForMac(ModifierFlags& flags, bool shift, bool option, bool command, bool control) {
  // The count must equal the set calls below; a new name raises it and belongs in the other
  // mapping too.
  SetModifierFlags(flags, 20, [&](const Setter& set) {
    set("shift", shift);
    set("control", control);
    set("option", option);
    set("command", command);
    set("edit_handle_toggle", shift);
    set("select_scale_from_centre", option || command);
    set("select_scale_proportional", shift);
    set("select_default_toggle", command);
    set("select_default_beneath", shift);
    set("create_bezier_toggle", shift);
    set("create_bezier_insert_delete", command);
    set("insert_tool_corner", shift);
    set("create_point_insert_delete", command);
    set("create_point_toggle_handle", shift);
    set("create_point_should_be_corner", shift);
    set("select_point_insert_delete", command);
    set("select_point_should_be_corner", shift);
    set("select_point_toggle_handle", shift);
    set("edit_points_insert_delete", command);
    set("edit_points_toggle_handle", shift);
  });
}

// Control takes the meanings that command has in the other mapping, centre scaling included.
void SetModifierFlagsForWindows(ModifierFlags& flags, bool shift, bool /*other*/, bool control) {
  SetModifierFlags(flags, 20, [&](const Setter& set) {
    set("shift", shift);
    set("control", control);
    set("option", false);
    set("command", false);
    set("edit_handle_toggle", shift);
    set("select_scale_proportional", shift);
    set("select_scale_from_centre", control);
    set("select_default_toggle", control);
    set("select_default_beneath", shift);
    set("create_bezier_toggle", shift);
    set("create_bezier_insert_delete", control);
    set("insert_tool_corner", shift);
    set("create_point_insert_delete", control);
    set("create_point_toggle_handle", shift);
    set("create_point_should_be_corner", shift);
    set("select_point_insert_delete", control);
    set("select_point_should_be_corner", shift);
    set("select_point_toggle_handle", shift);
    set("edit_points_insert_delete", control);
    set("edit_points_toggle_handle", shift);
  });
}

}  // namespace KyvSoftware::Tools
