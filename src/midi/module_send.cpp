/*
 * Cuts stretches of the CM-64 image into Roland data-set messages and hands them to the work
 * area's request entry. The patch, timbre and rhythm writers only work out an address and an
 * offset for cm6_write, which passes each block to request_send and then blocks in twait. Messages
 * leave on the port held in rcd->out_port, so port_select must come before a send and port_restore
 * after it.
 */
#include "midi/module_send.h"

#include <cstring>

#include "console/dos_calls.h"
#include "core/module_data.h"
#include "core/process.h"
#include "core/work_area.h"

namespace quil {

namespace {

constexpr int BLOCK = 256;  // data bytes of one data-set message

}  // namespace

void twait(int n) {
  if (n <= 0) return;
  const u32 start = _iocs_ontime();
  for (;;) {
    // Adding ONTIME_WRAP first keeps the difference right across a counter wrap: from ONTIME_WRAP
    // - 1 to 2 gives 3. The result stays below ONTIME_WRAP, so n must too.
    u32 passed = (_iocs_ontime() + ONTIME_WRAP - start) % ONTIME_WRAP;
    if (passed >= static_cast<u32>(n)) return;
    sleep_ms(2);
  }
}

void request_send(const u8 *bytes, int len) {
  if (len <= 0 || len > REQUEST_MAX || !rcd) return;
  u8 m[REQUEST_MAX + 1];
  std::memcpy(m, bytes, static_cast<std::size_t>(len));
  m[len] = 0xFF;
  rcd_entry.request_entry(m);
}

int port_select(int channel) {
  if (!rcd) return 0;
  int keep = rcd->out_port;
  // A channel outside 1-32 leaves the port as it is; the returned value can still be restored.
  if (channel >= 1 && channel <= 32) rcd->out_port = rcd->port_table[channel - 1];
  return keep;
}

void port_restore(int port) {
  if (rcd) rcd->out_port = static_cast<u8>(port);
}

void cm6_write(int address, int offset, int count) {
  if (offset < 0 || offset >= CM6_SIZE) return;
  if (count > CM6_SIZE - offset) count = CM6_SIZE - offset;
  while (count > 0) {
    int n = count < BLOCK ? count : BLOCK;
    // Roland, device 16, CM-64 (MT-32 family), data set.
    u8 m[BLOCK + 10] = {0xF0, 0x41, 0x10, 0x16, 0x12};
    int len = 5;
    m[len++] = static_cast<u8>((address >> 14) & 0x7F);
    m[len++] = static_cast<u8>((address >> 7) & 0x7F);
    m[len++] = static_cast<u8>(address & 0x7F);
    int sum = m[5] + m[6] + m[7];
    for (int i = 0; i < n; ++i) {
      m[len] = cm6[offset + i] & 0x7F;
      sum += m[len++];
    }
    // Makes address, data and checksum add up to 0 modulo 128: a sum of 0x14 gives 0x6C.
    m[len++] = static_cast<u8>(-sum & 0x7F);
    m[len++] = 0xF7;
    request_send(m, len);
    twait(3);
    // The packed address carries between its seven-bit parts by itself: 08 00 00 plus 256 becomes
    // 08 02 00.
    address += n;
    offset += n;
    count -= n;
  }
}

void cm6_la_write(int p) {
  p &= 127;
  cm6_write(LA_PATCH_ADDRESS + LA_PATCH_SIZE * p, CM6_LA_PATCHES + LA_PATCH_SIZE * p, LA_PATCH_SIZE);
}

void cm6_pcm_write(int p) {
  p &= 127;
  cm6_write(PCM_PATCH_ADDRESS + PCM_PATCH_SIZE * p, CM6_PCM_PATCHES + PCM_PATCH_SIZE * p, PCM_PATCH_SIZE);
}

void cm6_tone_write(int t) {
  t &= 63;
  cm6_write(TIMBRE_ADDRESS + TIMBRE_SIZE * t, CM6_TIMBRES + TIMBRE_SIZE * t, TIMBRE_SIZE);
}

void cm6_rhythm_write(int k) {
  // Out-of-range keys are ignored, whereas patch and timbre numbers wrap.
  if (k < 0 || k >= RHYTHM_KEYS) return;
  cm6_write(RHYTHM_ADDRESS + RHYTHM_KEY_SIZE * k, CM6_RHYTHM + RHYTHM_KEY_SIZE * k, RHYTHM_KEY_SIZE);
}

void cm6_send_all() {
  cm6_write(LA_SYSTEM_ADDRESS, CM6_LA_SYSTEM, CM6_LA_SYSTEM_SENT);
  // Timbres before the patches that select them.
  for (int t = 0; t < USER_TIMBRES; ++t)
    if (timbre_selected(t) && !timbre_empty(t)) cm6_tone_write(t);
  cm6_write(LA_PATCH_ADDRESS, CM6_LA_PATCHES, PATCHES * LA_PATCH_SIZE);
  cm6_write(RHYTHM_ADDRESS, CM6_RHYTHM, RHYTHM_KEYS * RHYTHM_KEY_SIZE);
  cm6_write(LA_PATCH_TEMP_ADDRESS, CM6_LA_PATCH_TEMP, CM6_LA_PATCH_TEMP_SIZE);
  cm6_write(PCM_PATCH_ADDRESS, CM6_PCM_PATCHES, PATCHES * PCM_PATCH_SIZE);
  cm6_write(PCM_PATCH_TEMP_ADDRESS, CM6_PCM_PATCH_TEMP, CM6_PCM_PATCH_TEMP_SIZE);
  cm6_write(PCM_SYSTEM_ADDRESS, CM6_PCM_SYSTEM, CM6_PCM_SYSTEM_SENT);
}

}  // namespace quil
