#pragma once
// A font manager of made-up families for the lettering tests, installed for the font
// popups while it lives. Faces named after a DejaVu file draw in that file's face.
#include <memory>
#include <string>
#include <vector>

#include "draw/FontLayer.h"
#include "ui/panel/FontPopUpButton.h"

struct FakeFace {
  std::string family;
  std::string style;
  std::string postScriptName;
  std::string file;  // empty: a face no file backs
};

inline std::string DejaVuFile(const char* name) { return std::string("/usr/share/fonts/truetype/dejavu/") + name; }

class ScopedFakeFonts {
 public:
  explicit ScopedFakeFonts(const std::vector<FakeFace>& faces)
      : m_manager(std::make_unique<KyvSoftware::RorodIdev::CFontManager>(Descriptions(faces))),
        m_previous(SetPopupFontManager(m_manager.get())) {}
  ~ScopedFakeFonts() { SetPopupFontManager(m_previous); }
  ScopedFakeFonts(const ScopedFakeFonts&) = delete;
  ScopedFakeFonts& operator=(const ScopedFakeFonts&) = delete;

  // One regular face per family name.
  static std::vector<FakeFace> Families(const std::vector<std::string>& names) {
    std::vector<FakeFace> faces;
    for (const std::string& name : names) faces.push_back({name, "Regular", name + "-Regular", ""});
    return faces;
  }

 private:
  static std::vector<KyvSoftware::RorodIdev::FontDescription> Descriptions(const std::vector<FakeFace>& faces) {
    std::vector<KyvSoftware::RorodIdev::FontDescription> descriptions;
    for (const FakeFace& face : faces) {
      KyvSoftware::RorodIdev::FontDescription d;
      d.families = {face.family};
      d.styles = {face.style};
      d.fullNames = {face.family + " " + face.style};
      d.postScriptName = face.postScriptName;
      d.file = face.file;
      descriptions.push_back(std::move(d));
    }
    return descriptions;
  }

  std::unique_ptr<KyvSoftware::RorodIdev::CFontManager> m_manager;
  const KyvSoftware::RorodIdev::CFontManager* m_previous;
};
