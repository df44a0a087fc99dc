#pragma once
#include <functional>

#include "document/Document.h"
#include "document/IFillLineProperties.h"
#include "document/LocalizableString.h"

namespace KyvSoftware::RorodIdev {

class CPathBase;

// No state beyond its document.
class CDocument::FillLineProperties_t final : public IFillLineProperties {
 public:
  FillLineProperties_t() = default;
  void Attach(IDocument* document) { m_document = document; }
  IDocument* GetDocument() const { return m_document; }

  Properties GetProperties(const Properties& previous) override;
  void SetLineOff() override;
  void SetLineWidth(unsigned long index) override;
  void SetLineColor(Color colour) override;
  void SetFillOff() override;
  void SetFillColor(Color colour) override;
  using IFillLineProperties::SwapColors;
  void SwapColors(State lineState, optional<Color> lineColour, State fillState, optional<Color> fillColour) override;

 private:
  // Changes of the selected paths, each answering whether a selected path was found.
  bool SetLine(optional<Color> colour, optional<unsigned long> widthIndex);
  bool SetFill(optional<Color> colour);
  bool SetLineAndFillColors(State lineState, optional<Color> lineColour, State fillState, optional<Color> fillColour);
  // The same changes of the new-object settings.
  void SetDrawLineSettings(optional<Color> colour, optional<unsigned long> widthIndex);
  void SetDrawFillSettings(optional<Color> colour);
  void SetDrawLineAndFillSettings(State lineState, optional<Color> lineColour, State fillState,
                                  optional<Color> fillColour);

  // One undoable change: the selection step (its undo step recorded only when it found a
  // selected path), then the settings step, then the appearance notice.
  void Change(const Localization::LocalizableString& name, const std::function<bool()>& selectionStep,
              const std::function<void()>& settingsStep);
  // Calls fn for every selected path below the root; false when there was none.
  bool ForEachSelectedPath(const std::function<void(CPathBase&)>& fn);

  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
