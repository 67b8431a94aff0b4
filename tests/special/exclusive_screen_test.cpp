// The exclusive editors through the real program: the track exclusive
// editor opened from the track editor, its checksum, values, text, files,
// sending and the GS bar display editor; the user exclusive screen from the
// main menu; the refusals that keep data whole.
#include <string>
#include <vector>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// Placeholder bytes inside the stored data, shown as "cs" and "ss" in the grid. When the exclusive
// is sent, CS gives no byte and marks where the sum starts; SS gives the checksum of the bytes
// between them.
constexpr int CS = 0x83, SS = 0x84;
// Expected lists need this event at their end because saved_events returns the end of the track as
// well.
const std::vector<int> SAVED_END = {0xFE, 0xFE, 0xFE, 0xFE};  // as the song writer ends a track

// Row r of the exclusive grid (the left editor's other half), trimmed.
std::string grid(const screen &s, int r) {
  // Data rows begin at screen row 6 and the right half at byte 41. substr counts bytes, not
  // columns, and throws when the row is shorter than 41 bytes.
  std::string t = s.at(static_cast<std::size_t>(6 + r)).substr(41, 54);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
std::string info(const screen &s) {
  std::string t = s.at(4).substr(41, 54);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
std::string hex(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}
std::string message(const screen &s) {
  std::string t = s.at(1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A track exclusive with these data bytes (an F7 after them, padded).
events exclusive(int gt, int vel, const std::vector<int> &data) {
  // The head event carries gate and velocity; the data follow as pairs in the last two fields of
  // F7 events.
  events e = {{0x98, 0, gt, vel}};
  std::vector<int> d = data;
  d.push_back(0xF7);
  // Pairs need an even count, so a second F7 fills the gap. Eight data bytes and their F7 make
  // nine, padded to ten: five F7 events after the head. One data byte and its F7 already make a
  // pair. The loop below can then read d[i + 1] without a bound check.
  if (d.size() % 2) d.push_back(0xF7);
  for (std::size_t i = 0; i < d.size(); i += 2) e.push_back({0xF7, 0, d[i], d[i + 1]});
  return e;
}

events with_note(events e) {
  // The list is taken by value, so the caller's own copy stays without the note;
  // RefusalsKeepTheData relies on that when it compares sizes.
  e.push_back({60, 48, 40, 64});
  return e;
}

// Leaves the exclusive screen, the track editor and the track list (an ESC
// more in the main menu does nothing), then saves the song.
std::string save_to(const std::string &path) {
  // The path goes in as a line of the script, so what follows "file " up to the line end is the
  // name. The script must still be in the exclusive screen when this part starts, or the first ESC
  // has to be cut off.
  return "key ESC\nidle\nkey ESC\nidle\nkey ESC\nidle\nkey S\nfile " + path + "\nidle\n";
}
std::string save_song(const song &s, const std::string &name) { return save_to(s.d.file(name)); }

// The messages the script's "midi" printed after the first screen (the
// set-up sent at start-up comes before it).
std::string midi_lines(const std::string &all) {
  // Without the mark of a screen the whole output is searched, start-up messages included. A test
  // that looks at what was sent therefore takes a screen before it sends.
  std::size_t mark = all.find("----\n");
  std::string out = mark == std::string::npos ? all : all.substr(mark);
  std::string lines;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::string l = out.substr(at, end - at);
    // "port time bytes": the bytes start after the second space.
    std::size_t sp = l.find(' ');
    // Keeps lines of port 0 or 1 that hold an F0 and drops their time, which varies between runs:
    // "0 120 F0 41 F7" becomes "0 F0 41 F7".
    if (l.size() > 3 && (l[0] == '0' || l[0] == '1') && l[1] == ' ' && l.find(" F0") != std::string::npos && sp == 1)
      lines += l.substr(0, 1) + l.substr(l.find(' ', 2)) + "\n";
    at = end + 1;
  }
  return lines;
}

// A step that ends in "!" also takes a screen, and m.at(n) counts these from 0. Here they follow
// the opening, the checksum and the last value change.
TEST(ExclusiveScreen, GsDataSetChecksumEditSaveAndSend) {
  song s({{0, with_note(exclusive(5, 6, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00}))}});
  std::vector<std::string> steps = {"midi", "key \\!"};
  for (int i = 0; i < 8; ++i) steps.push_back("key RIGHT");
  // Eight steps right pass the eight data bytes and reach F7. The sum leaves out the four leading
  // bytes: 40 + 00 + 7F + 00 is 191, 191 mod 128 is 63, and 128 - 63 is 65, or 41 hex. It is
  // inserted before the F7.
  steps.push_back("key F8!");      // the checksum at the end mark
  steps.push_back("key UNDO");     // sent
  steps.push_back("midi");
  steps.push_back("key HOME");
  // Six steps from the first byte reach the 7F at index 6.
  for (int i = 0; i < 6; ++i) steps.push_back("key RIGHT");
  // In the insert state the typed 10 would push the 7F along instead of replacing it.
  steps.push_back("key INS");      // out of the insert state (on from start-up)
  steps.push_back("type 10 ");     // 7F becomes 10, the cursor moves on
  steps.push_back("key +!");       // 00 becomes 01
  auto m = edit(s.path, steps, save_song(s, "out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // Fails the test on a sanitizer report even when the program ended with status 0.
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const screen &open = m.at(0);
  EXPECT_EQ(open.at(3).substr(41, 22), " TRACK EXCLUSIVE EDIT ");
  EXPECT_EQ(grid(open, 0), "00 F0 41 10 42 12 40 00 7F 00 F7");
  EXPECT_EQ(grid(open, 1), "01");
  EXPECT_EQ(info(open), " GT:  5  VE:  6  CH.:A 1  BYTE:  0  VALUE: 65");
  EXPECT_EQ(line(open, 0), lft(1, 1) + "Tr.Exclu          5     6");
  EXPECT_EQ(grid(m.at(1), 0), "00 F0 41 10 42 12 40 00 7F 00 41 F7");
  EXPECT_EQ(midi_lines(m.r.out), "0 F0 41 10 42 12 40 00 7F 00 41 F7\n");
  // The checksum entered by F8 is an ordinary byte: it stays 41 although two of the bytes it was
  // made from have changed since. An SS placeholder is worked out at sending instead.
  EXPECT_EQ(grid(m.at(2), 0), "00 F0 41 10 42 12 40 00 10 01 41 F7");
  EXPECT_EQ(info(m.at(2)), " GT:  5  VE:  6  CH.:A 1  BYTE:  7  VALUE:  1");
  events want = exclusive(5, 6, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x10, 0x01, 0x41});
  want.push_back({60, 48, 40, 64});
  want.push_back(SAVED_END);
  EXPECT_EQ(saved_events(s.d.file("out.rcp"), 0), want);
}

TEST(ExclusiveScreen, TheLargestExclusiveIsSentWhole) {
  std::vector<int> data(350);
  // The remainder keeps each value at 99 or less, below 80 hex, so none is taken for a placeholder
  // or for the end mark.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int>(i % 100);
  song s({{0, with_note(exclusive(0, 0, data))}});
  auto m = edit(s.path, {"midi!", "key \\", "key UNDO", "key ESC", "midi"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  std::string want = "0 F0";
  for (int v : data) want += " " + hex(v);
  EXPECT_EQ(midi_lines(m.r.out), want + " F7\n");
}

TEST(ExclusiveScreen, PlaceholdersFilledWhenSent) {
  // Track 1 on A3; track 2 changes to B2 before its exclusive.
  events a = exclusive(5, 6, {0x41, 0x80, 0x81, 0x82, CS, 0x10, 0x20, SS});
  // Channels count on through the ports, 16 to each: 18 is the second channel of port B. The
  // message then goes out on port 1 with channel byte 01.
  events b = {{0xE6, 0, 18, 0}};
  for (const auto &e : exclusive(127, 0, {0x43, 0x82, 0x80})) b.push_back(e);
  song s({{2, with_note(a)}, {1, with_note(b)}});
  // Track 3 opens first? The editor opens on track 1: go to track 2 and 3
  // with the keypad-free jump (CTRL+T).
  auto m = edit(s.path, {"midi!", "key CTRL+t", "type 3", "key RET", "key \\", "key UNDO", "key SHIFT+UNDO", "key ESC",
                         "key CTRL+t", "type 2", "key RET", "key DOWN", "key \\", "key UNDO", "key ESC", "midi"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // For track 1, 80 becomes the gate 05, 81 the velocity 06 and 82 the channel, 02 for A3. The sum
  // 10 + 20 is 30 hex, and 80 - 30 gives the 50 at SS. UNDO and SHIFT+UNDO each send it once. For
  // track 2, 82 gives 01 and 80 the gate 127, or 7F.
  EXPECT_EQ(midi_lines(m.r.out),
            "0 F0 41 05 06 02 10 20 50 F7\n"
            "0 F0 41 05 06 02 10 20 50 F7\n"
            "1 F0 43 01 7F F7\n");
}

TEST(ExclusiveScreen, TextTakenAsBytes) {
  song s({{0, {{60, 48, 40, 64}}}});
  auto m = edit(s.path, {"key _", "key $!", "type Hi, there! ~", "key RET!"}, save_song(s, "out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)).substr(0, 8), "strings:");
  // Each character becomes its ASCII code. The "!" inside the text is typed as it stands, since it
  // does not end the step.
  EXPECT_EQ(grid(m.at(1), 0), "00 F0 48 69 2C 20 74 68 65 72 65 21 20 7E F7");
  events want = exclusive(0, 0, {0x48, 0x69, 0x2C, 0x20, 0x74, 0x68, 0x65, 0x72, 0x65, 0x21, 0x20, 0x7E});
  want.push_back({60, 48, 40, 64});
  want.push_back(SAVED_END);
  EXPECT_EQ(saved_events(s.d.file("out.rcp"), 0), want);
}

TEST(ExclusiveScreen, NewExclusiveWithoutDataIsRemovedAgain) {
  song s({{0, {{60, 48, 40, 64}}}});
  auto m = edit(s.path, {"key _", "key ESC!"}, save_song(s, "out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "C 4", 60, 48, 40, 64));
  // The saved track must equal the original: a head without data left behind would show up as an
  // event before the note.
  EXPECT_EQ(saved_events(s.d.file("out.rcp"), 0), (events{{60, 48, 40, 64}, SAVED_END}));
}

TEST(ExclusiveScreen, TextFileRoundTrip) {
  // One track exclusive holding two messages: the F0 after SS starts the second, with no F7 stored
  // between them.
  song s({{0, with_note(exclusive(0, 0, {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00, SS, 0xF0, 0x43,
                                         0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}))}});
  std::string file = s.d.file("GS.EXC");
  auto m = edit(s.path,
                {"key \\", "key F10", "file " + file, "key ESC", "key DOWN", "key DOWN", "key DOWN", "key _", "key F9",
                 "file " + file + "!"},
                save_song(s, "out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // The file gets one line for each message, and the first is closed with an F7 that the track
  // data do not have. Loading joins them again, so the grid below shows F0 straight after ss.
  EXPECT_EQ(file_bytes(file), "F0 41 10 42 12 cs 40 00 7F 00 ss F7\r\nF0 43 10 4C 00 00 7E 00 F7 \r\n");
  EXPECT_EQ(grid(m.at(0), 0), "00 F0 41 10 42 12 cs 40 00 7F 00 ss F0 43 10 4C 00 00");
  EXPECT_EQ(grid(m.at(0), 1), "01    7E 00 F7");
  // The loaded exclusive (after the note) is written as two heads.
  events got = saved_events(s.d.file("out.rcp"), 0);
  // Skips the first exclusive and the note. Its 18 data bytes and F7 pad to 20, so it has a head
  // and 10 pairs; with the note that makes 12 events.
  events second(got.begin() + 12, got.end());
  events want = exclusive(0, 0, {0x41, 0x10, 0x42, 0x12, CS, 0x40, 0x00, 0x7F, 0x00, SS});
  for (const auto &e : exclusive(0, 0, {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00})) want.push_back(e);
  want.push_back(SAVED_END);
  EXPECT_EQ(second, want);
}

// A GS bar display message: dots at (row 1, column 1) and (row 16, column 16).
std::vector<int> gs_display() {
  std::vector<int> d = {0x41, 0x10, 0x45, 0x12, CS, 0x10, 0x01, 0x00};
  // Eight leading bytes and 64 of picture. The picture comes in four blocks of 16 bytes, one byte
  // for each row, and each block covers the next five columns.
  d.resize(72, 0);
  d[8] = 0x10;
  // The fourth block starts at 8 + 3 * 16 = 56, and its sixteenth byte is row 16. Bit 10 hex is
  // the leftmost column of a block, here 3 * 5 + 1 = 16.
  d[56 + 15] = 0x10;
  d.push_back(SS);
  return d;
}

TEST(ExclusiveScreen, GsBarDisplayEditedAndWrittenBack) {
  song s({{0, with_note(exclusive(0, 0, gs_display()))}});
  auto m = edit(s.path, {"key \\", "key ^!", "key RIGHT", "key SPACE", "key SHIFT+DOWN", "key ESC!"},
                save_song(s, "out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &bar = m.at(0);
  EXPECT_EQ(bar.at(3).substr(41, 21), " GS BAR DISPLAY EDIT ");
  // Each of these symbols takes three bytes in UTF-8, so 13 bytes are the four characters "0   "
  // and three dots of the row.
  EXPECT_EQ(bar.at(6).substr(41, 13), "0   \xE2\x96\xA0\xE3\x83\xBB\xE3\x83\xBB");
  std::vector<int> d = gs_display();
  // Index 9 is the second byte of the first block. It ends up as 18 hex, while the byte before it
  // keeps its 10.
  d[8 + 1] = 0x10 | 0x08;  // column 2: rows 1 and 2
  EXPECT_EQ(grid(m.at(1), 0), "00 F0 41 10 45 12 cs 10 01 00 10 18 00 00 00 00 00 00");
  events want = exclusive(0, 0, d);
  want.push_back({60, 48, 40, 64});
  want.push_back(SAVED_END);
  EXPECT_EQ(saved_events(s.d.file("out.rcp"), 0), want);
}

TEST(ExclusiveScreen, NotAGsBarDisplay) {
  song s({{0, with_note(exclusive(0, 0, {0x41, 0x10, 0x42, 0x12}))}});
  auto m = edit(s.path, {"key \\", "key ^!", "key @!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Not a GS BAR DISPLAY DATA.");
  // The refused key leaves the screen and its data as they were.
  EXPECT_EQ(grid(m.at(0), 0), "00 F0 41 10 42 12 F7");
  EXPECT_EQ(message(m.at(1)), "Not a GS BAR DISPLAY DATA.");
}

TEST(ExclusiveScreen, RefusalsKeepTheData) {
  events too_long = {{0x98, 0, 0, 0}};
  // 360 bytes stand before the end mark, more than the 351 that fit the 22 rows of 16 cells with
  // an F7 in the last cell.
  for (int i = 0; i < 180; ++i) too_long.push_back({0xF7, 0, 0x11, 0x11});
  too_long.push_back({0xF7, 0, 0xF7, 0xF7});
  // The F7 in the first pair ends the message, yet another pair follows. Editing would have to
  // lose or move that pair, so the exclusive opens for reading.
  events extra = {{0x98, 0, 0, 0}, {0xF7, 0, 0x41, 0xF7}, {0xF7, 0, 0x42, 0xF7}};
  // Exactly full: 351 bytes and their F7 take all 352 cells, so inserting one more with F1 must be
  // refused.
  std::vector<int> full(351, 0x22);
  song s({{0, with_note(too_long)}, {1, with_note(extra)}, {2, with_note(exclusive(0, 0, full))}});
  std::string bad = s.d.file("BAD.EXC");
  // 90 hex lies above the data range and is none of the names a file may use, so loading fails.
  s.d.write("BAD.EXC", "F0 41 10 90 F7\r\n");
  auto m = edit(s.path, {"key \\!", "key 1!", "key ESC",
                         "key CTRL+t", "type 2", "key RET", "key \\!", "key ESC",
                         "key CTRL+t", "type 3", "key RET", "key \\", "key F1!", "key F9", "file " + bad + "!"},
                save_to(s.d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Too many data.");
  EXPECT_EQ(grid(m.at(0), 21), "15    11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 F7");
  EXPECT_EQ(message(m.at(1)), "Too many data.");
  EXPECT_EQ(message(m.at(2)), "Bytes after F7: read only.");
  EXPECT_EQ(grid(m.at(2), 0), "00 F0 41 F7");
  EXPECT_EQ(message(m.at(3)), "Too many data.");
  EXPECT_EQ(message(m.at(4)), "Invalid file format.");
  EXPECT_EQ(grid(m.at(4), 0).substr(0, 8), "00 F0 22");
  std::string out = s.d.file("out.rcp");
  // The two extra events are the note from with_note and the end of the track. An equal count
  // shows that the bytes beyond the screen's limit were not cut off by opening or saving.
  EXPECT_EQ(saved_events(out, 0).size(), too_long.size() + 2);
  EXPECT_EQ(saved_events(out, 1).size(), extra.size() + 2);
  EXPECT_EQ(saved_events(out, 2).size(), exclusive(0, 0, full).size() + 2);
}

TEST(ExclusiveScreen, ValuesStepOnlyOnDataBytes) {
  song s({{0, with_note(exclusive(0, 0, {0x7D, 0x80, 0x00}))}});
  auto m = edit(s.path, {"key \\", "key >", "key RIGHT", "key +", "key -", "key RIGHT", "key <", "key RIGHT!",
                         "type 80", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // 125 + 10 is 7; gt stays; 0 - 10 is 118; 80 is no value.
  EXPECT_EQ(grid(m.at(0), 0), "00 F0 07 gt 76 F7");
  // Values are typed in hex, so 80 is 128, one above the largest data byte.
  EXPECT_EQ(message(m.at(1)), "Invalid value.");
  EXPECT_EQ(grid(m.at(1), 0), "00 F0 07 gt 76 F7");
}

TEST(ExclusiveScreen, MarkDroppedWhenTheExclusiveChanges) {
  // Marked from the note to the exclusive, then the exclusive changes: COPY
  // and PASTE then copy nothing. Unchanged, the same keys copy the note.
  events e = {{60, 48, 40, 64}};
  for (const auto &x : exclusive(0, 0, {0x41})) e.push_back(x);
  for (const char *change : {"type 42 ", ""}) {
    song s({{0, e}});
    std::vector<std::string> steps = {"key F6", "key DOWN", "key \\"};
    if (*change) steps.push_back(change);
    steps.insert(steps.end(), {"key ESC", "key F8", "key F2", "key F9"});
    // The steps have already left the exclusive screen, so the first ESC of the saving script is
    // cut off.
    auto m = edit(s.path, steps, save_song(s, "out.rcp").substr(std::string("key ESC\nidle\n").size()));
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    int notes = 0;
    for (const auto &x : saved_events(s.d.file("out.rcp"), 0)) notes += x[0] == 60;
    // One note is the original alone; two mean that the paste added a copy.
    EXPECT_EQ(notes, *change ? 1 : 2) << change;
  }
}

TEST(ExclusiveScreen, ViewOfTheGraphics) {
  // With #GRAP_MODE=4 the graphics half shows the exclusive of the cursor
  // line: a track exclusive, then user exclusive 4, then (on a note) still
  // the last one.
  temp_dir d;
  rcp_builder b;
  // Each user exclusive takes 48 bytes of the song's header: 24 of memo, then 24 of data, which is
  // why the data start at 41E. Index 4 is titled "[5]" in the view, which counts from 1.
  b.text(0x406 + 48 * 4, 24, "Reverb");
  const int body[] = {0x41, 0x81, 0xF7};
  for (int i = 0; i < 3; ++i) b.byte(0x41E + 48 * 4 + i, body[i]);
  b.track(0).channel(0).events.clear();
  for (const auto &e : exclusive(0, 0, {0x41, 0x80, 0xF0, 0x43})) b.track(0).ev(e[0], e[1], e[2], e[3]);
  // The low digit of 94 picks user exclusive 4, the one filled above.
  b.track(0).ev(0x94, 0, 1, 2).ev(60, 48, 40, 64).end();
  std::string path = d.file("view.rcp");
  b.write(path);
  temp_dir home;
  home.write(".quil2rc", "#GRAP_MODE=4\n#TIME_LAG=100\n");
  run_result r = run_script("idle\nkey E\nidle\nkey RET\nidle\nscreen\nkey DOWN\nidle\nscreen\nkey DOWN\nidle\nscreen\n", {path},
                            {"HOME=" + home.path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto shots = screens_of(r.out);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].at(3).substr(41, 21), " Track Exclusive View");
  EXPECT_EQ(grid(shots[0], 0), "00 F0 41 gt F0 43 F7");
  EXPECT_EQ(shots[1].at(3).substr(41, 30), " User Exclusive View[5] Reverb");
  EXPECT_EQ(grid(shots[1], 0), "00 F0 41 ve F7");
  EXPECT_EQ(grid(shots[2], 0), "00 F0 41 ve F7");
}

TEST(UserExclusiveScreen, EditedSavedClearedAndLoaded) {
  song s({{0, {{60, 48, 40, 64}}}});
  std::string rex = s.d.file("ALL.REX");
  std::string script = "idle\nkey U\nidle\nscreen\n";
  for (int e = 0; e < 8; ++e) {
    script += "key RET\nline Entry " + std::to_string(e) + "\nidle\n";
    // Into the data, two values and gt; then down to the next entry's end
    // mark (its only byte) and left onto its memo.
    script += "key RIGHT\nidle\ntype 1" + std::to_string(e) + " 7F \nidle\nkey F1\nidle\nkey DOWN\nidle\nkey LEFT\nidle\n";
  }
  script += "screen\nkey F10\nfile " + rex + "\nidle\n";
  // Clearing asks first, hence the Y. The screen taken here must have lost the entries, or the
  // load that follows would prove nothing.
  script += "key SHIFT+CLR\nidle\nkey Y\nidle\nscreen\n";
  script += "key F9\nfile " + rex + "\nidle\nscreen\nkey ESC\nidle\n";
  run_result r = run_script(script, {s.path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto shots = screens_of(r.out);
  ASSERT_GE(shots.size(), 4u) << r.out;
  EXPECT_EQ(shots[0].at(3).substr(1, 22), " USER DEFINE EXCLUSIVE");
  auto entry = [](const screen &sc, int e) {
    std::string t = sc.at(static_cast<std::size_t>(5 + 2 * e)).substr(1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  for (int e = 0; e < 8; ++e) {
    // The memo field is 24 wide: "Entry 0" has 7 characters, so 17 blanks follow it.
    std::string want = std::to_string(e) + "  MEMO:Entry " + std::to_string(e) + std::string(17, ' ') + "|F0 1" +
                       std::to_string(e) + " 7F gt F7";
    EXPECT_EQ(entry(shots[1], e), want) << e;
    EXPECT_EQ(entry(shots[3], e), want) << e;
    EXPECT_EQ(entry(shots[2], e).find("Entry"), std::string::npos) << e;
  }
  std::string f = file_bytes(rex);
  // A heading of 26 bytes and eight entries of 48: 26 + 384 = 410.
  ASSERT_EQ(f.size(), 410u);
  EXPECT_EQ(f.substr(0, 26), std::string("RED-IZ98 USER EXCLUSIVE\r\n\x1A", 26));
  for (int e = 0; e < 8; ++e) {
    std::string memo = "Entry " + std::to_string(e);
    memo.resize(24, ' ');
    EXPECT_EQ(f.substr(26 + 48 * static_cast<std::size_t>(e), 24), memo);
    // The casts are needed because 80 and F7 do not fit a signed char, and braces refuse a
    // narrowing constant.
    const char body[] = {static_cast<char>(0x10 + e), 0x7F, static_cast<char>(0x80), static_cast<char>(0xF7)};
    EXPECT_EQ(f.substr(50 + 48 * static_cast<std::size_t>(e), 4), std::string(body, 4));
  }
}


// A song whose user exclusive 1 is "GM On": 7E 7F 09 01, and whose track 1
// holds a UserExc3 line, a track exclusive and a GS display message.
struct user_song {
  // Must stay declared before path, whose initialiser calls it: members are set up in the order of
  // their declaration.
  temp_dir d;
  std::string path = d.file("user.rcp");
  user_song() {
    rcp_builder b;
    b.text(0x406 + 48, 24, "GM On");
    const int body[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // Five bytes, so that the end mark is stored with the four data bytes.
    for (int i = 0; i < 5; ++i) b.byte(0x41E + 48 + i, body[i]);
    b.track(0).channel(0).events.clear();
    b.track(0).ev(0x93, 0, 1, 2);
    for (const auto &e : exclusive(0, 0, {0x41})) b.track(0).ev(e[0], e[1], e[2], e[3]);
    for (const auto &e : exclusive(0, 0, gs_display())) b.track(0).ev(e[0], e[1], e[2], e[3]);
    b.track(0).end();
    b.write(path);
  }
};

std::string entry_row(const screen &sc, int e, int part = 0) {
  // An entry takes two screen rows; part 1 is the second, where longer data go on.
  std::string t = sc.at(static_cast<std::size_t>(5 + 2 * e + part)).substr(1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

TEST(UserExclusiveScreen, LimitsCopyInitialiseAndOneEntryFile) {
  user_song s;
  std::string res = s.d.file("ONE.RES");
  std::string fill;
  // 24 values fill the data area of an entry completely; the 19 hex typed after them is the 25th
  // and is refused.
  for (int i = 1; i <= 24; ++i) fill += hex(i) + " ";
  auto m = edit(s.path,
                {"key ?!",
                 // 25 characters do not fit the memo: the field stays open.
                 "key RET", "line " + std::string(25, 'x'), "line " + std::string(24, 'm'),
                 "key RIGHT", "type " + fill, "type 19 !",
                 "key SHIFT+F10", "file " + res,
                 "key U", "type 1", "key RET!",
                 "key CLR", "key Y!",
                 "key SHIFT+F9", "file " + res + "!",
                 "key ESC!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0).at(22).substr(0, 12), "  No.3  MEMO");
  std::string bytes_a = "|F0";
  for (int i = 1; i <= 19; ++i) bytes_a += " " + hex(i);
  std::string memo = std::string(24, 'm');
  EXPECT_EQ(message(m.at(1)), "Too many data.");
  EXPECT_EQ(entry_row(m.at(1), 3), "3  MEMO:" + memo + bytes_a + " ..");
  // The first row has room for F0 and 19 values, then shows ".."; the remaining five, 14 to 18
  // hex, stand here.
  EXPECT_EQ(entry_row(m.at(1), 3, 1), std::string(36, ' ') + "14 15 16 17 18 F7");
  // The copy of entry 1, then the definition's default.
  EXPECT_EQ(entry_row(m.at(2), 3), "3  MEMO:GM On" + std::string(19, ' ') + "|F0 7E 7F 09 01 F7");
  // CLR on a single entry brings back its default rather than leaving it blank.
  EXPECT_EQ(entry_row(m.at(3), 3), "3  MEMO:Master Key Shift" + std::string(8, ' ') + "|F0 41 10 42 12 cs 40 00 05 ve ss F7");
  EXPECT_EQ(entry_row(m.at(4), 3), "3  MEMO:" + memo + bytes_a + " ..");
  std::string f = file_bytes(res);
  // A heading of 16 bytes, 24 of memo and 24 of data. With 24 values there is no room for an F7,
  // so the end is given by the length alone, although the screen shows one.
  ASSERT_EQ(f.size(), 64u);
  EXPECT_EQ(f.substr(0, 16), std::string("QuilV2.0U_EXC\r\n\x1A", 16));
  EXPECT_EQ(f.substr(16, 24), memo);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(f[40 + static_cast<std::size_t>(i)], static_cast<char>(i + 1)) << i;
  // Back in the track editor.
  EXPECT_EQ(line(m.at(5), 0).substr(11, 8), "UserExc3");
}

TEST(ExclusiveScreen, UserExclusiveTakenAndPanelShown) {
  user_song s;
  // The track's second line is the exclusive with the single byte 41. U asks for a user exclusive,
  // and entry 1 replaces that byte.
  auto m = edit(s.path, {"key DOWN", "key \\", "key U", "type 1", "key RET!", "key ESC", "key DOWN", "key \\",
                         "key @!", "key SPACE!"},
                save_to(s.d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(grid(m.at(0), 0), "00 F0 7E 7F 09 01 F7");
  EXPECT_EQ(m.at(1).at(3).substr(41, 9), " GS PANEL");
  EXPECT_EQ(m.at(1).at(6).substr(41, 7), "0   \xE2\x96\xA0");
  EXPECT_EQ(m.at(2).at(3).substr(41, 22), " TRACK EXCLUSIVE EDIT ");
  events got = saved_events(s.d.file("out.rcp"), 0);
  ASSERT_GE(got.size(), 4u);
  // Index 0 is the UserExc3 line. The head keeps its gate and velocity of 0, and the four bytes
  // taken over make two pairs.
  EXPECT_EQ(got[1], (std::vector<int>{0x98, 0, 0, 0}));
  EXPECT_EQ(got[2], (std::vector<int>{0xF7, 0, 0x7E, 0x7F}));
  EXPECT_EQ(got[3], (std::vector<int>{0xF7, 0, 0x09, 0x01}));
}

}  // namespace
}  // namespace quil::test
