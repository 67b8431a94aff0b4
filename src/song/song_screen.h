// The song screen under the main menu: the base screen with its banners and
// menu labels, the song's fields and track rows, and the song-level commands
// of the menu (load, save, title, memo, time base, key and beat, unit).
#pragma once

namespace quil {

constexpr int MENU_ITEMS = 18;
extern const char menu1[MENU_ITEMS][9];  // eight-character labels

// Screen (song_screen.cpp).
void sinit();          // base screen
void logo(int y);      // banner at dot row 0 or 512; y < 0: the lower status line only
void form();           // rcp_dat, then trk_dat
void form2();          // clears the song area first
void form3();          // clears the track rows, then trk_dat
void trk_dat();        // track list frame and rows
void menu_label(int i, int fg, int bg);
void module_name();    // the definition file's module name in the top banner

// Song information (song_fields.cpp).
void rcp_dat();
// Draws field type (0 title ... 8 MIDI input, -1 all); kind 1 highlighted,
// 2 without a background, otherwise 15 on 0.
void rcp_dat2(int type, int kind);
// The name of the sequencer port chosen as MIDI input, else the last path
// component of the MIDI input device, or "NoConnect".
const char *mdinport();

// Commands (song_load_save.cpp, song_time_key.cpp, song_memo.cpp,
// song_unit.cpp).
void load_sub(int shift);
// Loads the song file dropped on the window (drop_take) as LOAD loads a
// chosen one; when the song in memory would be lost, asks first.
void load_dropped();
void save_sub(int shift);
void title_ed(int shift);
void song_init();  // INIT: an empty song
// The file selector kind of a save (0 R36 first, 1 RCP first); with SHIFT a
// named song switches between R36 and RCP.
int save_kind(char *name, int shift);
void beat_set();
void memo_ed(int shift);
void unit_sel();
// Reads the control file name (a CM-64 or GS file named by the song) from
// dir with loader. Only the name's last component is used, so a song cannot
// point outside its own directory. On failure the name is shown with
// ": File not found." and emptied.
void load_control_file(char *name, int (*loader)(const char *), const char *dir);

// Keeps the settings that came from the configuration files (player, MIDI
// port, metronome, rhythm sound test, set-up wait) so that reloading a
// definition file starts from them again.
void cnf_keep();
void cnf_restore();

}  // namespace quil
