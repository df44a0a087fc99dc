#include "fundamentals/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace KyvSoftware {

void ReturnFreeMemory() noexcept {
#if defined(__GLIBC__)
  (void)malloc_trim(0);
#endif
}

}  // namespace KyvSoftware
