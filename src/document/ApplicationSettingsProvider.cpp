#include "document/ApplicationSettingsProvider.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "graphics/BWMap.h"
#include "graphics/SystemFills.h"

namespace KyvSoftware::RorodIdev {

namespace {

using SettingsProvider::ISettingsProvider;
using SettingsProvider::SettingsProviderOwner;

// Every file the engine asks for is absent.
class SP final : public ISettingsProvider {
 public:
  const wchar_t* GetSystemFilePathW(const char*) override { return L""; }
  SettingsProviderOwner Clone() const override { return SettingsProviderOwner(new SP); }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }
};

// Steps of a running sum s; each sets pixel (s mod 120, s div 120) of the pattern.
constexpr std::array<std::int32_t, 121> white_pixs = {
    9,   213, 89,  68,  155, 180, 96,  35,  164, 186, 21,  188, 96,  164, 48,  154, 55,  198, 95,  81,  222,
    47,  144, 72,  208, 96,  45,  143, 180, 85,  178, 46,  81,  136, 176, 145, 140, 65,  141, 67,  186, 72,
    79,  172, 166, 132, 27,  136, 168, 103, 57,  148, 195, 29,  156, 43,  23,  147, 104, 191, 74,  153, 97,
    172, 131, 26,  168, 160, 61,  164, 30,  155, 142, 74,  180, 162, 32,  190, 86,  96,  170, 83,  71,  226,
    80,  74,  181, 68,  102, 222, 47,  144, 148, 81,  102, 86,  194, 144, 41,  214, 54,  83,  180, 130, 144,
    108, 30,  179, 80,  138, 164, 67,  197, 27,  200, 81,  140, 87,  76,  143, 183};

constexpr std::int32_t kPatternSide = 120;
constexpr int kPatternIndex = 35;
constexpr int kSourcePatternCount = 200;

// 120 x 120 pixels, 121 of them set: one a row, two in row 54.
Graphics::BWMap make_fill_35() {
  Graphics::BWMap map;
  map.SetSizeAndClear(kPatternSide, kPatternSide);
  std::int32_t s = 0;
  for (const std::int32_t step : white_pixs) {
    s += step;
    map.SetPixel(s % kPatternSide, s / kPatternSide);
  }
  return map;
}

// Answers 200 patterns and a fresh copy of the built-in one for index 35.
FillMock::Source EnableFillPatternMock() {
  auto pattern = std::make_shared<const Graphics::BWMap>(make_fill_35());
  return [pattern](const FillMock::Data& query) {
    FillMock::Result answer;
    if (query.kind == FillMock::kBitmap && query.index == kPatternIndex) {
      answer.bitmap = std::make_unique<Graphics::BWMap>(*pattern);
      return answer;
    }
    answer.count = kSourcePatternCount;
    return answer;
  };
}

}  // namespace

void EnableMireloSettingsProvider() {
  {
    SettingsProvider::Singleton::Lock lock;
    lock.set(SP());
  }
  FillMock::Source source = EnableFillPatternMock();
  ISystemFills::Lock lock;
  lock.get().SetMock(std::move(source));
}

}  // namespace KyvSoftware::RorodIdev
