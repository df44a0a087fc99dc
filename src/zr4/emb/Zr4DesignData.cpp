/*
 * Builds the design's two notation blocks by walking the sub-designs once and collecting the notes
 * and settings texts separately.
 */
#include "zr4/emb/Zr4DesignData.h"

#include <string>

namespace KyvSoftware::Zr4 {

void Zr4DesignData::CalculateNotation() {
  std::string notes;
  std::string settings;
  const auto collect = [](const IEmbSubDesign& design, EmbTextType type, std::string& into) {
    if (!design.HasTextType(type)) return;
    const std::string text = design.GetDesignText(type, std::wstring(L"\u2028"));
    // An empty text must not leave a separator behind: "a", "" and "b" give "a\nb".
    if (text.empty()) return;
    if (!into.empty()) into += '\n';
    into += text;
  };
  for (const auto& design : subDesigns) {
    if (!design) continue;
    collect(*design, EmbTextType::Notes, notes);
    collect(*design, EmbTextType::Settings, settings);
  }
  info.notation = {{0, std::move(notes)}, {1, std::move(settings)}};
}

}  // namespace KyvSoftware::Zr4
