#include "designobjects/base/DefaultThreads.h"

#include <array>
#include <mutex>

#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware {

namespace {

struct DefaultThreads {
  std::array<ColourData, 3> records;
  std::array<Zr4::CEmbThread, 3> threads;
};

// Filled once, on the first lookup of either form, whichever thread asks first.
const DefaultThreads& Table() {
  static std::once_flag once;
  static DefaultThreads table;
  std::call_once(once, [] {
    constexpr const char* kManufacturer = "Robison-Anton Rayon 40";
    table.records = {
        ColourDataEx(255, 204, 73, kCd_Weight40, kCd_MaterialRayon, kManufacturer, "2605",
                     "Goldenlite"),
        ColourDataEx(168, 89, 11, kCd_Weight40, kCd_MaterialRayon, kManufacturer, "2481",
                     "Hazel"),
        ColourDataEx(0, 67, 177, kCd_Weight40, kCd_MaterialRayon, kManufacturer, "2527",
                     "Soldier Blue"),
    };
    for (std::size_t i = 0; i < table.records.size(); ++i)
      table.threads[i] = Zr4::ConvertColourDataToEmbThread(table.records[i]);
  });
  return table;
}

std::size_t Index(ELookupThread which) {
  return which == eLookupGoldenlite || which == eLookupHazel ? static_cast<std::size_t>(which)
                                                             : 2;
}

}  // namespace

ColourData LookupThread6D(ELookupThread which) { return Table().records[Index(which)]; }

const Zr4::CEmbThread& LookupThread7D(ELookupThread which) { return Table().threads[Index(which)]; }

}  // namespace KyvSoftware
