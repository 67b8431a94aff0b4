// Option words from the QUIL2 variable and the command line, file-name
// extension replacement and song file name completion.
#pragma once

namespace quil {

extern int option_count;  // words stored in env_opt

int option_read(char *text);

// Results of option_proc.
enum option_result { OPTIONS_OK = 0, OPTIONS_USAGE = 1, OPTIONS_TOO_LONG = 2 };

// Appends argv[1..] to the option words (while fewer than 32 are stored).
// Returns OPTIONS_TOO_LONG when a word does not fit its 127 characters.
int option_append_args(int argc, char **argv);
// Processes every stored option word in order; the song file name (the last
// non-option word) goes to rcp_file.
int option_proc();
void print_usage();
// Range checks of start-up step 10; 0 when valid.
int option_validate();

// Turns the validated option values into byte sizes: TRACK_SIZE from KB,
// buff_size and work_size.
void sizes_compute();

void strmfe(char *dst, const char *src, const char *ext);

// True when the last path component of name has that extension, in one of
// the two exact spellings (for example "RCP" or "rcp").
bool is_mid_name(const char *name);
bool is_r36_name(const char *name);
bool is_rcp_name(const char *name);
bool is_mdf_name(const char *name);

// Completes rcp_file as start-up does; returns 1 when it is an MDF file.
int song_name_complete();

}  // namespace quil
