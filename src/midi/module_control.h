// CM-64 and GS sound module control: silencing the modules, sending the
// song's set-up to them and the PCM card's tone names.
#pragma once

namespace quil {

// Stops playing and silences the modules. Mode 2: all notes off (with
// #NOTEOFF=ON); mode 1 also resets the controllers; mode 0 besides always
// sends the CM-64 system areas (otherwise only when a CM6 file is loaded).
void all_note_off(int mode);
// Places the song's module set-up in the work area and sends it: the CM-64
// image through the built-in player, else the initialisation exclusive.
void timtra();
// Sends the temporary patches of the LA and PCM parts again, when no song
// plays and the module is a CM-64.
void temporary_set();
// Fills tone-name records 384-511 with the tones of PCM card card_no, or
// empties them for card 0.
void card_name_get();

// The work area's auxiliary byte output: the serial MIDI device file.
void module_aux_out(char byte);

}  // namespace quil
