// Storage for two libf2c position counters in the i386 build.  Debian's i386
// libf2c compiles them as 64-bit file offsets in its formatting code but gives
// them 4 bytes of storage, so every formatted write clears the neighbouring
// pointer to the edit routine and crashes.  Defined here with 8 bytes and
// exported, they take the place of the library's (its code reaches them
// through the global offset table), and the counters no longer overlap.
#include <cstdint>

#include "records/export.h"

#if defined(__i386__)
extern "C" {
QX_VISIBLE int64_t f__cursor = 0;
QX_VISIBLE int64_t f__hiwater = 0;
}
#endif
