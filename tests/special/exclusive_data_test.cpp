// The exclusive editors' data in-process: the text file reader and writer,
// the checksum, the GS bar display picture, the events a write-back makes,
// the messages a send puts on the wire and the reading of a track's chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "files/exc_file.h"
#include "special/exc_data.h"
#include "special/exc_send.h"
#include "special/exc_track.h"
#include "special/gs_bar.h"
#include "support/core_env.h"

using namespace quil;
using namespace quil::test;

namespace {

using bytes = std::vector<int>;

// The placeholders start at 80, just above the seven-bit data range, so one byte can hold either a
// data value or a placeholder. In the text form they are written as two-letter names, and the
// digits 80 are refused.
constexpr int GT = 0x80, VE = 0x81, CH = 0x82, CS = 0x83, SS = 0x84;

// A refusal comes back as the single value -1. No real result can look like that, because the
// bytes read are unsigned.
bytes read_text(const std::string &text) {
  u8 out[EXC_MAX];
  int n = exc_text_read(reinterpret_cast<const u8 *>(text.data()), static_cast<long>(text.size()), out);
  if (n < 0) return {-1};
  return bytes(out, out + n);
}

// The result is built from the returned length, not from a terminating zero. The longest data used
// here, 352 bytes, takes three characters a byte plus line ends, well inside the 4096.
std::string write_text(const bytes &d) {
  std::vector<u8> in(d.begin(), d.end());
  char out[4096];
  int n = exc_text_write(in.data(), static_cast<int>(in.size()), out, sizeof out);
  return n < 0 ? "(refused)" : std::string(out, static_cast<std::size_t>(n));
}

std::string repeat(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The data leaves out the first F0 and ends with F7; an F0 inside it starts a further message, and
// the F7 before that one is dropped. The literal with the control byte is split in two because a
// hexadecimal escape takes in all hexadecimal digits after it, so the c would otherwise become
// part of the escape.
TEST(ExclusiveText, Reading) {
  const struct {
    const char *what;
    std::string text;
    bytes want;
  } cases[] = {
      {"a Roland data set and a remark",
       "F0 41 10 42 12 CS 40 00 7F 00 SS F7 * GS reset\r\n",
       {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00, SS, 0xF7}},
      {"names and digits in any case, tabs and control bytes as spaces",
       "f0\t7f gt Ve ch\x01" "cS ss f7", {0x7F, GT, VE, CH, CS, SS, 0xF7}},
      {"no leading F0", "41 10 F7\r\n", {0x41, 0x10, 0xF7}},
      {"two messages: the second keeps its F0", "F0 41 F7\r\nF0 43 10 F7\r\n", {0x41, 0xF0, 0x43, 0x10, 0xF7}},
      {"a message broken over lines", "F0 01 02\r\n03 F7\r\n", {1, 2, 3, 0xF7}},
      {"only the end", "F7", {0xF7}},
      {"351 bytes and the end fit", "F0 " + repeat("11 ", 351) + "F7", {}},
      {"352 bytes do not", "F0 " + repeat("11 ", 352) + "F7", {-1}},
      {"a token of three characters", "F0 411 F7", {-1}},
      {"a token of one character", "F0 4 F7", {-1}},
      {"not hexadecimal", "F0 4G F7", {-1}},
      {"a byte above 7F", "F0 41 85 F7", {-1}},
      {"80 in digits is no placeholder", "F0 80 F7", {-1}},
      {"nothing but a remark", "* nothing here\r\n", {-1}},
      {"a star inside a token", "F0 4* F7", {-1}},
  };
  for (const auto &c : cases) {
    bytes got = read_text(c.text);
    // An empty list marks the case checked by size alone: 351 bytes and the end mark make 352. A
    // good read has at least its F7, so the mark cannot be mistaken for a result, and a refusal
    // has size 1 and fails here.
    if (c.want.empty()) {
      EXPECT_EQ(got.size(), 352u) << c.what;
    } else {
      EXPECT_EQ(got, c.want) << c.what;
    }
  }
}

// An F0 inside the data is written as F7, a line end and F0. The last F7 has a space before its
// line end, the earlier ones have none. In the long case F0 and fifteen bytes fill 16 tokens of
// three characters, so 10 moves to the next line.
TEST(ExclusiveText, Writing) {
  const struct {
    const char *what;
    bytes data;
    std::string want;
  } cases[] = {
      {"one message", {0x41, 0x10, CS, 0x40, SS, 0xF7}, "F0 41 10 cs 40 ss F7 \r\n"},
      {"two messages, two lines", {0x41, 0xF0, 0x43, GT, VE, CH, 0xF7}, "F0 41 F7\r\nF0 43 gt ve ch F7 \r\n"},
      {"empty", {0xF7}, "F0 F7 \r\n"},
      {"a line is broken after 47 characters",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xF7},
       "F0 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n10 F7 \r\n"},
      {"a byte the file cannot carry", {0x41, 0x90, 0xF7}, "(refused)"},
      {"no end mark", {0x41}, "(refused)"},
  };
  for (const auto &c : cases) EXPECT_EQ(write_text(c.data), c.want) << c.what;
}

// Every fortieth value is an F0, which gives nine messages, and every ninth is a placeholder: i =
// 8, 17, 26, 35 and 44 give CS, VE... in turn, so that all five occur. The reader has to drop
// again each F7 and line break that the writer put in.
TEST(ExclusiveText, WhatIsWrittenReadsBack) {
  bytes d;
  for (int i = 0; i < 351; ++i) d.push_back(i % 40 == 39 ? 0xF0 : i % 9 == 8 ? GT + i % 5 : i & 0x7F);
  d.push_back(0xF7);
  EXPECT_EQ(read_text(write_text(d)), d);
}

// Saving returns 0 and loading the number of bytes; either kind of failed load returns -1, so the
// two are told apart by the message in the output.
TEST(ExclusiveText, FilesOnDisk) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup();
  temp_dir dir;
  // Two messages, so the F0 between them has to survive the trip through the file.
  const u8 data[] = {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00, SS, 0xF0, 0x43, 0xF7};
  // The drive letter is dropped on the way to the disk: the files that dir.write makes without it
  // are found below under names that have it.
  std::string path = "A:" + dir.file("GS.EXC");
  // Takes away what the setup may have printed, so that the searches below see the messages of the
  // loads.
  take_output();
  ASSERT_EQ(exc_save(path.c_str(), data, sizeof data), 0);
  u8 back[EXC_MAX];
  ASSERT_EQ(exc_load(path.c_str(), back), static_cast<int>(sizeof data));
  EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);
  EXPECT_EQ(exc_load(("A:" + dir.file("NONE.EXC")).c_str(), back), -1);
  EXPECT_NE(take_output().find("File not found."), std::string::npos);
  // C0 is above 7F and no message byte, so the file is found but its text is refused.
  dir.write("BAD.EXC", "F0 41 C0 F7\r\n");
  EXPECT_EQ(exc_load(("A:" + dir.file("BAD.EXC")).c_str(), back), -1);
  EXPECT_NE(take_output().find("Invalid file format."), std::string::npos);
  // A file larger than any exclusive file is not read on.
  dir.write("HUGE.EXC", "F0 41 F7 *" + std::string(EXC_FILE_MAX, 'x'));
  // The text opens with a complete message and a remark, and those ten characters put the file ten
  // over EXC_FILE_MAX.
  EXPECT_EQ(exc_load(("A:" + dir.file("HUGE.EXC")).c_str(), back), -1);
}

// The checksum brings the seven-bit sum to zero: 40 + 00 + 7F + 00 is BF, its low seven bits are
// 3F, and 80 - 3F gives 41. Without a cs the maker's byte decides where the sum starts, index 4
// for Roland and 3 for Yamaha. A placeholder inside the sum has no value yet, so ss is returned to
// have it worked out on sending.
TEST(ExclusiveChecksum, Cases) {
  const struct {
    const char *what;
    bytes msg;  // the message up to the checksum's place
    int want;
  } cases[] = {
      {"Roland: from the address on", {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00}, 0x41},
      {"Yamaha: from byte 3", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}, 0x02},
      {"after the last cs", {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00}, 0x41},
      {"cs needs no six bytes", {CS, 0x01}, 0x7F},
      {"too few bytes", {0x41, 0x10, 0x42, 0x12, 0x40}, -1},
      {"a placeholder in the sum gives ss", {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, GT, 0x00}, SS},
      {"a placeholder before the sum does not", {0x41, VE, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00}, 0x41},
  };
  for (const auto &c : cases) {
    std::vector<u8> m(c.msg.begin(), c.msg.end());
    EXPECT_EQ(excsum(m.data(), static_cast<int>(m.size())), c.want) << c.what;
  }
}

// The capacity counts the end mark. A cleared buffer already holds F7 and has n = 1, so a capacity
// of 4 takes three inserted bytes and refuses the fourth without changing the buffer.
TEST(ExclusiveBuffer, InsertStopsWhenFull) {
  exc_buf x;
  exc_clear(x, 4);
  EXPECT_TRUE(excins(x, 0, 1));
  EXPECT_TRUE(excins(x, 1, 2));
  EXPECT_TRUE(excins(x, 2, 3));
  EXPECT_FALSE(excins(x, 3, 4));
  EXPECT_EQ(x.n, 4);
  excdel(x, 3);  // never the end mark
  EXPECT_EQ(x.n, 4);
  excdel(x, 0);
  EXPECT_EQ(bytes(x.d, x.d + x.n), (bytes{2, 3, 0xF7}));
}

// A body is a fixed field of 24 bytes whose data ends at F7 or at the end of the field. In the
// buffer the end mark is explicit, so a full body becomes 25 bytes there.
TEST(ExclusiveBuffer, UserExclusiveBodies) {
  const struct {
    const char *what;
    bytes body;
    bytes form;
  } cases[] = {
      {"ended by F7", {0x41, GT, 0xF7, 0x00}, {0x41, GT, 0xF7}},
      {"empty", {0xF7}, {0xF7}},
      {"24 bytes without F7", bytes(24, 0x11), {}},
  };
  for (const auto &c : cases) {
    u8 body[24];
    // The filler would show up in the buffer if reading went on past the F7.
    std::memset(body, 0x55, sizeof body);
    std::copy(c.body.begin(), c.body.end(), body);
    exc_buf x;
    exc_from_body(x, body);
    // An empty form stands for the full body, whose expected data is built here: 24 bytes and the
    // added end mark.
    bytes want = c.form;
    if (want.empty()) {
      want = bytes(24, 0x11);
      want.push_back(0xF7);
    }
    EXPECT_EQ(bytes(x.d, x.d + x.n), want) << c.what;
    u8 back[24];
    exc_to_body(x, back);
    // What follows the F7 in a body carries no data and is not compared. For the full body n is
    // 25, and the limit of 24 leaves out the end mark, which has no place in the field.
    EXPECT_EQ(std::memcmp(back, body, static_cast<std::size_t>(x.n < 24 ? x.n : 24)), 0) << c.what;
    // 24 bytes and the end mark fill a user exclusive.
    EXPECT_EQ(excins(x, 0, 0), x.n < USER_EXC_CAP) << c.what;
  }
}

// A display message whose picture has dots at (row, column) (0, 0), (4, 1),
// (5, 2), (15, 15).
bytes gs_message() {
  // The eight bytes before the picture include the cs, which is a byte of the data though it is
  // not sent. The picture therefore starts at index 8.
  bytes d = {0x41, 0x10, 0x45, 0x12, CS, 0x10, 0x01, 0x00};
  // Picture byte 16 * b + c holds five rows of column c, from row 5 * b down, with bit 4 the
  // highest. Index 24 + 2 is b = 1, c = 2, so 10 is the dot at row 5, column 2. The last block,
  // from index 56, starts at row 15, the bottom one.
  d.resize(8 + 64, 0);
  d[8 + 0] = 0x10;       // row 1 of column 0: the highest of five bits
  d[8 + 1] = 0x01;       // row 5 of column 1
  d[24 + 2] = 0x10;      // row 6 of column 2
  d[56 + 15] = 0x10;     // row 16 of column 15
  d.push_back(SS);
  d.push_back(0xF7);
  return d;
}

TEST(GsBarDisplay, PictureOfTheMessage) {
  bytes m = gs_message();
  std::vector<u8> d(m.begin(), m.end());
  gs_pattern pat;
  dattopat(d.data(), static_cast<int>(d.size()), pat);
  // The count proves that there are no stray dots besides the four looked up below.
  int dots = 0;
  for (auto &row : pat)
    for (u8 v : row) dots += v;
  EXPECT_EQ(dots, 4);
  EXPECT_EQ(pat[0][0], 1);
  EXPECT_EQ(pat[4][1], 1);
  EXPECT_EQ(pat[5][2], 1);
  EXPECT_EQ(pat[15][15], 1);
  std::vector<u8> back(d.size(), 0);
  // The head is copied by hand because the comparison is about the 64 picture bytes that pattodat
  // fills in from index 8.
  std::memcpy(back.data(), d.data(), 8);
  pattodat(pat, back.data());
  EXPECT_EQ(std::memcmp(back.data() + 8, d.data() + 8, 64), 0);
  EXPECT_TRUE(gs_display(d.data(), 8, true));
  // Byte 6 is the page. With page 0 the message is refused when the last argument is true and
  // accepted when it is false.
  d[6] = 0;
  EXPECT_FALSE(gs_display(d.data(), 8, true));
  EXPECT_TRUE(gs_display(d.data(), 8, false));
  // A different byte 1 is refused even by the looser form of the check.
  d[1] = 0x11;
  EXPECT_FALSE(gs_display(d.data(), 8, false));
}

// The dot is off both the centre lines and the diagonals, so each operation moves it to a
// different place. Kind 0 mirrors left to right (column 15 - 1 = 14), kind 1 top to bottom (row
// 15), and kind 2 turns clockwise, taking (r, i) to (i, 15 - r), here (1, 15).
TEST(GsBarDisplay, MirrorAndTurn) {
  gs_pattern pat{};
  pat[0][1] = 1;  // top row, second column
  const struct {
    int kind, r, i;
  } cases[] = {{0, 0, 14}, {1, 15, 1}, {2, 1, 15}};
  for (const auto &c : cases) {
    gs_pattern p;
    // dot_ctrl works in place, so each kind starts from a new copy.
    std::memcpy(p, pat, sizeof p);
    dot_ctrl(p, c.kind);
    EXPECT_EQ(p[c.r][c.i], 1) << c.kind;
    EXPECT_EQ(p[0][1], 0) << c.kind;
  }
}

// gs_put replaces the first message's picture and keeps its page and whatever follows it. In the
// short case one picture byte grows to 64 and ss is added, and the second message moves up behind
// them, giving 72 + 4 = 76 bytes.
TEST(GsBarDisplay, WrittenBackIntoTheData) {
  gs_pattern pat{};
  pat[0][0] = 1;
  const struct {
    const char *what;
    bytes before;
    bytes tail;  // what follows the 64 data bytes afterwards
  } cases[] = {
      {"empty: a new message of page 1", {0xF7}, {SS, 0xF7}},
      {"short: missing bytes are 0, ss added, the next message kept",
       {0x41, 0x10, 0x45, 0x12, CS, 0x10, 0x02, 0x00, 0x10, 0xF0, 0x43, 0xF7}, {SS, 0xF0, 0x43, 0xF7}},
      {"whole: the tail as it was", gs_message(), {SS, 0xF7}},
  };
  for (const auto &c : cases) {
    exc_buf x;
    exc_clear(x, EXC_MAX);
    std::vector<u8> b(c.before.begin(), c.before.end());
    ASSERT_TRUE(exc_take(x, b.data(), static_cast<int>(b.size())));
    ASSERT_TRUE(gs_put(x, pat)) << c.what;
    ASSERT_EQ(x.n, 72 + static_cast<int>(c.tail.size())) << c.what;
    // Page 2 of the short message has to stay; the empty buffer has no page and gets 1.
    EXPECT_EQ(x.d[6], c.before.size() > 6 ? c.before[6] : 1) << c.what;
    EXPECT_EQ(x.d[8], 0x10) << c.what;
    EXPECT_EQ(x.d[9], 0) << c.what;
    EXPECT_EQ(bytes(x.d + 72, x.d + x.n), c.tail) << c.what;
  }
  // A whole display message needs 74 bytes. The refusal must come before anything is written, so
  // the cleared buffer still holds just its end mark.
  exc_buf small;
  exc_clear(small, 24);
  EXPECT_FALSE(gs_put(small, pat));
  EXPECT_EQ(small.n, 1);
}

// Each continuation event carries two data bytes, and a message has to fill its last event, so F7
// is doubled where one byte is left over. A further message gets a head with zeros, not a copy of
// the first head's 12, 5, 6.
TEST(ExclusiveEvents, WriteBackForm) {
  const u8 head[4] = {0x98, 12, 5, 6};
  const struct {
    const char *what;
    bytes data;
    std::vector<ev> want;
  } cases[] = {
      {"empty: the head alone", {0xF7}, {}},
      {"odd count: one F7", {0x41, 0xF7}, {cont(0x41, 0xF7)}},
      {"even count: a second F7", {0x41, 0x42, 0xF7}, {cont(0x41, 0x42), cont(0xF7, 0xF7)}},
      {"an F0 starts a new head", {0x41, 0xF0, 0x43, 0x44, 0xF7},
       {cont(0x41, 0xF7), {0x98, 0, 0, 0}, cont(0x43, 0x44), cont(0xF7, 0xF7)}},
  };
  for (const auto &c : cases) {
    std::vector<u8> d(c.data.begin(), c.data.end());
    // exc_events is given no size for its output, so the buffer must be made with exc_events_max
    // beforehand.
    std::vector<u8> out(static_cast<std::size_t>(exc_events_max(static_cast<int>(d.size()))));
    int len = exc_events(head, d.data(), static_cast<int>(d.size()), out.data());
    std::vector<ev> got;
    for (int p = 4; p < len; p += 4) got.push_back({out[p], out[p + 1], out[p + 2], out[p + 3]});
    EXPECT_EQ(std::memcmp(out.data(), head, 4), 0) << c.what;
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// Each call of exc_wire gives one message and moves the position on; 0 means that the data is used
// up. A negative length discards the messages gathered so far and makes the whole result a single
// -1.
std::vector<bytes> wire(const bytes &data, int g, int v, int ch, int cap = EXC_WIRE_MAX) {
  std::vector<u8> d(data.begin(), data.end());
  std::vector<bytes> out;
  u8 buf[EXC_WIRE_MAX + 8];
  int at = 0;
  for (int len; (len = exc_wire(d.data(), static_cast<int>(d.size()), &at, g, v, ch, buf, cap)) != 0;) {
    if (len < 0) return {{-1}};
    out.push_back(bytes(buf, buf + len));
  }
  return out;
}

// The cs itself is not sent; it marks where the sum begins. GT, VE and CH become the arguments 5,
// 6 and 2. In the last case twelve bytes with F0 and F7 need 14, more than the cap of 12.
TEST(ExclusiveWire, PlaceholdersAndChecksums) {
  const struct {
    const char *what;
    bytes data;
    int cap;
    std::vector<bytes> want;
  } cases[] = {
      {"the checksum worked out at SS",
       {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00, SS, 0xF7}, EXC_WIRE_MAX,
       {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}},
      {"gate, velocity and channel", {0x41, GT, VE, CH, 0xF7}, EXC_WIRE_MAX, {{0xF0, 0x41, 5, 6, 2, 0xF7}}},
      {"two messages", {0x41, 0xF0, 0x43, 0xF7}, EXC_WIRE_MAX, {{0xF0, 0x41, 0xF7}, {0xF0, 0x43, 0xF7}}},
      {"empty", {0xF7}, EXC_WIRE_MAX, {{0xF0, 0xF7}}},
      {"longer than the output carries", bytes(12, 0x11), 12, {{-1}}},
  };
  for (const auto &c : cases) {
    bytes d = c.data;
    if (d.back() != 0xF7) d.push_back(0xF7);
    EXPECT_EQ(wire(d, 5, 6, 2, c.cap), c.want) << c.what;
  }
}

// The span covers the head and all its continuation events, even those after the first F7 whose
// bytes are left out of the data. CHAIN_EXTRA reports that case. The note laid behind the chain
// shows where reading has to stop.
TEST(ExclusiveChain, ReadFromTheTrack) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup();
  const struct {
    const char *what;
    std::vector<ev> chain;
    exc_chain_state state;
    bytes data;
  } cases[] = {
      {"a message and its padding", {cont(0x41, 0x42), cont(0xF7, 0xF7)}, CHAIN_OK, {0x41, 0x42, 0xF7}},
      {"no continuation events", {}, CHAIN_OK, {0xF7}},
      {"no end mark: one is added", {cont(0x41, 0x42)}, CHAIN_OK, {0x41, 0x42, 0xF7}},
      {"bytes after the first F7", {cont(0x41, 0xF7), cont(0x43, 0xF7)}, CHAIN_EXTRA, {0x41, 0xF7}},
  };
  for (const auto &c : cases) {
    std::vector<ev> evs = {timed(0x98, 0, 1, 2)};
    evs.insert(evs.end(), c.chain.begin(), c.chain.end());
    evs.push_back(note(60, 48));
    lay(0, evs);
    exc_buf x;
    exc_clear(x, EXC_MAX);
    int span = 0;
    EXPECT_EQ(exc_chain_read(0, x, &span), c.state) << c.what;
    EXPECT_EQ(span, 4 * static_cast<int>(1 + c.chain.size())) << c.what;
    EXPECT_EQ(bytes(x.d, x.d + x.n), c.data) << c.what;
  }
  std::vector<ev> evs = {timed(0x98, 0, 1, 2)};
  // 180 events hold 360 data bytes, more than the buffer takes; it is left filled to its capacity.
  for (int i = 0; i < 180; ++i) evs.push_back(cont(0x11, 0x11));
  lay(0, evs);
  exc_buf x;
  exc_clear(x, EXC_MAX);
  int span = 0;
  EXPECT_EQ(exc_chain_read(0, x, &span), CHAIN_TOO_LONG);
  EXPECT_EQ(x.n, EXC_MAX);
}

// The span goes in as the bytes to replace and comes back as the bytes now there. The first write
// makes a head, 41 42, F7 F7, a second head and 43 F7: five events, 20 bytes. If the span stayed
// at 8, the second write would leave the last three of them in the track.
TEST(ExclusiveChain, WriteBackReplacesItsSpan) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup();
  lay(0, {timed(0x98, 3, 1, 2), cont(0x41, 0xF7), note(60, 48)});
  int span = 8;
  const u8 two[] = {0x41, 0x42, 0xF0, 0x43, 0xF7};
  ASSERT_EQ(exc_write_back(0, &span, two, sizeof two), 0);
  EXPECT_EQ(span, 20);
  const u8 one[] = {0x44, 0xF7};
  ASSERT_EQ(exc_write_back(0, &span, one, sizeof one), 0);
  // The head that the first write made is gone again: nothing doubled.
  std::vector<ev> got;
  for (int p = 0; p < tr_len[0]; p += 4) got.push_back(event_at(0, p));
  EXPECT_EQ(got, (std::vector<ev>{timed(0x98, 3, 1, 2), cont(0x44, 0xF7), note(60, 48), end_ev()}));
}

TEST(ExclusiveChain, NoRoomLeavesTheTrack) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup(1);
  // With the two events put in front and the end event that lay adds, the track comes to
  // TRACK_SIZE / 4 events and is full.
  std::vector<ev> v(static_cast<std::size_t>(TRACK_SIZE / 4 - 3), note(60, 12));
  v.insert(v.begin(), {timed(0x98, 0, 0, 0), cont(0x41, 0xF7)});
  lay(0, v);
  std::vector<u8> before(trk[0], trk[0] + tr_len[0]);
  int span = 8;
  // These bytes need a head and three continuation events, 16 bytes in place of 8, so the track
  // would have to grow by 8.
  const u8 more[] = {0x41, 0x42, 0x43, 0x44, 0xF7};
  take_output();
  EXPECT_EQ(exc_write_back(0, &span, more, sizeof more), -1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  // The span must still describe the old chain, since the track was left as it was and a later
  // write would rely on it.
  EXPECT_EQ(span, 8);
  EXPECT_EQ(std::vector<u8>(trk[0], trk[0] + tr_len[0]), before);
}

}  // namespace
