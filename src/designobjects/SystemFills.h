#pragma once
// The process-wide catalogue of system fill patterns, the fill patterns numbered after
// the 20 built into the fill engine: index i (20 and above) is pattern i + 1. Without a
// pattern file the catalogue has no system fills of its own; an installed pattern source
// (a mock) answers the count and bitmap queries in place of the file.
#include <functional>
#include <memory>
#include <utility>

#include "fundamentals/CriticalSection.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "graphics/BWMap.h"

namespace KyvSoftware {

// A query to the pattern source and its answer.
struct FillMock {
  enum QueryKind : unsigned char {
    kCount = 0,   // how many system fills there are
    kBitmap = 1,  // the bitmap of one pattern index
  };
  struct Data {
    unsigned char kind = kCount;
    int index = 0;
    const Graphics::BWMap* fromFile = nullptr;  // what the catalogue found itself; may be null
  };
  struct Result {
    int count = 0;                            // answers kCount
    std::unique_ptr<Graphics::BWMap> bitmap;  // answers kBitmap; null: no bitmap of its own
  };
  using Source = std::function<Result(const Data&)>;
};

// The common base of the fill catalogues (system and user).
class IFills {
 public:
  virtual ~IFills() = default;
  virtual int GetNumberFillPatterns() = 0;
};

class ISystemFills : public IFills {
 public:
  // Hold one while using the catalogue: it enters the recursive lock "SystemFillsCS".
  class Lock : private CriticalSectionLock {
   public:
    Lock() : CriticalSectionLock(Section()) {}
    // The catalogue, made on first use. That first use also makes sure the process has a
    // settings provider, installing the default one when there is none.
    ISystemFills& get();

   private:
    static CriticalSection& Section() {
      static CriticalSection section("SystemFillsCS");
      return section;
    }
  };

  // 20 plus the number of system fills.
  int GetNumberFillPatterns() override = 0;
  // A copy of the pattern's bitmap, or null.
  virtual std::unique_ptr<Graphics::BWMap> GetBitmap(int index) = 0;
  // Replaces the pattern source; an empty function removes it.
  virtual void SetMock(FillMock::Source source) = 0;
};

class CSystemFills final : public ISystemFills {
 public:
  // With a source, the count is 20 plus the source's; the file is not consulted.
  int GetNumberFillPatterns() override {
    if (!m_mock) return kBuiltInPatterns;
    return kBuiltInPatterns + m_mock(FillMock::Data{FillMock::kCount, 0, nullptr}).count;
  }

  // The source's bitmap, when it gives one, replaces what the catalogue found itself.
  std::unique_ptr<Graphics::BWMap> GetBitmap(int index) override {
    std::unique_ptr<Graphics::BWMap> found;  // no pattern file: nothing of its own
    if (m_mock) {
      FillMock::Result answer = m_mock(FillMock::Data{FillMock::kBitmap, index, found.get()});
      if (answer.bitmap) return std::move(answer.bitmap);
    }
    return found;
  }

  void SetMock(FillMock::Source source) override { m_mock = std::move(source); }

 private:
  static constexpr int kBuiltInPatterns = 20;
  FillMock::Source m_mock;
};

inline ISystemFills& ISystemFills::Lock::get() {
  static CSystemFills catalogue;
  static const bool providerInstalled = [] {
    SettingsProvider::Singleton::Lock provider;
    return provider.get() != nullptr;
  }();
  (void)providerInstalled;
  return catalogue;
}

}  // namespace KyvSoftware
