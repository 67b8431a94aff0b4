/*
 * Defines the core's shared settings and buffers with the values they hold before start-up changes
 * them.
 */
#include "core/settings.h"

namespace quil {

char rcp_path[PATH_SIZE];
char prt_path[PATH_SIZE];
char trk_path[PATH_SIZE];
char def_path[PATH_SIZE];
char def_file[PATH_SIZE];
char fon_path[PATH_SIZE];
char hlp_path[PATH_SIZE];
char rc_path[256];
char rcp_file[PATH_SIZE];
char prt_file[PATH_SIZE];
char trk_file[PATH_SIZE];
char s_quil_default_path[PATH_SIZE];
char env_opt[OPTION_WORDS][OPTION_WORD_SIZE];
char version_id[1024];

int TRACK_SIZE = 64;
// 9 MiB (9 * 1024 * 1024); exe() copies it back into buff_size after each command.
int buff_max = 9437184;
int buff_size = 0;
int work_size = 0;
int work_request = 0;
int used_u = 0;
u8 card_no = 0;
int tm_lag = 0;

// These four stay null until they are allocated during start-up, so nothing may use them earlier.
u8 *cpbuf = nullptr;
u8 *rcpbuf = nullptr;
u8 *dat = nullptr;
u8 *dat2 = nullptr;
u8 fonbuf[GLYPH_BUFFER_SIZE];

u32 cmdflag = 0;
u32 cmdflagold = 0;
int isconsole = 0;
int isxwin = 1;

int track = 0;
int btrack = 0;
int poft = 0, rcpf = 0, rcplen = 0, cpadd = 0, cplen = 0, cpleng = 0;
u8 lcbuf[1028];
u8 rlcbuf[256];
int rec_getch = 0;
int rec_putmd = 1;

}  // namespace quil
