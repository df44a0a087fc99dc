#pragma once
// The process-wide, read-only view of the user's own fill patterns (the table
// "UserFillPattern" of the store at the settings key "UserFillsDb"), numbered by their
// position in ID order or by ID. It reloads when the store file's modification time has
// changed since the last look.
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CriticalSection.h"
#include "graphics/BWMap.h"
#include "graphics/SystemFills.h"

namespace KyvSoftware {

class IUserFills : public IFills {
 public:
  // Hold one while using the store; nested locks on one thread are allowed.
  class Lock : private CriticalSectionLock {
   public:
    Lock() : CriticalSectionLock(Section()) {}
    // The store, made on first use and reloaded here when it is stale; valid while the
    // lock lives.
    IUserFills* get();

   private:
    static CriticalSection& Section() {
      static CriticalSection section;
      return section;
    }
  };

  // The number of user patterns.
  int GetNumberFillPatterns() override = 0;
  // Marks the store stale when the store file's modification time changed.
  virtual void BumpForPossibleFillDbChange() = 0;
  // Per pattern in ID order: base + its position (from 1), or base + its ID.
  virtual std::vector<std::int32_t> GetUserFillNumbers(bool byPosition, int base) const = 0;
  // The pattern at that position (from 1) or with that ID; null when there is none or its
  // stored size is unusable.
  virtual std::unique_ptr<Graphics::BWMap> GetBitmap(int number, bool byPosition) = 0;
};

class CUserFills final : public IUserFills {
 public:
  CUserFills();
  ~CUserFills() override;

  int GetNumberFillPatterns() override;
  void BumpForPossibleFillDbChange() override;
  std::vector<std::int32_t> GetUserFillNumbers(bool byPosition, int base) const override;
  std::unique_ptr<Graphics::BWMap> GetBitmap(int number, bool byPosition) override;

  // Loads the records when the store is new or stale.
  void ReloadIfNeeded();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

// A user pattern's bitmap from its stored size and run-length bytes; null for a width or
// height of 0 or less, or more pixels than a picture may have.
std::unique_ptr<Graphics::BWMap> MakeUserFillBitmap(std::int64_t width, std::int64_t height,
                                                    const std::vector<std::uint8_t>& rle);

}  // namespace KyvSoftware
