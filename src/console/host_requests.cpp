#include "console/host_requests.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "console/host_api.h"

namespace quil {

int es = 0;
int ecode = 0;

namespace {

struct request_record {
  int kind;
  void *args;
};

// The slot and its record: the record is written first and published with
// the request number (release); the host reads the number (acquire) before
// the record.
std::atomic<int> sRequestAppKitCall{0};
std::atomic<request_record *> sRequestAppKitArgs{nullptr};

void post(int kind, void *args) {
  request_record record{kind, args};
  sRequestAppKitArgs.store(&record, std::memory_order_release);
  sRequestAppKitCall.store(kind, std::memory_order_release);
  while (sRequestAppKitCall.load(std::memory_order_acquire) == kind) {
    timespec ts{0, 100000000L};
    nanosleep(&ts, nullptr);
  }
}

}  // namespace

void MacSelectFile(char *name, char *dir, int save, const char *kind, const char *types) {
  // A save dialog starts with the current name, so that the user sees the
  // name (and the extension SHIFT + S switched) that will be written.
  char start[SELECT_FILE_BUFFER];
  std::snprintf(start, sizeof start, "%s", name);
  file_request r{name, dir, save, kind, types, start};
  name[0] = 0;
  if (!host.select_file) return;
  post(REQUEST_FILE, &r);
}

void MacErrorBox(const char *message, int style) {
  alert_request r{message, style};
  if (!host.error_box) return;
  post(REQUEST_ALERT, &r);
}

void line_input(char *buf, int len) {
  line_request r{buf, len, 1, 1};
  if (host.line_input && len > 0) post(REQUEST_LINE, &r);
  es = r.escaped ? 1 : 0;
  ecode = r.escaped ? 27 : 13;
}

void XQuil_serve_request() {
  int kind = sRequestAppKitCall.load(std::memory_order_acquire);
  if (kind == REQUEST_NONE) return;
  request_record *record = sRequestAppKitArgs.load(std::memory_order_acquire);
  switch (kind) {
    case REQUEST_FILE: host.select_file(static_cast<file_request *>(record->args)); break;
    case REQUEST_ALERT: host.error_box(static_cast<alert_request *>(record->args)); break;
    case REQUEST_LINE: host.line_input(static_cast<line_request *>(record->args)); break;
    default: XQuil_request_done();
  }
}

void XQuil_request_done() { sRequestAppKitCall.store(REQUEST_NONE, std::memory_order_release); }

line_frame line_input_frame(int cx, int cy, int len) {
  return {cx * 8 - 2, 494 - cy * 16, (len % 256) * 8 + 4, 24};
}

int XQuil_request_pending() { return sRequestAppKitCall.load(std::memory_order_acquire); }

}  // namespace quil
