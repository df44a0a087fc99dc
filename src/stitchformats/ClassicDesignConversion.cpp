/*
 * Empties the target design, joins the notes and settings texts into its design notes, and then
 * adds the stitches in a single walk over the sub-design. The walk carries two values from one
 * stitch to the next, the current colour index and the last needle position, so it depends on
 * seeing the stitches in sewing order.
 */
#include "stitchformats/ClassicDesignConversion.h"

#include <string>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "zr4/emb/ClassicConversions.h"

namespace KyvSoftware::Zr4 {

void Convert_EmbSubDesignToIDesign(const IEmbSubDesign& subDesign, IDesign& design) {
  design.ClearOtherData();
  design.ClearStitchesAndColours();

  std::wstring notes;
  std::wstring settings;
  if (subDesign.HasTextType(EmbTextType::Notes))
    notes = Utf8ToUtf16(subDesign.GetDesignText(EmbTextType::Notes));
  if (subDesign.HasTextType(EmbTextType::Settings)) {
    settings = Utf8ToUtf16(subDesign.GetDesignText(EmbTextType::Settings));
  }
  design.SetDesignNotes(CombineNotesAndSettings(notes, settings));

  // Starts before the first colour: the first colour change makes it 0, the second 1. A stitch
  // that comes ahead of any colour change keeps -1.
  std::int32_t colour = -1;
  PointI remembered{0, 0};
  subDesign.VisitStitches([&](const CEmbStitch& stitch, unsigned, unsigned) {
    CAbsStitch classic;
    classic.flag = stitch.flag ? 1 : 0;
    classic.visible = stitch.visible ? 1 : 0;
    switch (stitch.type) {
      case EmbStitchType::ColourChange:
        ++colour;
        design.AddColourStitch(
            ConvertEmbThreadToColourData(subDesign.GetColour(static_cast<std::uint64_t>(colour))),
            stitch.position, stitch.flag);
        // Taken from a colour change too, so a trim straight after one lands on the position of
        // the change.
        remembered = stitch.position;
        break;
      case EmbStitchType::Normal:
        remembered = stitch.position;
        classic.position = stitch.position;
        classic.colourIndex = colour;
        classic.type = kAbsStitchNormal;
        design.AddStitch(classic);
        break;
      case EmbStitchType::Stop:
      case EmbStitchType::Trim:
        // Machines stop and cut where the needle is, not at the stitch's own position.
        classic.position = remembered;
        classic.colourIndex = colour;
        classic.type = stitch.type == EmbStitchType::Stop ? kAbsStitchStop : kAbsStitchTrim;
        design.AddStitch(classic);
        break;
      default:
        break;  // applique stitches and unknown kinds have no classic form
    }
    return IEmbSubDesign::VisitContinuation::Continue;
  });
}

}  // namespace KyvSoftware::Zr4
