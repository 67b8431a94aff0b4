// Process-wide settings of the core: paths, sizes, start-up buffers and the
// command flags. They are set during start-up and belong to the core thread.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int PATH_SIZE = 4096;
constexpr int OPTION_WORDS = 32;
constexpr int OPTION_WORD_SIZE = 128;  // 127 characters and a terminator
constexpr int GLYPH_BUFFER_SIZE = 6016;
constexpr int COMMAND_MAX = 1023;      // longest command line handed to the shell

// Directories end in "/" after start-up.
extern char rcp_path[PATH_SIZE];  // song files
extern char prt_path[PATH_SIZE];  // part files
extern char trk_path[PATH_SIZE];  // track files
extern char def_path[PATH_SIZE];  // definition files
extern char def_file[PATH_SIZE];  // definition file name
extern char fon_path[PATH_SIZE];  // user glyph file
extern char hlp_path[PATH_SIZE];  // help file
extern char rc_path[256];         // put in front of every external command line
extern char rcp_file[PATH_SIZE];  // current song file name, no directory
extern char prt_file[PATH_SIZE];  // current part file name
extern char trk_file[PATH_SIZE];  // current track file name
extern char s_quil_default_path[PATH_SIZE];  // default data directory (set by the host)
extern char env_opt[OPTION_WORDS][OPTION_WORD_SIZE];
extern char version_id[1024];

// Sizes in bytes (TRACK_SIZE is in KB until start-up validates it).
extern int TRACK_SIZE;
extern int buff_max;
extern int buff_size;
extern int work_size;
extern int work_request;  // -W value × 1024
extern int used_u;
extern u8 card_no;
extern int tm_lag;

// Start-up buffers, allocated once and kept until the process ends.
extern u8 *cpbuf;   // TRACK_SIZE: track editor copy buffer
extern u8 *rcpbuf;  // TRACK_SIZE: undo, recording, track operations
extern u8 *dat;     // work_size: general work buffer
extern u8 *dat2;    // work_size: second work buffer
extern u8 fonbuf[GLYPH_BUFFER_SIZE];  // the host's user glyphs, put back at exit

// Command flag bits.
enum : u32 {
  CMD_TONENAME_OFF = 0x0001,
  CMD_ENTER_ON = 0x0002,
  CMD_SPC_SEL_ON = 0x0004,
  CMD_LOAD_WORK_AREA = 0x0008,  // -L, or after an MDF file was unpacked
  CMD_NO_EXIT_COPY = 0x0010,    // -S
  CMD_PROG_MIN_1 = 0x0020,
  CMD_NOTEOFF_ON = 0x0040,
  CMD_RCD_POINTPLAY = 0x0080,   // -R
  CMD_ROL_HEX_ON = 0x0100,
  CMD_OPTION_O = 0x0200,        // -O
  CMD_RHY_TRK_ON = 0x0400,
  CMD_RHY_TRK_OFF = 0x0800,
  CMD_TONESEL_OFF = 0x1000,
  CMD_TSELBANK_ON = 0x2000,
  CMD_MP_MLSP_OFF = 0x4000,
  CMD_PANEL_PLAY = 0x8000,      // -P
};
extern u32 cmdflag;
extern u32 cmdflagold;

// Console selection: the window console is always used.
extern int isconsole;
extern int isxwin;

// Editor and recording state reset at start-up (owned by their screens).
extern int track;
extern int btrack;
extern int poft, rcpf, rcplen, cpadd, cplen, cpleng;
extern u8 lcbuf[1028];  // track editor line buffer: up to 1020 bytes, event count - 1 at byte 1024 (first byte 0xFF: empty)
extern u8 rlcbuf[256];  // rhythm editor line buffer (first byte 0xFF: empty)
extern int rec_getch;
extern int rec_putmd;

}  // namespace quil
