// quil2-script's play command: plays the song in memory with the built-in
// player and waits for its end, as PLAY in the main menu will.
#pragma once

namespace quil {

// Lays out the whole song and plays it; returns when the player has ended
// (at most after 60 s, then it is stopped).
void script_play();

}  // namespace quil
