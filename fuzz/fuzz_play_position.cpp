// The play position service over arbitrary song images in the data buffer:
// the measure table as the player reads the image stays in order and bounded,
// and every measure and event it gives back lies inside the image.
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/config_tables.h"
#include "core/play_origin.h"
#include "core/work_area.h"
#include "support/fuzz_core.h"
#include "midi/play_measures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace quil;
  if (!rcd) {
    fuzz::work_area();
  }
  if (size > static_cast<std::size_t>(RCD_DATA_SIZE)) return 0;
  std::memset(data_adr, 0, RCD_DATA_SIZE);
  if (size) std::memcpy(data_adr, data, size);
  rcd->data_len = static_cast<int>(size);
  rcd->data_valid = 1;
  origin_clear();
  for (int t = 0; t < 36; ++t) origin_track(t, 0, true);
  Quil_InitMeasureConversion();
  bar_table_build();
  std::snprintf(player_name, sizeof player_name, "%s", "a-player");
  for (int t = 0; t < 36; ++t) {
    const int *row = bar_st[t];
    int n = 0;
    while (n < BAR_ROW && row[n] >= 0) ++n;
    if (n >= BAR_ROW) std::abort();  // every row has its end mark
    for (int i = 1; i < n; ++i)
      if (row[i] < row[i - 1]) std::abort();  // measures in the order they play
    int last = n ? row[n - 1] : 0;
    for (int step : {0, last / 2, last, last + 1000}) {
      rcd->play_step = step;
      rcd->trace_meas[t] = rcd->trace_event[t] = -1;
      Quil_MeasureConversion(t);
      if (rcd->trace_valid[t] && (rcd->trace_meas[t] < 0 || rcd->trace_meas[t] >= n || rcd->trace_event[t] < 1))
        std::abort();
      int at = play_image_pos(t);
      if (at < -1 || (at >= 0 && at + 4 > static_cast<int>(size))) std::abort();
    }
  }
  player_name[0] = 0;
  return 0;
}
