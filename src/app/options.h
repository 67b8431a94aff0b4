// Option words from the QUIL2 variable and the command line, and song file
// name completion.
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

// Completes rcp_file as start-up does; returns 1 when it is an MDF file.
int song_name_complete();

}  // namespace quil
