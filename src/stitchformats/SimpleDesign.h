#pragma once
// The classic design held in two vectors and a text.
#include <stdexcept>
#include <string>
#include <vector>

#include "stitchformats/Design.h"

namespace KyvSoftware {

class CSimpleDesign : public IDesign {
 public:
  void ClearOtherData() override { m_notes.clear(); }
  void ClearStitchesAndColours() override {
    m_stitches.clear();
    m_colours.clear();
  }
  void SetDesignNotes(const std::wstring& notes) override { m_notes = notes; }
  std::wstring GetDesignNotes() const override { return m_notes; }
  void AddStitch(const CAbsStitch& stitch) override { m_stitches.push_back(stitch); }
  void AddColourStitch(const ColourData& colour, const CommonTypes::PointI& point,
                       bool flag) override {
    CAbsStitch stitch;
    stitch.position = point;
    stitch.colourIndex = static_cast<std::int32_t>(m_colours.size());
    stitch.type = kAbsStitchColourChange;
    stitch.flag = flag ? 1 : 0;
    stitch.visible = 1;
    m_stitches.push_back(stitch);
    m_colours.push_back(colour);
  }
  std::size_t GetStitchCount() const override { return m_stitches.size(); }
  std::size_t GetColourCount() const override { return m_colours.size(); }
  ColourData GetColour(std::size_t index) const override {
    if (index >= m_colours.size())
      throw std::out_of_range("CSimpleDesign::GetColour: no such colour");
    return m_colours[index];
  }

  const std::vector<CAbsStitch>& Stitches() const { return m_stitches; }

 private:
  std::vector<CAbsStitch> m_stitches;
  std::vector<ColourData> m_colours;
  std::wstring m_notes;
};

}  // namespace KyvSoftware
