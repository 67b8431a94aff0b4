/*
 * Sets up one zero-filled block holding the driver header and its five buffers, and moves track,
 * tone, lyric and name data between that block and the editor's own stores. rcd_check comes first,
 * since it sets rcd and the buffer pointers that the transfer functions write through; rcd_release
 * clears them again. The callable entries live outside the block, in s_entries and rcd_entry, so
 * they can be registered before or after it exists.
 */
#include "core/work_area.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/process.h"
#include "core/song_store.h"
#include "core/text_util.h"

namespace quil {

// The header layout is shared with an external player: pin every offset.
static_assert(offsetof(rcd_header, data_valid) == 0x00C);
// Code outside this program reads the header by byte offset, so a field that moves must stop the
// build here.
static_assert(offsetof(rcd_header, data_format) == 0x00F);
static_assert(offsetof(rcd_header, data_adr) == 0x010);
static_assert(offsetof(rcd_header, smf_adr) == 0x020);
static_assert(offsetof(rcd_header, reset_entry) == 0x024);
static_assert(offsetof(rcd_header, request_entry) == 0x040);
static_assert(offsetof(rcd_header, play_state) == 0x044);
static_assert(offsetof(rcd_header, play_request) == 0x048);
static_assert(offsetof(rcd_header, start_value) == 0x04C);
static_assert(offsetof(rcd_header, start_measure) == 0x050);
static_assert(offsetof(rcd_header, reserved_054) == 0x054);
static_assert(offsetof(rcd_header, rec_ratio) == 0x068);
static_assert(offsetof(rcd_header, rec_ratio_default) == 0x06C);
static_assert(offsetof(rcd_header, data_len) == 0x070);
static_assert(offsetof(rcd_header, song_name) == 0x074);
static_assert(offsetof(rcd_header, tone_name) == 0x092);
static_assert(offsetof(rcd_header, reserved_0b0) == 0x0B0);
static_assert(offsetof(rcd_header, data_size) == 0x0F8);
static_assert(offsetof(rcd_header, request_busy) == 0x0FC);
static_assert(offsetof(rcd_header, request_buf) == 0x100);
static_assert(offsetof(rcd_header, mute_mode) == 0x124);
static_assert(offsetof(rcd_header, init_mode) == 0x128);
static_assert(offsetof(rcd_header, module_type) == 0x131);
static_assert(offsetof(rcd_header, out_port) == 0x135);
static_assert(offsetof(rcd_header, gsd_valid) == 0x151);
static_assert(offsetof(rcd_header, gsd_name) == 0x152);
static_assert(offsetof(rcd_header, word_size) == 0x170);
static_assert(offsetof(rcd_header, trace_valid) == 0x1B0);
static_assert(offsetof(rcd_header, rec_metronome) == 0x1D4);
static_assert(offsetof(rcd_header, panel_flags) == 0x39C);
static_assert(offsetof(rcd_header, reserved_3ac) == 0x3AC);
static_assert(offsetof(rcd_header, trace_meas) == 0x3B0);
static_assert(offsetof(rcd_header, trace_event) == 0x440);
static_assert(offsetof(rcd_header, play_step) == 0x4F4);
static_assert(offsetof(rcd_header, panel_text1) == 0x554);
static_assert(offsetof(rcd_header, panel_text2) == 0x566);
static_assert(offsetof(rcd_header, panel_dots) == 0x588);
static_assert(offsetof(rcd_header, port_table) == 0x5C8);

rcd_header *rcd = nullptr;
rcd_entries rcd_entry{};
char rcd_version[8];
u8 *data_adr = nullptr;
u8 *smf_adr = nullptr;
u8 *tone_adr = nullptr;
u8 *word_adr = nullptr;
u8 *gsd_adr = nullptr;

void null_func() {}
void null_func_char(char) {}

namespace {
void null_func_message(const u8 *) {}
int no_input() { return -1; }

// What a new area's entries call: nothing, until the player and the MIDI
// device register theirs.
rcd_entries s_entries = {null_func, null_func, null_func, null_func,
                         [](int) {}, no_input, null_func_char, null_func_message};
}  // namespace

// Both copies are set: rcd_entry takes effect at once, and s_entries is what a later rcd_check
// installs, so registration and area creation can come in either order.
void rcd_entries_register(const rcd_entries &entries) {
  s_entries = entries;
  rcd_entry = entries;
}

void rcd_check() {
  void *block = std::calloc(1, RCD_AREA_SIZE);
  if (!block) {
    std::fputs("quil: cannot allocate shared memory\n", stderr);
    Exit(1);
  }
  rcd = static_cast<rcd_header *>(block);
  u8 *base = static_cast<u8 *>(block);
  data_adr = base + RCD_DATA_OFFSET;
  smf_adr = base + RCD_SMF_OFFSET;
  tone_adr = base + RCD_TONE_OFFSET;
  word_adr = base + RCD_WORD_OFFSET;
  gsd_adr = base + RCD_GSD_OFFSET;

  install_signal_handlers();

  std::strcpy(rcd_version, "3.01");
  // The eight characters fill signature completely and leave no terminator, so it must be compared
  // by length and not as a C string.
  std::memcpy(rcd->signature, "RCD 3.01", 8);
  rcd->data_valid = 1;
  rcd->tone_valid = 0;
  rcd->word_valid = 0;
  rcd->data_format = FORMAT_CREATED;
  rcd->data_adr = RCD_DATA_OFFSET;
  rcd->tone_adr = RCD_TONE_OFFSET;
  rcd->word_adr = RCD_WORD_OFFSET;
  rcd->gsd_adr = RCD_GSD_OFFSET;
  rcd->smf_adr = RCD_SMF_OFFSET;

  rcd_entry = s_entries;
  // The eight entry slots are consecutive 32-bit fields from 0x024 to 0x040, so indexing from the
  // first one numbers them 1 to 8. Their order must stay that of rcd_entries.
  for (u32 i = 0; i < 8; ++i) (&rcd->reset_entry)[i] = i + 1;

  rcd->play_state = 0;
  rcd->play_request = 1;
  rcd->start_value = 0;
  rcd->start_measure = 0;
  rcd->reserved_054 = 0;
  rcd->rec_ratio = 64;
  rcd->rec_ratio_default = 64;
  rcd->data_len = 0;
  rcd->song_name[0] = 0;
  rcd->tone_name[0] = 0;
  rcd->reserved_0b0[0] = 0;
  rcd->data_size = RCD_DATA_SIZE;
  rcd->request_busy = 0;
  rcd->request_buf[0] = 0;
  rcd->mute_mode = 0;
  rcd->init_mode = 0;
  rcd->module_type = 0;
  rcd->out_port = 0;
  for (int ch = 0; ch < 32; ++ch) rcd->port_table[ch] = ch < 16 ? 0 : 1;  // A1-A16, B1-B16
  rcd->gsd_valid = 0;
  rcd->gsd_name[0] = 0;
  rcd->word_size = RCD_BUFFER_SIZE;
  for (int t = 0; t < TRACKS; ++t) {
    rcd->trace_valid[t] = 1;
    rcd->trace_meas[t] = 0;
    rcd->trace_event[t] = 0;
  }
}

// The pointers are cleared before the block is freed, and a second call only frees a null pointer,
// which does nothing.
void rcd_release() {
  void *block = rcd;
  rcd = nullptr;
  data_adr = smf_adr = tone_adr = word_adr = gsd_adr = nullptr;
  std::free(block);
}

// Negative sizes and positions are refused: they would copy outside the
// buffer. The returned end position tells the caller whether it fitted.
int rcp_buf_put(const void *src, int pos, int n) {
  if (n < 0 || pos < 0) return -1;
  // A block that does not fit is left out whole, not cut. With data_size 524288, 8 bytes at 524280
  // are copied and 524288 is returned; 9 bytes there copy nothing and return 524289, which is past
  // data_size.
  if (pos + n <= rcd->data_size) std::memcpy(data_adr + pos, src, static_cast<std::size_t>(n));
  return pos + n;
}

int rcp_buf_get(void *dst, int pos, int n) {
  if (n < 0 || pos < 0) return -1;
  if (pos + n <= rcd->data_size) std::memcpy(dst, data_adr + pos, static_cast<std::size_t>(n));
  return pos + n;
}

void rcd_name_put(char *field, const char *name) {
  int n = 0;
  while (name[n] && n < RCD_NAME_SIZE - 1) {
    bool lead = sjis_lead(static_cast<unsigned char>(name[n]));
    // A two-byte character is taken only when both bytes fit in the 29 available. With 28 bytes
    // taken, a lead byte would need 30, so the name ends at 28. A lead byte with nothing after it
    // is dropped too.
    if (lead && (n + 2 > RCD_NAME_SIZE - 1 || !name[n + 1])) break;
    n += lead ? 2 : 1;
  }
  std::memcpy(field, name, static_cast<std::size_t>(n));
  field[n] = 0;
}

// Copies a name field of the area (which an outside program may have filled)
// into a song store name, never reading past the field.
static void name_get(char *dst, const char *field) {
  // At most 29 bytes are taken even if the field has no terminator, so dst needs room for 30.
  std::size_t n = strnlen(field, RCD_NAME_SIZE - 1);
  std::memcpy(dst, field, n);
  dst[n] = 0;
}

void tim_buf_trns() {
  std::memcpy(tone_adr, cm6, CM6_SIZE);
  rcd_name_put(rcd->tone_name, cm6_file);
  rcd->data_format = FORMAT_SONG;
  rcd->tone_valid = 1;
}

// The reverse of tim_buf_trns. The names are read last, once cm6 holds the new data.
void tim_var_read() {
  std::memcpy(cm6, tone_adr, CM6_SIZE);
  name_get(cm6_file, rcd->tone_name);
  tim_name_read();
}

void gsd_buf_trns() {
  std::memcpy(gsd_adr, gsd, GSD_SIZE);
  rcd_name_put(rcd->gsd_name, gsd_file);
  rcd->data_format = FORMAT_SONG;
  rcd->gsd_valid = 1;
}

int word_buf_trns(const u8 *text, long n) {
  // The size field lies in the shared area; the buffer never grows.
  int cap = (rcd->word_size > 0 && rcd->word_size < RCD_BUFFER_SIZE ? rcd->word_size : RCD_BUFFER_SIZE) - 1;
  int o = 0;
  // The limit counts stored bytes, so dropped line feeds use none of it. The bytes A, CR, LF, B
  // become A, 0, B, 0x1A and the result is 4; with n at 0 only the 0x1A is stored and the result
  // is 1.
  for (long i = 0; i < n && o < cap; ++i) {
    if (text[i] == '\n') continue;
    word_adr[o++] = text[i] == '\r' ? 0 : text[i];
  }
  // cap is one below the buffer size, which keeps a place for this end byte: at the full 65536
  // bytes the loop stops at 65535 and 0x1A takes the last position.
  word_adr[o++] = 0x1A;
  rcd->word_valid = 1;
  return o;
}

// Only the data and its name are taken back; gsd_valid and data_format stay as they are.
void gsd_var_read() {
  std::memcpy(gsd, gsd_adr, GSD_SIZE);
  name_get(gsd_file, rcd->gsd_name);
}

}  // namespace quil
