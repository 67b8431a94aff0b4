/*
 * Moves single parts of a song between the store and small files of their own. A loader reads the
 * file into a side_file block, checks its length and identification where the format has one, and
 * only then copies into the store. Rhythm and exclusive files are laid out in hed in both
 * directions, because the text helpers sset and sread work on that buffer; a track uses it for its
 * header. Whatever header hed held before such a call is therefore lost. The part functions
 * exchange their events with the caller through dat.
 */
#include "files/side_files.h"

#include <cstdlib>
#include <cstring>

#include "console/dos_file.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "files/file_read.h"
#include "files/file_replace.h"
#include "files/rcp_header.h"

namespace quil {

u8 part_buf[PART_MAX];

namespace {

// The texts for put_id must be shorter than their field, whose last byte takes 0x1A: the 16-byte
// ones have 15 characters, and REX_ID has 25 of 26.
const char TRK_ID[] = "QuilV2.0TRACK\r\n";
const char RAS_ID[] = "QuilV2.0R_ASS\r\n";
const char RES_ID[] = "QuilV2.0U_EXC\r\n";
const char REX_ID[] = "RED-IZ98 USER EXCLUSIVE\r\n";
const char PART_ID[] = "RCPPR";

constexpr int ID_SIZE = 16;       // identification field of most side files
constexpr int REX_ID_SIZE = 26;
constexpr int TRACK_LENGTH_MAX = 0x3FFFC;  // largest length a track header holds

// A side file read whole into a scratch block.
struct side_file {
  // Starting as null lets the destructor run after a failed read too. The block has one owner, so
  // a side_file is passed by pointer or reference and not copied.
  u8 *data = nullptr;
  long len = 0;
  ~side_file() { std::free(data); }
};

// Reads at most max bytes of path when it is a plain file: "File not
// found." when it cannot be opened or read (or is no plain file).
int side_read(const char *path, long max, side_file *f) {
  int r = file_read_regular(name_conv(path), max, &f->data, &f->len);
  if (r == 0) return 0;
  msg(r == READ_NO_MEMORY ? "Out of memory." : "File not found.");
  return -1;
}

// Lets a caller show the message and return its failure in one statement.
int refuse(const char *text) {
  msg(text);
  return -1;
}

// The identification field: spaces, the text over them, 0x1A last.
void put_id(u8 *field, int size, const char *id) {
  std::memset(field, ' ', static_cast<std::size_t>(size));
  std::memcpy(field, id, std::strlen(id));
  field[size - 1] = 0x1A;
}

bool id_ok(const side_file &f, const char *id) {
  std::size_t n = std::strlen(id);
  // The length is tested first so that a short file is not compared past its end. The 0x1A and the
  // blanks of the field are not checked.
  return f.len >= static_cast<long>(n) && std::memcmp(f.data, id, n) == 0;
}

// Offset of the first end event among n bytes of events, or -1.
int first_end(const u8 *ev, int n) {
  // Only whole events are looked at; a remainder shorter than EVENT is ignored.
  for (int p = 0; p + EVENT <= n; p += EVENT)
    if (ev[p] == EV_END) return p;
  return -1;
}

// A user exclusive from the image in hed at base: name, then the body when
// its first or last byte is set, else the message is made empty.
void exc_read(int k, int base) {
  std::strcpy(user_exc_memo[k], sread(base, 24));
  if (hed[base + 24] != 0 || hed[base + 47] != 0) std::memcpy(user_exc_data[k], hed + base + 24, 24);
  else user_exc_data[k][0] = 0xF7;
}

void exc_put(int k, int base) {
  sset(user_exc_memo[k], base, 24);
  std::memcpy(hed + base + 24, user_exc_data[k], 24);
}

}  // namespace

int trk_save(const char *path) {
  int t = track;
  if (t < 0 || t >= TRACKS) return -1;
  file_replace w;
  if (save_open(&w, path) != 0) return -1;
  // Normalises the store before tr_len is used, as the length goes into the header ahead of the
  // events.
  dclr();
  u8 id[ID_SIZE];
  put_id(id, ID_SIZE, TRK_ID);
  replace_write(&w, id, ID_SIZE);
  thedset(t, tr_len[t] + TRACK_HEADER);
  replace_write(&w, hed, TRACK_HEADER);
  replace_write(&w, trk[t], static_cast<std::size_t>(tr_len[t]));
  // The writes above are not tested one by one; the result of the whole save is the one returned
  // here.
  return save_commit(&w);
}

int trk_load(const char *path) {
  int t = track;
  if (t < 0 || t >= TRACKS) return -1;
  side_file f;
  if (side_read(path, TRK_FILE_HEADER + TRACK_LENGTH_MAX, &f) != 0) return -1;
  if (f.len < ID_SIZE || !id_ok(f, TRK_ID)) return refuse("Invalid file format.");
  if (f.len < TRK_FILE_HEADER) return refuse("Invalid file.");
  // hed must keep this header until thedread applies it, after the last check that can refuse the
  // file.
  std::memcpy(hed, f.data + ID_SIZE, TRACK_HEADER);
  int a = thed_length();
  // Events the header promises but the file does not hold are refused; bytes beyond the promised
  // length are ignored.
  if (a < 0 || a > f.len - TRK_FILE_HEADER) return refuse("Invalid file.");
  u8 *ev = f.data + TRK_FILE_HEADER;
  // Cleaning works on the scratch block, so a later refusal still finds the track untouched.
  int b = gomi_cut(ev, a);
  // The track ends at its first end event; a track without one gets one.
  int end = first_end(ev, b);
  // n counts the end event. With the first one at offset 40, n is 44; if there is none and 40
  // bytes remain, n is also 44 and the end event is added behind them.
  int n = end >= 0 ? end + EVENT : b + EVENT;
  // Room is claimed before the settings or events are changed, so a full track area leaves the
  // track as it was.
  if (size_change(t, n) != 0) return -1;
  thedread(t);
  std::memcpy(trk[t], ev, static_cast<std::size_t>(n - EVENT));
  // The last event is written afresh, with all its bytes set to EV_END, whether or not the file
  // had one.
  std::memset(trk[t] + n - EVENT, EV_END, EVENT);
  tr_len[t] = n;
  // Saved editor cursors pointed into the events just replaced.
  std::memset(tr_pos[t], 0, sizeof tr_pos[t]);
  // The step total is taken from the new events, so this must follow the copy.
  tr_step[t] = step_cluc2(t, 0, n);
  return 0;
}

int part_save(const char *path, int n) {
  if (n > PART_MAX || n > work_size) return refuse("Part data too large.");
  if (n < 0 || n % EVENT) return refuse("Cannot write file.");
  file_replace w;
  if (save_open(&w, path) != 0) return -1;
  u8 head[PART_HEADER];
  std::memcpy(head, PART_ID, 5);
  head[5] = static_cast<u8>(track + 1);
  // The byte count is stored low byte first in 16 bits: 65532 becomes 0xFC, 0xFF. It is the
  // largest multiple of 4 that fits, hence PART_MAX.
  head[6] = static_cast<u8>(n);
  head[7] = static_cast<u8>(n >> 8);
  replace_write(&w, head, PART_HEADER);
  replace_write(&w, dat, static_cast<std::size_t>(n));
  return save_commit(&w);
}

int part_load(const char *path) {
  side_file f;
  if (side_read(path, PART_HEADER + 0xFFFF, &f) != 0) return -1;
  if (!id_ok(f, PART_ID)) return refuse("Invalid file format.");
  if (f.len < PART_HEADER) return refuse("Invalid file.");
  int n = f.data[6] | f.data[7] << 8;
  // Being a multiple of 4 also keeps n at 65532 or less, so the copy into part_buf fits.
  if (n % EVENT || n > f.len - PART_HEADER) return refuse("Invalid file.");
  const u8 *ev = f.data + PART_HEADER;
  int end = first_end(ev, n);
  // Unlike in trk_load, the end event is left out of the count. The cut comes before the work_size
  // test, so only the events kept need room.
  if (end >= 0) n = end;
  if (n > work_size) return refuse("Part data too large.");
  std::memcpy(part_buf, ev, static_cast<std::size_t>(n));
  std::memcpy(dat, ev, static_cast<std::size_t>(n));
  return n;
}

int ras_save(const char *path) {
  put_id(hed, ID_SIZE, RAS_ID);
  // Each of the 32 entries is a 14-byte name and two number bytes; after the 16-byte
  // identification they end at byte 528, which is RAS_FILE_SIZE.
  for (int i = 0; i < 32; ++i) {
    sset(rhyna[i], 16 + 16 * i, 14);
    hed[30 + 16 * i] = rhyno[2 * i];
    hed[31 + 16 * i] = rhyno[2 * i + 1];
  }
  return save_bytes(path, hed, RAS_FILE_SIZE);
}

int ras_load(const char *path) {
  side_file f;
  if (side_read(path, RAS_FILE_SIZE, &f) != 0) return -1;
  if (f.len < RAS_FILE_SIZE) return refuse("Invalid file.");
  if (!id_ok(f, RAS_ID)) return refuse("Invalid file format.");
  // sread takes its text from hed, so the image has to be there before the names are read.
  std::memcpy(hed, f.data, RAS_FILE_SIZE);
  for (int i = 0; i < 32; ++i) {
    std::strcpy(rhyna[i], sread(16 + 16 * i, 14));
    rhyno[2 * i] = hed[30 + 16 * i];
    rhyno[2 * i + 1] = hed[31 + 16 * i];
  }
  return 0;
}

int rex_save(const char *path, int n) {
  if (n >= 8) return -1;
  if (n < 0) {
    put_id(hed, REX_ID_SIZE, REX_ID);
    // Eight entries of 48 bytes after the 26-byte identification make 410, REX_SET_SIZE; a single
    // one after 16 bytes makes 64.
    for (int k = 0; k < 8; ++k) exc_put(k, REX_ID_SIZE + 48 * k);
    return save_bytes(path, hed, REX_SET_SIZE);
  }
  put_id(hed, ID_SIZE, RES_ID);
  exc_put(n, ID_SIZE);
  return save_bytes(path, hed, REX_ONE_SIZE);
}

int rex_load(const char *path, int n) {
  if (n >= 8) return -1;
  int size = n < 0 ? REX_SET_SIZE : REX_ONE_SIZE;
  side_file f;
  if (side_read(path, size, &f) != 0) return -1;
  if (f.len < size) return refuse("Invalid file.");
  // A set and a single message carry different texts, so one is not accepted in place of the
  // other.
  if (!id_ok(f, n < 0 ? REX_ID : RES_ID)) return refuse("Invalid file format.");
  std::memcpy(hed, f.data, static_cast<std::size_t>(size));
  if (n >= 0) {
    exc_read(n, ID_SIZE);
    return 0;
  }
  for (int k = 0; k < 8; ++k) exc_read(k, REX_ID_SIZE + 48 * k);
  return 0;
}

int timsave(const char *path) { return save_bytes(path, cm6, CM6_SIZE); }

int timload(const char *path) {
  side_file f;
  if (side_read(path, CM6_SIZE, &f) != 0) return -1;
  // The file has no identification to check; the read limit of CM6_SIZE keeps the copy within the
  // image.
  std::memcpy(cm6, f.data, static_cast<std::size_t>(f.len));
  tim_name_read();
  // The names and the part assignment depend on the image, so both are renewed after the copy.
  asin_change();
  return 0;
}

int gsdload(const char *path) {
  side_file f;
  if (side_read(path, GSD_SIZE, &f) != 0) return -1;
  std::memcpy(gsd, f.data, static_cast<std::size_t>(f.len));
  return 0;
}

}  // namespace quil
