#include "core/OnlineHelp.h"

#include <cstdlib>
#include <mutex>

#include "core/OnlineAddresses.h"

namespace Runtime {

namespace {

struct HelpSettingsCache {
  std::mutex lock;
  std::optional<std::string> base;
  std::optional<bool> inHouse;
};

HelpSettingsCache& Cache() {
  static HelpSettingsCache cache;
  return cache;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& HelpTopicTable() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"panel_designtab_draw_help", "DesignPanel_Draw"},
      {"panel_designtab_edit_help", "DesignPanel_Edit"},
      {"panel_designtab_fill_help", "DesignPanel_Fill"},
      {"panel_designtab_line_help", "DesignPanel_Line"},
      {"panel_designtab_points_help", "DesignPanel_Points"},
      {"panel_exporttab_applique_options_help", "ExportTab_AppliqueOptions"},
      {"panel_exporttab_cutter_options_help", "ExportTab_CuttingOptions"},
      {"panel_exporttab_embroidery_options_help", "ExportTab_EmbroideryOptions"},
      {"panel_exporttab_exported_file_type_help", "ExportTab_ExportButton"},
      {"panel_exporttab_quilting_options_help", "ExportTab_QuiltingOptions"},
      {"panel_inserttab_design_help", "InsertTab_DesignGallery"},
      {"panel_inserttab_lettering_help", "InsertTab_Lettering"},
      {"panel_inserttab_shape_help", "InsertTab_Shapes"},
      {"panel_multiplytab_circle_help", "MultiplyTab_Circle"},
      {"panel_multiplytab_horizontal_help", "MultiplyTab_Horizontal"},
      {"panel_multiplytab_mode_help", "MultiplyTab_Mode"},
      {"panel_multiplytab_vertical_help", "MultiplyTab_Vertical"},
      {"panel_viewtab_background_help", "ViewTab_Background"},
      {"panel_viewtab_canvas_help", "ViewTab_Canvas"},
      {"panel_viewtab_getlength_help", "ViewTab_Length"},
      {"panel_viewtab_grid_help", "ViewTab_Grid"},
      {"designgallery_help", "DesignGallery"},
      {"sheet_transform_help", "TransformDialog"},
      {"toolbar_help", "ToolbarHelp"},
  };
  return table;
}

std::string HelpTopicForIdentifier(const std::string& identifier) {
  for (const auto& [control, topic] : HelpTopicTable()) {
    if (control == identifier) return topic;
  }
  return identifier;
}

std::string HelpPageAddress(const std::string& base, const std::optional<std::string>& identifier) {
  if (!identifier) return base;
  return base + "index.html#rhmapid=" + HelpTopicForIdentifier(*identifier);
}

bool IsWebAddress(const std::string& text) {
  std::size_t host;
  if (StartsWithNoCase(text, "https://")) {
    host = 8;
  } else if (StartsWithNoCase(text, "http://")) {
    host = 7;
  } else {
    return false;
  }
  if (host >= text.size() || text[host] == '/' || text[host] == '?' || text[host] == '#') return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string HelpBaseAddressFrom(const IUserDefaults& store) {
  const std::optional<DefaultsValue> stored = store.Get(kHelpURLKey);
  const std::string* text = stored ? stored->String() : nullptr;
  if (text != nullptr && IsWebAddress(*text)) return *text;
  return BuiltInHelpBaseAddress();
}

bool InHouseSwitchFromValue(const char* value) { return value != nullptr && value[0] == '1'; }

std::string HelpBaseAddress() {
  HelpSettingsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (!cache.base) cache.base = HelpBaseAddressFrom(StandardUserDefaults());
  return *cache.base;
}

bool InHouseHelpEnv() {
  HelpSettingsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (!cache.inHouse) cache.inHouse = InHouseSwitchFromValue(std::getenv(kInHouseVariable));
  return *cache.inHouse;
}

void ForgetHelpSettings() {
  HelpSettingsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.base.reset();
  cache.inHouse.reset();
}

}  // namespace Runtime
