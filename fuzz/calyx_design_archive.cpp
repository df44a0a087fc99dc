// The archive form of a Calyx design slot: a title and a Zr3 stream. Whatever loads must
// leave a used slot that fits the hoop and can be drawn in a menu picture; whatever fails
// must leave the slot empty; a loaded slot stored again must load again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/calyx/TzkMenu.h"

using namespace KyvSoftware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CTzkMenu menu;
  menu.DeleteData();
  unsigned index = 0;
  MemoryReadArchiverT<> loading(data, size);
  const int result = menu.ReadObjFromArchive(loading, index);
  CTzkDZEDataFile& slot = menu.Slot(0);
  if (result != 1) {
    if (result != 0 && result != 2) std::abort();
    if (slot.GetStatus() != 0 || slot.GetDesign().GetStitchCount() != 0) std::abort();
    return 0;
  }
  if (!slot.CheckStatus(CTzkObject::StateUsed) || slot.GetTitle().size() > 12) std::abort();
  if (slot.GetDesign().GetStitchCount() > 0) {
    const CommonTypes::RectI box = slot.GetDesign().GetDesignRectangle();
    const std::int64_t width = std::int64_t{box.right} - box.left, height = std::int64_t{box.bottom} - box.top;
    if (std::min(width, height) > 1500 || std::max(width, height) > 3600) std::abort();
  }

  CStitchMenuFile picture;
  picture.Create(0, 0, CTzkMenu::Grid36);
  picture.DrawImage(menu, 36, 0);
  picture.DrawImage(menu, 36, 1e-9);

  MemoryWriteArchiverT<> storing;
  // A design far from the origin has no Zr3 form; it is refused, not written.
  if (slot.SerializeObj(storing) != 1) return 0;
  CTzkDZEDataFile again;
  MemoryReadArchiverT<> reload(storing.TakeBytes());
  if (again.SerializeObj(reload) == 0) std::abort();
  return 0;
}
