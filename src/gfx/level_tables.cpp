#include "gfx/gfx.h"

namespace orvik {

// -1 is a level no caller passes, so the first use builds each table.
LevelTable ScaleTable1 = {{}, -1};
LevelTable ScaleTable2 = {{}, -1};

void UseLevel(LevelTable* table, int32_t level) {
  if (table->level == level) return;
  for (uint32_t i = 0; i < 256; ++i) {
    // The 32-bit product wraps and shifts arithmetically, without overflow in C++.
    const int32_t product = static_cast<int32_t>(i * static_cast<uint32_t>(level));
    table->entry[i] = static_cast<uint8_t>(product >> 8);
  }
  table->level = level;
}

}  // namespace orvik
