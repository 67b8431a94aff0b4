// The protocol with an external player program (#PLAYER= and its flags).
#pragma once
#include "core/types.h"

namespace quil {

// Player flag bits.
enum : int {
  PLAYER_RCP = 1,         // hand over the RCP image instead of a Standard MIDI File
  PLAYER_PERSISTENT = 2,  // the process stays; play and stop go through the work area
  PLAYER_FILE = 4,        // hand the song over in a temporary file
  PLAYER_PIPES = 8,       // with PLAYER_PERSISTENT: command lines on a pipe
};

// The flags in effect: a non-persistent player always gets a file.
int player_flags();
void external_play();
void external_stop();
// Hands a request (bytes up to the first 0xFF) to a persistent player.
void external_request(const u8 *message);
// Splits the player command on runs of blanks into argv (at most max - 2
// words, the rest dropped), appends file as its own word and a null.
// Words point into buf, a copy of command. Returns the word count.
int player_argv(const char *command, const char *file, char *buf, int cap, char **argv, int max);

}  // namespace quil
