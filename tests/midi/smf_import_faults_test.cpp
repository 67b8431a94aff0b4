// Damaged and unusual Standard MIDI Files: a clear failure or a consistent
// image, never a read outside the file or an endless loop.
#include "smf_import_fixture.h"

namespace quil::itest {
namespace {

// `length` goes into the length field as given, but six bytes of fields are always written. Above
// 6 the rest is filled with zeros; below 6 the field simply disagrees with the content, which is
// what the fault cases need.
std::string header(int format, int ntrks, int division, int length = 6) {
  return "MThd" + be(length, 4) + be(format, 2) + be(ntrks, 2) + be(division, 2) +
         std::string(length > 6 ? length - 6 : 0, '\0');
}

// Every track block lies inside the image, the blocks fill it exactly, each
// ends with its end event and is no longer than a track header can say.
void expect_consistent(const rcp_song &s) {
  // The track blocks start at byte 1414, after the song header. The byte at 0x1E6 gives the number
  // of tracks; any value but 36 means 18.
  int p = 1414, n = s.image[0x1E6] == 36 ? 36 : 18;
  ASSERT_EQ(static_cast<int>(s.tracks.size()), n);
  for (const auto &tr : s.tracks) {
    // 48 bytes is the smallest block: a header of 44 and the end event of 4.
    EXPECT_GE(tr.size(), 48);
    // 262140 is 2^18 - 4, the largest multiple of 4 that fits in 18 bits.
    EXPECT_LE(tr.size(), 262140);
    EXPECT_EQ(tr.size() % 4, 0);
    // A fatal check, as the positions of the blocks after an overlong one would mean nothing.
    ASSERT_LE(p + tr.size(), s.size);
    EXPECT_EQ(tr.ev.back(), (event{0xFE, 0, 0, 0}));
    p += tr.size();
  }
  EXPECT_EQ(p, s.size);
}

TEST(SmfImportFaults, BadFilesFailWithTheirReason) {
  // A sound track to put behind a broken header, so that the fault named in the row is the only
  // one in the file.
  std::string note = mtrk().note(0, 0, 60, 10).end().chunk();
  struct row {
    const char *what;
    std::string file;
    const char *reason;
  };
  // The reason tells which stage gave up: the header, the search for a track chunk, or the events
  // inside one. 0xE728 has its top bit set, which marks SMPTE time. For the running status row the
  // first track is sound and does set a status; the second track must not inherit it, so its byte
  // 60 is reported as 3C. The exclusive claims 33554431 bytes, and the length has to be checked
  // against the chunk before it is used.
  const row rows[] = {
      {"empty", "", "Invalid SMF file (MThd)"},
      {"no header", std::string(300, 'x'), "Invalid SMF file (MThd)"},
      {"header cut short", header(1, 1, 480).substr(0, 12), "Invalid SMF file (MThd)"},
      {"header length below 6", header(1, 1, 480, 4) + note, "Invalid SMF file (MThd)"},
      {"header length past the end", "MThd" + be(1000, 4) + be(1, 2) + be(1, 2) + be(480, 2),
       "Invalid SMF file (MThd)"},
      {"format 2", header(2, 1, 480) + note, "Cannot treat format 2."},
      {"SMPTE division", header(1, 1, 0xE728) + note, "Cannot treat SMPTE time division."},
      {"division 0", header(1, 1, 0) + note, "Cannot treat time division 0."},
      {"no track chunk", header(1, 1, 480), "Invalid SMF file (MTrk)"},
      {"more tracks claimed than present", header(1, 65535, 480) + note + note,
       "Invalid SMF file (MTrk)"},
      {"garbage instead of a chunk", header(1, 1, 480) + "\x01\x02\x03\x04" + be(4, 4) + "abcd",
       "Invalid SMF file (MTrk)"},
      {"unknown chunk longer than the file", header(1, 1, 480) + "XFIH" + be(99999, 4) + note,
       "Invalid SMF file (MTrk)"},
      {"no end of track", header(1, 1, 480) + mtrk().note(0, 0, 60, 10).chunk(),
       "Track data ends before its end of track"},
      {"chunk cut inside an event", header(1, 1, 480) + "MTrk" + be(3, 4) + bytes({0, 0x90, 60}),
       "Track data ends before its end of track"},
      {"meta length past the chunk",
       header(1, 1, 480) + mtrk().raw(0, bytes({0xFF, 0x01, 0x7F}) + "abc").chunk(),
       "Track data ends before its end of track"},
      {"exclusive length past the chunk",
       header(1, 1, 480) + mtrk().raw(0, bytes({0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 1})).end().chunk(),
       "Track data ends before its end of track"},
      {"running status at a chunk start",
       header(1, 2, 480) + note + mtrk().msg(0, {60, 100}).end().chunk(),
       "Invalid MIDI message (3C)"},
      {"status byte inside a channel message",
       header(1, 1, 480) + mtrk().msg(0, {0x90, 60, 0x90}).end().chunk(),
       "Invalid MIDI data (90)"},
      {"undefined status", header(1, 1, 480) + mtrk().msg(0, {0xF4}).end().chunk(),
       "Invalid MIDI message (F4)"},
      {"system real time in a track", header(1, 1, 480) + mtrk().msg(0, {0xF8}).end().chunk(),
       "Invalid MIDI message (F8)"},
  };
  for (const auto &r : rows) {
    rcp_song s = import(r.file);
    EXPECT_EQ(s.size, 0) << r.what;
    // The reason is available in two places, through itor_error and in the diagnostics, and both
    // have to name the same fault.
    EXPECT_STREQ(itor_error(), r.reason) << r.what;
    EXPECT_NE(s.log.find(r.reason), std::string::npos) << r.what << ": " << s.log;
  }
  // A good file afterwards clears the reason.
  EXPECT_GT(import(header(1, 1, 480) + note).size, 0);
  // The reason is kept between calls, so a success must empty it or a caller would see the fault
  // of an earlier file.
  EXPECT_STREQ(itor_error(), "");
}

TEST(SmfImportFaults, OddButReadableFilesImport) {
  std::string note = mtrk().note(0, 3, 60, 10).end().chunk();
  struct row {
    const char *what;
    std::string file;
    const char *log;  // expected in the diagnostics, or empty
  };
  // Each oddity stands before or around the same note, which must come out unchanged. The time
  // signature of 1/64 at 8 ticks to the quarter would make a measure of half a tick, and the one
  // with exponent 200 has no usable length at all; neither may lead to a measure of 0 steps, which
  // would never advance.
  const row rows[] = {
      {"unknown chunk before the track", header(1, 1, 480) + "XFIH" + be(5, 4) + "12345" + note, ""},
      {"longer header chunk", header(1, 1, 480, 10) + note, ""},
      {"track length past the end of the file",
       header(1, 1, 480) + "MTrk" + be(1000, 4) + mtrk().note(0, 3, 60, 10).end().data, ""},
      {"delta of five bytes", header(1, 1, 480) + [] {
         // The delta is written by hand because five bytes are one more than the format allows. It
         // spells 2^28, yet the note is still expected at 0.
         mtrk t;
         t.data = bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x93, 60, 100});
         return t.off(10, 3, 60).end().chunk();
       }(),
       "Invalid delta time."},
      {"time signature shorter than a step", header(1, 1, 8) +
           mtrk().timesig(0, 1, 6).note(0, 3, 60, 10).end().chunk(), ""},
      {"time signature with an absurd denominator", header(1, 1, 480) +
           mtrk().timesig(0, 4, 200).note(0, 3, 60, 10).end().chunk(), ""},
      {"tempo of 0 microseconds", header(1, 1, 480) + mtrk().tempo(0, 0).note(0, 3, 60, 10).end().chunk(), ""},
      {"short meta events", header(1, 1, 480) +
           mtrk().meta(0, 0x51, "\x07").meta(0, 0x58, "").meta(0, 0x21, "").meta(0, 0x20, "")
               .note(0, 3, 60, 10).end().chunk(), ""},
      {"zero tracks", header(1, 0, 480), ""},
  };
  for (const auto &r : rows) {
    rcp_song s = import(r.file);
    ASSERT_GT(s.size, 0) << r.what << ": " << s.log;
    expect_consistent(s);
    if (*r.log) {
      EXPECT_NE(s.log.find(r.log), std::string::npos) << r.what;
    }
    // That file has no note to look for, but its image must still hold a full set of empty tracks.
    if (std::string(r.what) != "zero tracks") {
      EXPECT_EQ(notes_of(s.tracks[0]), (std::vector<timed_note>{{0, 10, 60, 100, 3}})) << r.what;
    }
  }
}

TEST(SmfImportFaults, HugeDeltasEndQuicklyWithAFullTrack) {
  mtrk t;
  t.on(0, 0, 60);
  // Each delta is 2^28 - 1 ticks, about 699000 measures of 4/4 at 96 to the quarter. Two thousand
  // of them also pass what 32 bits can count, so neither the sum of the times nor the writing of
  // empty measures may run unchecked.
  for (int i = 0; i < 2000; ++i) t.msg(0x0FFFFFFF, {0xB0, 7, i & 0x7F});
  t.timesig(0x0FFFFFFF, 1, 2).off(0, 0, 60).end();
  mtrk u;
  u.note(0, 1, 62, 10).end();
  rcp_song s = import(smf(1, 96, {t, u}));
  ASSERT_GT(s.size, 0);
  expect_consistent(s);
  EXPECT_NE(s.log.find("Track buffer overflow"), std::string::npos);
  EXPECT_NE(s.log.find("Track overflow."), std::string::npos);
  // The overflow belongs to the first track alone; the second must come out whole.
  EXPECT_EQ(notes_of(s.tracks[1]), (std::vector<timed_note>{{0, 10, 62, 100, 1}}));
}

TEST(SmfImportFaults, FullImageKeepsEveryTrackInItsPlace) {
  // Three tracks of about 200 KB of events each do not fit a 512 KB image:
  // the third is cut, and the fourth keeps its place and settings (room for
  // its header and end event is always kept) though its events are lost.
  std::vector<mtrk> tracks(4);
  for (int k = 0; k < 3; ++k) {
    // Each note waits one tick and lasts one, so note i starts at 2i + 1. The 1L keeps the square
    // from overflowing an int: 49999 squared is about 2.5 billion.
    for (int i = 0; i < 50000; ++i) tracks[k].note(1, k, 20 + static_cast<int>(1L * i * i % 97), 1);  // no two measures alike
    tracks[k].end();
  }
  tracks[3].note(0, 3, 70, 10).end();
  rcp_song s = import(smf(1, 480, tracks));
  ASSERT_GT(s.size, 0);
  expect_consistent(s);
  EXPECT_LE(s.size, RCP_IMAGE_SIZE);
  EXPECT_NE(s.log.find("Buffer exhausted"), std::string::npos);
  EXPECT_EQ(s.tracks[3].channel(), 3);
  EXPECT_EQ(s.tracks[3].ev, (std::vector<event>{{0xFE, 0, 0, 0}}));
  // The third track is cut, not emptied: what fitted before the image was full remains.
  EXPECT_GT(notes_of(s.tracks[2]).size(), 10000u);
  auto first = notes_of(s.tracks[0]);
  ASSERT_EQ(first.size(), 50000u);
  // The last start is 2 * 49999 + 1 = 99999, which shows that the first track lost nothing and
  // kept its timing.
  EXPECT_EQ(first.back().start, 2L * 50000 - 1);
}

TEST(SmfImportFaults, MoreThan36TracksKeepThe36) {
  std::vector<mtrk> tracks(40);
  for (int i = 0; i < 40; ++i) tracks[i].note(0, i % 16, 20 + i, 10).end();
  rcp_song s = import(smf(1, 480, tracks));
  ASSERT_GT(s.size, 0);
  expect_consistent(s);
  EXPECT_EQ(s.tracks.size(), 36u);
  // Every track has a key of its own, so key 55 in the last place proves that the first 36 were
  // kept in order and the last four left out.
  EXPECT_EQ(notes_of(s.tracks[35]).at(0).key, 20 + 35);
}

TEST(SmfImportFaults, ManyOverlappingNotesStayLinear) {
  // Notes that never end and chords of many notes without time: the gate
  // search and the joining of ties must not look at every pair.
  mtrk t;
  // Time moves by one tick at every fiftieth note, so 60000 notes share 1200 moments. Key and
  // channel repeat together every 128 notes, which gives each key hundreds of open notes to search
  // through.
  for (int i = 0; i < 60000; ++i) t.on(i % 50 == 0, i % 16, i % 128);
  t.end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  expect_consistent(s);
  // A note that never gets its note-off is given a gate of 1. The check is fatal so that a failure
  // is reported once and not for thousands of notes.
  for (const auto &n : notes_of(s.tracks[0], false)) ASSERT_EQ(n.gate, 1);
}

}  // namespace
}  // namespace quil::itest
