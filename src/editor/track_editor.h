// The track editor: one track shown as lines and changed in place, key by
// key, in the song store's track buffer.
#pragma once
#include "core/types.h"
#include "transform/undo_buffer.h"  // undobuf, undo_leave, undo_enter
#include "transform/track_insert.h"  // same_check

namespace quil {

// The cursor: first window line, window row (0-23) and field (0 note or
// code, 1 ST, 2 GT or first value, 3 VEL or second value).
struct ed_cursor {
  int top = 0;
  int row = 0;
  int col = 0;
  int pos() const;  // the cursor line
};
extern ed_cursor ed;

// Runs the editor on `track` until ESC.
void trk_ed();
// Leaves the editor: saves the cursor, updates the step totals and clears
// the editor's screen.
void trk_ed_end(int top, int col, int row);

// The event at pos of the current track, and the position of its end event.
u8 *ed_ev(int pos);
int ed_end();

// Cursor and window.
// Puts the window top on the head of its line and the cursor row inside
// the track (a top kept from an older state of the track may stand on a
// continuation event or past the end); true when it moved anything.
bool ed_fix_top();
void cur_up(int *top, int *row);
void cur_down(int *top, int *row);
void roll_up(int *top, int *row);
void roll_down(int *top, int *row);
// Places the target position (negative: the end event) up to n lines below
// the window top, redraws and returns its row; the new top is in *top.
int padjust(int *top, int n);
// Places the line of position p on window row `row` (or as near as the
// track allows).
void ed_place(int p, int row);
// LEFT and RIGHT: the previous or next field, across line ends.
void field_left();
void field_right();
// Redraws the window from window row `from` down.
void ed_redraw(int from = 0);

// Lines.
int line_len(int pos);          // bytes of the line at pos
int line_ins(int top, int row); // opens a copy of the cursor line's event in front of it
void line_del(int top, int row);

// Inserts len bytes of events in front of pos with the same-measure
// references kept right; 0, or -1 when there is no room (nothing changed).
int ed_insert(int pos, const u8 *events, int len);
// Deletes len bytes at pos the same way; 0, or -1 when the references
// could not be kept (nothing changed).
int ed_delete(int pos, int len);
// After every change: renumber, drop a mark, redraw from the cursor row.
void ed_changed();

// Saves the whole current track, and puts it back (an entry cancelled).
void ed_backup();
void ed_restore();

// True when measure number v (1-based) may be referenced from a line of
// measure number own.
bool same_ok(int v, int own);
// Writes the reference to measure number v (1-based) into the same-measure
// event e; the file-offset bits are cleared.
void same_set(u8 *e, int v);
// The measure number of a same-measure line at pos, typed at console
// column col with field mode `mode` into buf (which may hold the first
// character); asked again after "Invalid measure number." until it is
// valid. 0 after ESC.
int same_ask(int pos, int col, int mode, char *buf);

// Fills the copy buffer from the range, same-measure references expanded;
// returns its length.
int cpybuf_set(int t, int pos, int len);

// The key commands; each returns 1 when it handled the key.
int ed_edit_key(int code, int c, int k);   // inserting, deleting, copying
int ed_value_key(int code, int c, int k);  // value entry on the line
int ed_transform_key(int c, int k);        // the track transformations
int ed_play_key(int code, int c, int k);   // playing and stopping

// Makes track t current (the cursor of the one left saved, space given,
// renumbered, copy range cleared); the caller places the window.
void ed_switch_track(int t);
int ed_find_key(int k);                    // find, replace and delete (F3-F5)

// The graphics view: its keys (CTRL+G next mode, CLR off, I the data
// information, the view switched off first), 1 when the key was taken; the
// view switched off and cleared; the view marked as not showing the cursor
// (done after every key); and the wait for the next key (as ed_key_midi),
// in which a stale view is drawn once no key came for the time lag.
int ed_view_key(int c, int k);
void ed_view_off();
void ed_view_stale();
int ed_view_key_wait(int pos);

// Searches with the find pattern srch from the line after pos (with shift
// from the line before it, backwards): "$ST!=n" for a measure whose length
// is not n, "$text" for a line showing text, an empty pattern for a control
// event, else the pattern. The line found, or -1 ("Pattern not found.");
// after ESC the line the search had reached.
int find(int pos, int shift);
// Shows a line found: a hit inside the window moves the cursor there, one
// outside is placed on row 13.
void ed_show_found(int r);

// Reads the next ordinary key code, tracking the modifier keys from their
// events; the modifier state is in ed_shift.
int ed_key();
extern int ed_shift;  // SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8
// Takes a modifier event (code 0x7000 and up) into ed_shift; false for
// any other code.
bool ed_modifier(int code);
// Takes the modifier state from the keyboard again (after an input field
// read keys past modifier events).
void ed_sync_shift();

// Input fields on the cursor row at console column col: a number (vinput)
// and a text (sinput), each taking the modifier state back afterwards.
int ed_number_field(int col, int value, int mode);
void ed_text_field(int col, char *buf, int mode);

}  // namespace quil
