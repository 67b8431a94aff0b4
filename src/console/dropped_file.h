// A song file dropped onto the window, handed from the interface thread to
// the core's main menu, which loads it as LOAD does. Drops are taken only
// while the main menu waits for a key; one at a time.
#pragma once

namespace quil {

// What the main menu's key wait returns when a file was dropped: no X68000
// key has this code.
constexpr int KEY_DROP = 0x10000;

// Core thread: the main menu waits for a key and can load (or not).
void drop_accept(bool on);
// Core thread: a dropped file waits (only while drops are accepted).
bool drop_waiting();
// Core thread: takes the dropped file's path; false when none waits or it
// does not fit.
bool drop_take(char *buf, int size);

// Interface thread: true while a drop would be taken now.
bool XQuil_drop_accepted();
// Interface thread: hands the path (host form) over; 0 when taken, -1 when
// drops are not accepted now, one still waits, or the path is too long.
int XQuil_drop_file(const char *path);

}  // namespace quil
