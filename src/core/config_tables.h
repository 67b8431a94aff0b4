// Settings and definition tables, filled from the configuration and
// definition files (their readers are in files/config.h), and the functions
// that give the tables their defaults and copy them into the song store.
#pragma once
#include "core/types.h"

namespace quil {

// cnfflag option bits.
enum : u32 {
  CNF_FSEL_MOV_OFF = 0x0008,   // file selectors keep their remembered directory
  CNF_SAVE_DEF_RCP = 0x0040,   // the song save offers RCP first
  CNF_PAS_OFF = 0x0080,        // #PAS_READ=OFF: songs do not bring their part assignment
  CNF_TSET_OPT_ON = 0x0200,    // SHIFT swapped for the track list option commands
  CNF_TEDT_OPT_ON = 0x0400,    // the same in the track editor
  CNF_REPL_SEL_ON = 0x1000,    // find/replace/delete offer the stored patterns first
  CNF_ONE_CHORD_ON = 0x2000,   // inverts the SHIFT rule for chord presets
  CNF_VIS_WIDE_ON = 0x4000,    // the controller editor starts with the wide graph
  CNF_BAR_REV_ON = 0x8000,     // the GS bar display editor shows dots inverted
};

constexpr int TONE_RECORDS = 10240;  // tim_name records of 15 bytes
constexpr int TONE_LIST_START = 512; // first record of the tone lists
constexpr int PARTS = 400;
constexpr int GS_BANK_SIZE = 2304;
constexpr int PROGRAM_ENTRIES = 52;  // A-Z, then the shifted letters
constexpr int PATTERN_LISTS = 3;     // replace, delete, find
constexpr int INIT_EXC_MAX = 256;

// Settings.
extern char comment[64];
extern u32 cnfflag;
extern u8 thrumode;
extern u8 inpmode;
extern u8 grpmode;
extern int vis_reso;
extern char chcom_s[PROGRAM_ENTRIES][100];  // title at 0, command line at 50
extern char chcom_c[PROGRAM_ENTRIES][32];   // mode letters at 0, extension at 16
extern char repl_t[PATTERN_LISTS * PROGRAM_ENTRIES][40];
extern char repl_d[PATTERN_LISTS * PROGRAM_ENTRIES][50];
extern char mplay[16][16];
extern u8 rhy_vel[16];
extern u8 stgt_def[30];
extern u8 stgt_tbl[30];       // the function-key ST/GT/VEL presets in use
extern u8 keyst_table[256];   // MIDI step input: step times, then gate times
extern int palet_dat[16];
extern const u16 gpal_no[16];
extern char module[64];
extern int mdlflag;
extern int lsp_wait;
extern u8 rhy_stest[6];
extern u8 rec_met[10];
extern u8 rfilt[128];         // recording filter switches and controller pairs
extern int player_flag;
extern char player_name[1024];
extern char midi_port_name[1024];  // MIDI device file (#MIDI_PORT=)

// Definition tables.
extern char tim_head[PARTS][24];
extern char tim_sym[PARTS][8];
extern char tim_name[TONE_RECORDS][15];
extern u16 tim_top[PARTS];
extern char card_name[17][64];
extern s16 gs_bank[GS_BANK_SIZE];
extern u16 gs_mode[18];
extern u8 tim_asin2[33];
extern char defrhyna[32][15];
extern u8 defrhyno[64];
extern char def_user_exc_memo[8][25];
extern u8 def_user_exc_data[8][24];
extern u8 init_exc_data[INIT_EXC_MAX + 2];  // ended by 0xFF

void cnfinit();
void definit();
void asin_init();
void asin_change();
void rhinit();
void rhinit2(int i);
void user_exc_init();
void user_exc_init2(int n);
void stgt_init();
void stgt_init2(int i);
void tim_name_read();

// The name of tone number n (0-511 direct, above that from the tone lists),
// or an empty text.
const char *tim_names(int n);

}  // namespace quil
