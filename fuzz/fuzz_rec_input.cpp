// Recording's MIDI input: arbitrary bytes through the input parser, the
// recording filter and the capture stream, then the stream converted into
// the events of every channel. With the first byte's top bit set the rest is
// converted directly as a capture stream, as a damaged one would be.
//
// Bytes 0-15 set the run up: 0-1 the filter's switches (and the high
// nibble of 1 the second channel converted), 2 the key shift,
// 3 the velocity, 4-5 the key range, 6-7 a controller pair, 8-9 the
// measure length, 10-13 the time each input byte takes, 14 their scale,
// 15 the stream's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/config_tables.h"
#include "core/record_filter.h"
#include "midi/rec_convert.h"
#include "midi/rec_input.h"

namespace {

constexpr int OUT_SIZE = 1 << 16;

quil::rec_parser parser;

void set_filter(const std::uint8_t *d) {
  quil::filt_init();
  int bits = d[0] | d[1] << 8;
  for (int row = 0; row < quil::FILTER_ROWS; ++row) quil::rfilt[4 * row] = (bits >> row) & 1;
  quil::rfilt[4 * quil::FILTER_SHIFT + 1] = d[2];
  quil::rfilt[4 * quil::FILTER_VELOCITY + 1] = d[3];
  quil::rfilt[4 * quil::FILTER_KEYS + 1] = d[4];
  quil::rfilt[4 * quil::FILTER_KEYS + 2] = d[5];
  quil::rfilt[quil::FILTER_PAIRS] = d[6];
  quil::rfilt[quil::FILTER_PAIRS + 1] = d[7];
}

// Two channels' events (0, with the exclusives, and another): readable,
// whole events, closed by the end event.
void convert_all(const std::uint8_t *stream, int len, int other, int meas_len, bool ours) {
  static std::uint8_t out[OUT_SIZE];
  for (int ch : {0, other}) {
    int n = quil::proc_next(stream, len, ch, ch == 0, meas_len, out, OUT_SIZE);
    if (ours && n < 0) std::abort();  // the capture stream is always readable
    if (n > 0 && (n % 4 != 0 || out[n - 4] != 0xFE)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 16 || size > (1u << 20)) return 0;
  set_filter(data);
  int meas_len = (data[8] | data[9] << 8) + 1;
  const std::uint8_t *in = data + 16;
  int n = static_cast<int>(size - 16);
  if (data[0] & 0x80) {
    std::vector<std::uint8_t> copy(in, in + n);  // exact size: reads past it are caught
    convert_all(copy.data(), n, data[1] >> 4, meas_len, false);
    return 0;
  }
  // A stream from 600 bytes (soon full) to about 64 KB.
  std::vector<std::uint8_t> buf(600 + data[15] * 256);
  quil::rec_stream s;
  quil::rec_stream_begin(&s, buf.data(), static_cast<int>(buf.size()));
  quil::rec_parser_reset(&parser);
  long long t = 0, scale = 1LL << (data[14] % 24);
  for (int i = 0; i < n && !s.full; ++i) {
    t += data[10 + (i & 3)] * scale;
    const std::uint8_t *m = nullptr;
    int len = 0;
    if (quil::rec_parse(&parser, in[i], &m, &len) == quil::REC_NONE) continue;
    std::uint8_t b[3];
    if (m[0] < 0xF0) {
      if (len > 3) std::abort();
      std::memcpy(b, m, static_cast<std::size_t>(len));
      if (!quil::filt_change(b, len)) continue;
      m = b;
    } else if (m[0] != 0xF0 || m[len - 1] != 0xF7 || len > quil::REC_EXC_MAX + 1) {
      std::abort();
    }
    quil::filt_drops(m[0], len > 1 ? m[1] : 0);
    quil::rec_stream_put(&s, t, m, len);
  }
  quil::rec_stream_end(&s, t, t + meas_len);
  if (s.len > s.cap) std::abort();
  convert_all(buf.data(), s.len, data[1] >> 4, meas_len, true);
  return 0;
}
