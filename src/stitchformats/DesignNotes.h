#pragma once
// Notes of two classic designs made one: a design's notes are free text, optionally
// followed by "Settings:" and the settings it was made with.
#include <string>

#include "fundamentals/StringUtils.h"

namespace KyvSoftware {

// Either text alone when the other is empty; otherwise the notes parts joined and the
// settings parts joined, then combined with one "Settings:" (none when neither text had
// one). With separateLines the joined parts are parted by the line break of design notes.
inline std::wstring MakeMergedNotes(const std::wstring& existing, const std::wstring& added,
                                    bool separateLines) {
  if (added.empty()) return existing;
  if (existing.empty()) return added;

  static constexpr wchar_t kSettings[] = L"Settings:";
  struct Parts {
    std::wstring notes;
    std::wstring settings;
    bool hasSettings = false;
  };
  const auto split = [](const std::wstring& text) {
    const std::size_t at = text.find(kSettings);
    if (at == std::wstring::npos) return Parts{text, L"", false};
    return Parts{text.substr(0, at), text.substr(at + std::wstring(kSettings).size()), true};
  };
  const auto join = [separateLines](const std::wstring& a, const std::wstring& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return separateLines ? a + L"\u2028" + b : a + b;
  };

  const Parts first = split(existing);
  const Parts second = split(added);
  const std::wstring notes = join(first.notes, second.notes);
  if (!first.hasSettings && !second.hasSettings) return notes;
  return CombineNotesAndSettings(notes, join(first.settings, second.settings));
}

}  // namespace KyvSoftware
