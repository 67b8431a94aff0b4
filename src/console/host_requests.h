// The one-slot request mailbox between the core thread and the host's
// interface thread, for what needs the host toolkit: file dialogs, message
// boxes and one-line text input. The core posts a request and polls every
// 100 ms until the host has ended it.
#pragma once

namespace quil {

enum request_kind : int { REQUEST_NONE = 0, REQUEST_FILE = 1, REQUEST_ALERT = 2, REQUEST_LINE = 3 };

struct file_request {
  char *name;         // out: the chosen name without directory, "" on cancel
  char *dir;          // out: its directory with a final "/" (unchanged on cancel)
  int save;           // non-zero: a save dialog
  const char *kind;   // title word, or null
  const char *types;  // colon-separated extensions, or null
  const char *start;  // the name the caller's buffer held, offered by a save dialog ("" for none)
};

struct alert_request {
  const char *message;
  int style;  // 0 warning, 1 informational, 2 critical
};

struct line_request {
  char *buf;      // in: the initial Shift_JIS text; out: the edited text
  int len;        // capacity in bytes, NUL included
  int first;      // 1 until the host has opened the field
  int escaped;    // out: 1 when left with Escape (buf unchanged)
};

// Buffer size of MacSelectFile's name and dir.
constexpr int SELECT_FILE_BUFFER = 4096;

// The input convention of every input field: es is 1 when the field was left
// with ESC, ecode the key that ended it.
extern int es;
extern int ecode;

// Core thread.
void MacSelectFile(char *name, char *dir, int save, const char *kind, const char *types);
void MacErrorBox(const char *message, int style);
// Sets es and ecode: 0 and 13 after Return, 1 and 27 after Escape.
void line_input(char *buf, int len);

// Where the line-input field goes: over the len cells from the text cursor
// (column cx, row cy), 2 dots to spare left and right, 6 above the row and 2
// below it. y is counted from the bottom of the 512-dot view; a host whose
// y grows downwards uses 512 - y - h.
struct line_frame {
  int x, y, w, h;
};
line_frame line_input_frame(int cx, int cy, int len);

// Interface thread: serves a pending request (each redraw tick calls it).
void XQuil_serve_request();
// Ends the pending request; the core continues at its next poll.
void XQuil_request_done();
// The kind of the pending request, REQUEST_NONE when there is none.
int XQuil_request_pending();

}  // namespace quil
