// The song store: the one in-memory song. Header fields, per-track settings
// and 36 track buffers carved from one track area, plus the functions that
// manage the area's space and clean event data on the way in and out.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int TRACKS = 36;
constexpr int EVENT = 4;            // bytes per event
constexpr int HED_SIZE = 1440;      // header buffer
constexpr int SONG_HEADER = 1414;   // song header of the RCP layout
constexpr int TRACK_HEADER = 44;    // track header of the RCP layout
constexpr int TAGS = 24;

extern const char rcp_id[];  // identification text at the start of a song

// Song header fields.
extern char mtitle[65];
extern char memo[12][29];
extern int tbase;
extern int mtempo;
extern int beat1;
extern int beat2;
extern int bkey;
extern int pbias;
extern char cm6_file[128];
extern char gsd_file[128];
extern char rhyna[32][15];
extern u8 rhyno[64];
extern char user_exc_memo[8][25];
extern u8 user_exc_data[8][24];
extern u8 tim_asin[33];  // index 1-32: channels A1-A16, B1-B16

// Per-track settings.
extern u8 *trk[TRACKS];
extern int tr_len[TRACKS];
extern int tr_alc[TRACKS];
extern int tr_step[TRACKS];
extern int tr_pos[TRACKS][8];
extern u8 trno[TRACKS];
extern u8 trmod[TRACKS];
extern u8 trrhy[TRACKS];
extern u8 mch[TRACKS];
extern u8 trkey[TRACKS];
extern u8 trst[TRACKS];
extern char trkmemo[TRACKS][37];

extern int buff_free;
extern u8 tag[TAGS][16];  // tag-jump entries; first 32-bit word -1 when empty

// Header buffer of the RCP layout and its text accessors.
extern u8 hed[HED_SIZE];
const char *sread(int pos, int n);
void sset(const char *text, int pos, int n);

// Emptying and space management.
void dinit();
// Track t of an empty song: one end event and the default settings (its
// allocation is left as it is).
void track_defaults(int t);
void size_ref();
int size_add(int t, int n);
int size_change(int t, int n);
int size_max(int t);
int trk_check(int n);
void trk_delete(int pos, int n);
// Free space of the track area and space in use by events, in events.
int free_events();
int used_events();

// Clean-ups of event data (song_cleanup.cpp).
int gomi_cut(u8 *events, int n);
void same_cluc(int t, int base);
void dclr();
// Sets a track's length to n cleaned bytes (at least one end event) and writes
// its end event; used by every loader after gomi_cut.
void trk_set_loaded(int t, int n);

}  // namespace quil
