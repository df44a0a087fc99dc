#pragma once
// The engine's three built-in threads, all Robison-Anton Rayon 40 (weight class 40,
// rayon, one run of length 1), as classic records and as Zr4 threads.
#include "zr4/emb/ColourData.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware {

// Every value other than 0 and 1 acts as eLookupSoldierBlue.
enum ELookupThread : int {
  eLookupGoldenlite = 0,    // "2605", the first density marker's thread
  eLookupHazel = 1,         // "2481", later density markers' threads
  eLookupSoldierBlue = 2,   // "2527", the default of colour changes, areas and autoloom
};

ColourData LookupThread6D(ELookupThread which);
// Converted from the classic record, so the two forms always agree. The thread is the
// table's own, made once and never changed: a caller copies what it keeps.
const Zr4::CEmbThread& LookupThread7D(ELookupThread which);

}  // namespace KyvSoftware
