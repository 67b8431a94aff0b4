// The settings and definition tables, their defaults, and the copies of the
// definition defaults into the song store.
#include <cstring>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

char comment[64];
u32 cnfflag = 0;
u8 thrumode = 0;
u8 inpmode = 0;
u8 grpmode = 0;
int vis_reso = 100;
char chcom_s[PROGRAM_ENTRIES][100];
char chcom_c[PROGRAM_ENTRIES][32];
char repl_t[PATTERN_LISTS * PROGRAM_ENTRIES][40];
char repl_d[PATTERN_LISTS * PROGRAM_ENTRIES][50];
char mplay[16][16];
u8 rhy_vel[16];
u8 stgt_def[30] = {192, 144, 96, 72, 48, 36, 24, 18, 12, 6,     // step times
                   188, 140, 92, 68, 45, 34, 22, 16, 10, 5,     // gate times
                   1,   15,  29, 43, 57, 71, 85, 99, 113, 127};  // velocities
u8 stgt_tbl[30];
u8 keyst_table[256];
int palet_dat[16];
// Entry 6 is the colour of a track in Rec mode: red, where black made the
// mode invisible on the black row background.
const u16 gpal_no[16] = {0x0000, 0xE3B8, 0xE71C, 0xE738, 0x5AD6, 0x318C, 0x07C0, 0x581C,
                         0x7022, 0x8800, 0xF800, 0xF83E, 0x8C40, 0xFFC0, 0x8420, 0xFFFE};
char module[64];
int mdlflag = 0;
int lsp_wait = 1;
u8 rhy_stest[6] = {10, 255, 255, 0, 127, 0};
u8 rec_met[10] = {16, 0, 64, 2, 117, 64, 2, 127, 0, 0};
u8 rfilt[128];
int player_flag = 0;
char player_name[1024];
char midi_port_name[1024];

char tim_head[PARTS][24];
char tim_sym[PARTS][8];
char tim_name[TONE_RECORDS][15];
u16 tim_top[PARTS];
char card_name[17][64];
s16 gs_bank[GS_BANK_SIZE];
u16 gs_mode[18];
u8 tim_asin2[33];
char defrhyna[32][15];
u8 defrhyno[64];
char def_user_exc_memo[8][25];
u8 def_user_exc_data[8][24];
// The leading 0xFF makes the list empty from the start.
u8 init_exc_data[INIT_EXC_MAX + 2] = {0xFF};

namespace {
constexpr int CM6_TIMBRE_NAMES = 3636;  // 64 memory timbres of 256 bytes, name first
constexpr int CM6_LA_CHANNELS = 141;    // receive channels of the eight LA parts, then rhythm
constexpr int CM6_PCM_CHANNELS = 22588; // receive channels of the six PCM parts
}  // namespace

void cnfinit() {
  inpmode = grpmode = thrumode = 0;
  vis_reso = 100;
  std::memset(mplay, 0, sizeof mplay);
  std::strcpy(mplay[1], "rcp -pbs");
  std::strcpy(mplay[9], "rcp -ps");
  // palet_dat is the changeable copy; gpal_no stays constant, so the defaults can be restored.
  for (int i = 0; i < 16; ++i) palet_dat[i] = gpal_no[i];
  std::memset(keyst_table, 0, sizeof keyst_table);
  for (auto &t : repl_t) t[0] = 0;
  for (auto &d : repl_d) d[0] = 0;
  // Ten velocities in steps of 14, from 0 to 126, within the MIDI limit of 127.
  for (int i = 0; i < 10; ++i) rhy_vel[i] = static_cast<u8>(14 * i);
  for (int i = 10; i < 16; ++i) rhy_vel[i] = 0;
}

void definit() {
  std::memset(tim_head, 0, sizeof tim_head);
  for (auto &r : tim_name) r[0] = 0;
  std::memset(tim_top, 0, sizeof tim_top);
  std::memset(card_name, 0, sizeof card_name);
  std::strcpy(card_name[0], "NoUse <<PCM CARD>>");
  for (int n = 1; n <= 16; ++n) std::strcpy(card_name[n], " --------");
  std::memset(gs_bank, 0, sizeof gs_bank);
  std::memset(gs_mode, 0, sizeof gs_mode);
  gs_mode[16] = 4;
  for (int n = 0; n < 8; ++n) {
    // Clears 24 of the 25 bytes; the last is the terminator, which user_exc_init2 does not copy
    // but sets itself.
    std::memset(def_user_exc_memo[n], 0, 24);
    std::memset(def_user_exc_data[n], 0xF7, 24);
  }
  init_exc_data[0] = 0xFF;
  // Only the first two bytes of each group of four are set: 0 in groups 0-15, 0x80 in groups
  // 16-31. The other two keep their values.
  for (int k = 0; k < 16; ++k) rfilt[4 * k] = rfilt[4 * k + 1] = 0;
  for (int k = 16; k < 32; ++k) rfilt[4 * k] = rfilt[4 * k + 1] = 0x80;
  static const u8 met[8] = {16, 0, 64, 2, 117, 64, 2, 127};
  // Restores the first eight bytes; the last two of rec_met are left alone.
  std::memcpy(rec_met, met, sizeof met);
  rhy_stest[0] = 10;
  rhy_stest[1] = 255;
  rhy_stest[2] = 255;
  rhy_stest[4] = 127;
  player_name[0] = 0;
  midi_port_name[0] = 0;
  player_flag = 0;
  lsp_wait = 1;
  // Has to follow the clearing of tim_name above, which would otherwise blank the names it fills
  // in.
  tim_name_read();
}

void tim_name_read() {
  for (int k = 0; k < 64; ++k) {
    // The names lie 256 bytes apart in cm6 as 10 characters without a terminator, and go to
    // records 128-191. Call again after cm6 changes, since these are copies.
    std::memcpy(tim_name[128 + k], cm6 + CM6_TIMBRE_NAMES + 256 * k, 10);
    tim_name[128 + k][10] = 0;
  }
}

void asin_init() {
  // Entries count from 1, one above the channel number as used in asin_change; entry 0 is not
  // touched.
  for (int i = 1; i <= 32; ++i) tim_asin[i] = tim_asin2[i];
}

// Rebuilds the assignments of the first 16 channels from the receive channels stored in cm6, and
// does nothing unless the low two bits of mdlflag are 1.
void asin_change() {
  if ((mdlflag & 3) != 1) return;
  // Only values up to 3, the ones handed out below, are released; a higher value survives and also
  // keeps its channel from being claimed.
  for (int i = 1; i <= 16; ++i)
    if (tim_asin[i] <= 3) tim_asin[i] = 0;
  for (int p = 0; p < 9; ++p) {
    int ch = cm6[CM6_LA_CHANNELS + p];
    if (ch > 15) continue;
    // The first claim wins: a channel shared by an LA part and rhythm stays 1, and the PCM loop
    // gets only what both left free. A receive channel of 9 sets entry 10.
    if (tim_asin[ch + 1] == 0) tim_asin[ch + 1] = p < 8 ? 1 : 2;
  }
  // Receive channels above 15 (part off) are passed over here too.
  for (int p = 0; p < 6; ++p) {
    int ch = cm6[CM6_PCM_CHANNELS + p];
    if (ch > 15) continue;
    if (tim_asin[ch + 1] == 0) tim_asin[ch + 1] = 3;
  }
}

void rhinit2(int i) {
  if (i < 0 || i > 31) return;
  // Copies 14 characters and terminates the name itself, so a default that fills its field is
  // still cut properly.
  std::memcpy(rhyna[i], defrhyna[i], 14);
  rhyna[i][14] = 0;
  rhyno[2 * i] = defrhyno[2 * i];
  rhyno[2 * i + 1] = defrhyno[2 * i + 1];
}

void rhinit() {
  for (int i = 0; i < 32; ++i) rhinit2(i);
}

// Restores one entry, its memo and its 24 data bytes, from the definition defaults; numbers
// outside 0-7 are ignored.
void user_exc_init2(int n) {
  if (n < 0 || n > 7) return;
  std::memcpy(user_exc_memo[n], def_user_exc_memo[n], 24);
  user_exc_memo[n][24] = 0;
  std::memcpy(user_exc_data[n], def_user_exc_data[n], 24);
}

void user_exc_init() {
  for (int n = 0; n < 8; ++n) user_exc_init2(n);
}

void stgt_init2(int i) {
  if (i >= 0 && i < 30) stgt_tbl[i] = stgt_def[i];
}

void stgt_init() {
  for (int i = 0; i < 30; ++i) stgt_init2(i);
}

// Returns a static buffer, so the text holds only until the next call; copy it to keep two names.
// Numbers from 512 split into part and program: 645 is part 5, program 5.
const char *tim_names(int n) {
  static char name[15];
  name[0] = 0;
  const char *rec = nullptr;
  if (n >= 0 && n < TONE_LIST_START) {
    rec = tim_name[n];
  } else if (n >= TONE_LIST_START && n / 128 < PARTS) {
    int prog = n % 128;
    // A part's records lie in sequence from tim_top, where 0 means no list, and end at the first
    // empty name. Byte 14 of a record holds the program number, so programs may be missing or in
    // any order.
    for (int r = tim_top[n / 128]; r > 0 && r < TONE_RECORDS && tim_name[r][0]; ++r) {
      if (static_cast<u8>(tim_name[r][14]) == prog) {
        rec = tim_name[r];
        break;
      }
    }
  }
  if (rec) {
    // Byte 14 may be a program number instead of a terminator, so only the 14 name bytes are
    // taken.
    std::memcpy(name, rec, 14);
    name[14] = 0;
  }
  return name;
}

}  // namespace quil
