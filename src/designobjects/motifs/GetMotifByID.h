#pragma once
// Looking up a motif by its identifier. A lookup answers a new motif the caller owns, or
// null. Tests install a mock getter that answers before the motif stores are asked; the
// stores themselves sit behind the motif-cache lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/CriticalSection.h"
#include "fundamentals/Optional.h"

namespace MotifRun {

// A motif reference. Objects set the flag and the id (0 to 9999 the system store, 10000 to
// 19999 the user store) and leave the text and the bytes empty.
struct MotifIdentifier {
  bool flag = false;
  std::int32_t id = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const MotifIdentifier&, const MotifIdentifier&) = default;
};

// A motif as the stores hand it out: a run of needle points in motif units, one point
// kind per point.
class CBaseMotif {
 public:
  virtual ~CBaseMotif() = default;

  std::vector<KyvSoftware::CommonTypes::PointI> points;
  std::vector<int> kinds;
};

struct CMotifHelper {
  // Replaces points and types by the motif's; false, leaving both empty, for no motif.
  // Kinds missing at the end read as corner points (1).
  static bool ExtractPoints(const CBaseMotif* motif, std::vector<KyvSoftware::CommonTypes::PointI>& points,
                            std::vector<int>& types);
  static void Delete(std::unique_ptr<CBaseMotif>& motif) { motif.reset(); }
};

class IGetMotifByID {
 public:
  virtual ~IGetMotifByID() = default;
  // useDefault asks for the store's default motif when the identifier is not found.
  virtual std::unique_ptr<CBaseMotif> GetMotifByID(const MotifIdentifier& id, bool useDefault) = 0;
};

using MotifGetterFunction =
    std::function<std::unique_ptr<CBaseMotif>(const MotifIdentifier&, bool useDefault)>;

// The process-wide mock getter, made once; empty unless a test installs a function. It is
// called without a lock.
KyvSoftware::optional<MotifGetterFunction>& GetTheMockMotifGetter();

// Holds the recursive motif-cache lock for its own lifetime.
class CMultiMotifDbLock : private KyvSoftware::CriticalSectionLock {
 public:
  CMultiMotifDbLock() : CriticalSectionLock(Section()) {}
  // The cached motif stores, valid while the lock lives; null, as the stores of this
  // program are always empty and there is nothing to decode motifs from.
  IGetMotifByID* get();

 private:
  static KyvSoftware::CriticalSection& Section();
};

// The getter every motif-drawing object hands to the motif engines: the mock when one is
// installed, else the cached stores under their lock.
class CSimpleGetMotif : public IGetMotifByID {
 public:
  std::unique_ptr<CBaseMotif> GetMotifByID(const MotifIdentifier& id, bool useDefault) override;
};

}  // namespace MotifRun
