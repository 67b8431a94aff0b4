// The emulated work area of the resident MIDI driver: one zero-filled block
// with a byte-exact header and five buffers.
//
// On a 64-bit host the header's 4-byte pointer and entry slots cannot hold
// addresses. The slots keep 32-bit values instead: each buffer slot holds the
// buffer's offset from the start of the block, and each entry slot holds the
// entry's number in the side table `rcd_entry` (1-based, in header order).
// The callable entries live in that side table; the core calls
// `rcd_entry.play_entry()` and so on. Every other field sits at its offset.
#pragma once
#include <cstddef>

#include "core/types.h"

namespace quil {

constexpr int RCD_AREA_SIZE = 1247344;
constexpr int RCD_HEADER_SIZE = 2160;
constexpr int RCD_DATA_OFFSET = 2160;
constexpr int RCD_SMF_OFFSET = 526448;
constexpr int RCD_TONE_OFFSET = 1050736;
constexpr int RCD_WORD_OFFSET = 1116272;
constexpr int RCD_GSD_OFFSET = 1181808;
constexpr int RCD_DATA_SIZE = 524288;
constexpr int RCD_BUFFER_SIZE = 65536;
constexpr int CM6_SIZE = 22601;
constexpr int GSD_SIZE = 4096;
constexpr int RCD_NAME_SIZE = 30;  // 29 characters and a terminator
constexpr int RCD_REQUEST_SIZE = 16;  // a request's bytes with their end byte 0xFF

// Values of data_format.
enum : u8 { FORMAT_NONE = 0, FORMAT_CREATED = 1, FORMAT_SONG = 2, FORMAT_TRACK = 99 };

struct rcd_header {
  char signature[8];
  s32 reserved_008;
  u8 data_valid;
  u8 tone_valid;
  u8 word_valid;
  u8 data_format;
  u32 data_adr;  // buffer offsets from the start of the area
  u32 tone_adr;
  u32 word_adr;
  u32 gsd_adr;
  u32 smf_adr;
  u32 reset_entry;  // entry numbers of the side table
  u32 setup_entry;
  u32 play_entry;
  u32 stop_entry;
  u32 put_entry;
  u32 get_entry;
  u32 aux_out_entry;
  u32 request_entry;
  s32 play_state;
  s32 play_request;
  s32 start_value;
  s32 start_measure;
  u8 reserved_054;
  u8 pad_055[0x68 - 0x55];
  s32 rec_ratio;
  s32 rec_ratio_default;
  s32 data_len;
  char song_name[RCD_NAME_SIZE];
  char tone_name[RCD_NAME_SIZE];
  char reserved_0b0[RCD_NAME_SIZE];
  u8 pad_0ce[0xF8 - 0xCE];
  s32 data_size;
  s32 request_busy;
  u8 request_buf[RCD_REQUEST_SIZE];
  u8 pad_110[0x124 - 0x110];
  s32 mute_mode;
  s32 init_mode;
  u8 pad_12c[0x131 - 0x12C];
  u8 module_type;
  u8 pad_132[0x135 - 0x132];
  u8 out_port;
  u8 pad_136[0x151 - 0x136];
  u8 gsd_valid;
  char gsd_name[RCD_NAME_SIZE];
  s32 word_size;
  u8 pad_174[0x1B0 - 0x174];
  u8 trace_valid[36];
  u8 rec_metronome[36];
  u8 pad_1f8[0x39C - 0x1F8];
  u8 panel_flags[4];
  u8 pad_3a0[0x3AC - 0x3A0];
  s32 reserved_3ac;
  s32 trace_meas[36];
  s32 trace_event[36];
  u8 pad_4d0[0x4F4 - 0x4D0];
  s32 play_step;
  u8 pad_4f8[0x554 - 0x4F8];
  u8 panel_text1[16];
  u8 pad_564[0x566 - 0x564];
  u8 panel_text2[16];
  u8 pad_576[0x588 - 0x576];
  u8 panel_dots[18];
  u8 pad_59a[0x5C8 - 0x59A];
  u8 port_table[RCD_HEADER_SIZE - 0x5C8];  // output port per channel (index channel - 1)
};
static_assert(sizeof(rcd_header) == RCD_HEADER_SIZE);

// The callable entries of the area, in header order.
struct rcd_entries {
  void (*reset_entry)();
  void (*setup_entry)();
  void (*play_entry)();
  void (*stop_entry)();
  void (*put_entry)(int byte);
  int (*get_entry)();
  void (*aux_out_entry)(char byte);
  void (*request_entry)(const u8 *message);
};

extern rcd_header *rcd;
extern rcd_entries rcd_entry;
extern char rcd_version[8];
extern u8 *data_adr;
extern u8 *smf_adr;
extern u8 *tone_adr;
extern u8 *word_adr;
extern u8 *gsd_adr;

void rcd_check();
void rcd_release();
// Sets the entries of the area and of every area rcd_check makes later (the
// player and the MIDI device register theirs at start-up). Until then the
// entries do nothing and get_entry reports no input (-1).
void rcd_entries_register(const rcd_entries &entries);
int rcp_buf_put(const void *src, int pos, int n);
int rcp_buf_get(void *dst, int pos, int n);
void tim_buf_trns();
void tim_var_read();
void gsd_buf_trns();
void gsd_var_read();
// Places the text of a word (lyrics) file in the word buffer: line feeds
// dropped, carriage returns made 0, at most word_size - 1 bytes, then 0x1A;
// word_valid is set. Returns the bytes stored with the 0x1A.
int word_buf_trns(const u8 *text, long n);

// Copies a file name into a 30-byte name field of the area, cut at a
// character boundary to at most 29 bytes.
void rcd_name_put(char *field, const char *name);

void null_func();
void null_func_char(char byte);

}  // namespace quil
