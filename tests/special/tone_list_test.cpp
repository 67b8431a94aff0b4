// The tone lists through the real program: the names of a channel's part
// where the list places them, bank by bank with the fallback to lower banks
// and across all banks, the choice written into PROGRAM and BankProg lines,
// and the sound test sent from the list.
#include "special/list_fixture.h"

namespace quil::test {
namespace {

// The editor's special entry of a PROGRAM event, which opens the list.
const std::vector<std::string> PROGRAM_ENTRY = {"key E", "key RET", "key /", "type G", "key RET", "key RET"};

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string> &more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

struct shown {
  std::size_t screen, row, col;
  std::string text;
};

struct list_case {
  const char *name;
  std::string rc, def;
  events track;
  std::vector<std::string> steps;
  std::vector<shown> want;
};

class ToneListShows : public ::testing::TestWithParam<list_case> {};

TEST_P(ToneListShows, Rows) {
  const list_case &c = GetParam();
  list_run m(c.steps, c.rc, c.def, c.track, true);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  for (const shown &w : c.want)
    EXPECT_EQ(m.at(w.screen, w.row, w.col, 22), w.text) << c.name << ": screen " << w.screen << " row " << w.row;
}

const std::string TSELBANK = "#TSELBANK=ON\n";
// The song's track starts on channel A2 (part 9 of the bank definition).
const events ON_A2 = {{0xE6, 0, 2, 0}};

INSTANTIATE_TEST_SUITE_P(
    Lists, ToneListShows,
    ::testing::Values(
        list_case{"a GM channel", "", "", {}, with(PROGRAM_ENTRY, {"!", "key ROLLUP!", "key HOME", "key UP!"}),
                  {{0, 6, 44, "KEY= C 4"}, {0, 7, 44, "VEL= 127"}, {0, 9, 40, "## TONE LIST ##"},
                   {0, 10, 40, "General MIDI"}, {0, 11, 40, ""}, {0, 13, 40, "  0:Grand Piano"},
                   {0, 28, 40, " 15:Dulcimer"}, {1, 13, 40, " 16:Drawbar Organ"}, {1, 28, 40, " 31:Gtr Harmonics"},
                   {2, 13, 40, "112:Tinkle Bell"}, {2, 28, 40, "127:Gunshot"}}},
        list_case{"numbers from 1", "#PROG_MIN=1\n", "", {}, with(PROGRAM_ENTRY, {"!"}),
                  {{0, 13, 40, "  1:Grand Piano"}, {0, 28, 40, " 16:Dulcimer"}}},
        list_case{"banks of a bank-mapped part, a lower bank's name marked", "", BANK_DEF, {},
                  with(PROGRAM_ENTRY, {"!", "key RIGHT!", "key LEFT!"}),
                  {{0, 10, 40, "Capital"}, {0, 11, 40, "BANK  0:Bank Zero"}, {0, 13, 40, "  0:Piano 1"},
                   {0, 15, 40, "  2:Piano 3"}, {0, 16, 40, "  3:"}, {1, 11, 40, "BANK  8:Bank Eight"},
                   {1, 13, 40, "  0#Piano 1"}, {1, 14, 40, "  1:Piano 2 var"}, {1, 15, 40, "  2#Piano 3"},
                   {2, 11, 40, "BANK  0:Bank Zero"}}},
        list_case{"a part without a bank table names its own tones", "", BANK_DEF, ON_A2,
                  with({"key E", "key RET", "key DOWN", "key /", "type G", "key RET", "key RET"}, {"!", "key RIGHT!"}),
                  {{0, 10, 40, "No Banks"}, {0, 11, 40, "BANK  0:"}, {0, 13, 40, "  0:Own 0"},
                   {0, 14, 40, "  1:Own 1"}, {0, 15, 40, "  2:"}, {1, 11, 40, "BANK  0:"}, {1, 13, 40, "  0:Own 0"}}},
        list_case{"CTRL with LEFT and RIGHT: channels of other parts, CLR back", "", BANK_DEF, {},
                  with(PROGRAM_ENTRY, {"key CTRL+RIGHT!", "key CTRL+LEFT!", "key CTRL+LEFT!", "key CLR!"}),
                  {{0, 10, 40, "No Banks"}, {1, 10, 40, "Capital"}, {2, 10, 40, "Plain Tones"},
                   {2, 13, 40, "  0:Plain 0"}, {3, 10, 40, "Capital"}}},
        list_case{"all banks first, direct names only; ? back to the bank's list", TSELBANK, BANK_DEF, {},
                  with(PROGRAM_ENTRY, {"!", "key DOWN", "key DOWN", "key DOWN!", "key ?!"}),
                  {{0, 12, 40, "BNK PRG:NAME"}, {0, 11, 40, "BANK  0:Bank Zero"}, {0, 13, 40, "  0   0:Piano 1"},
                   {0, 15, 40, "  0   2:Piano 3"}, {0, 16, 40, "  8   1:Piano 2 var"}, {0, 17, 40, ""},
                   {1, 11, 40, "BANK  8:Bank Eight"}, {2, 9, 40, "## TONE LIST ##"}, {2, 11, 40, "BANK  8:Bank Eight"},
                   {2, 14, 40, "  1:Piano 2 var"}}},
        list_case{"all banks with nothing to collect show the tone list", TSELBANK, BANK_DEF, ON_A2,
                  with({"key E", "key RET", "key DOWN", "key /", "type G", "key RET", "key RET"}, {"!", "key ?!"}),
                  {{0, 9, 40, "## TONE LIST ##"}, {0, 13, 40, "  0:Own 0"}, {1, 9, 40, "## TONE LIST ##"},
                   {1, 13, 40, "  0:Own 0"}}},
        list_case{"the input monitor's list, 36 columns on", "", "", {},
                  {"key SHIFT+R", "key c", "type A1", "key RET", "key g!"},
                  {{0, 9, 76, "## TONE LIST ##"}, {0, 6, 80, "KEY= C 4"}, {0, 13, 76, "  0:Grand Piano"}}}),
    case_name<list_case>);

struct store_case {
  const char *name;
  std::string rc, def;
  events track;
  std::vector<std::string> steps;
  events want;  // the first events of the saved track (PROGRAM: the channel - 1)
  std::size_t bytes = 4;  // bytes of each event compared
};

class ToneListStores : public ::testing::TestWithParam<store_case> {};

TEST_P(ToneListStores, SavedEvents) {
  const store_case &c = GetParam();
  list_run m(with(c.steps, {"key SHIFT+S", "file {dir}/out.rcp"}), c.rc, c.def, c.track, true);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  events got = saved_events(m.d.file("out.rcp"), 0);
  ASSERT_GE(got.size(), c.want.size()) << c.name << "\n" << m.r.out;
  for (std::size_t i = 0; i < c.want.size(); ++i) {
    got[i].resize(c.bytes);
    EXPECT_EQ(got[i], c.want[i]) << c.name << ": event " << i;
  }
}

// The bank definition with part 7 taking its bank from the second byte.
std::string lsb_def() {
  std::string d = BANK_DEF;
  d.replace(d.find("#GS_MODE=1"), 10, "#GS_MODE=5");
  return d;
}

const std::vector<std::string> FIELD = {"key E", "key RET", "key RIGHT", "key RIGHT", "type 1", "key DOWN"};

INSTANTIATE_TEST_SUITE_P(
    Choices, ToneListStores,
    ::testing::Values(
        store_case{"DOWN in the program field", "", "", {{0xEC, 0, 5, 1}}, with(FIELD, {"key DOWN", "key DOWN", "key RET"}),
                   {{0xEC, 0, 7, 0}}},
        store_case{"a BankProg line takes the bank", "", BANK_DEF, {{0xE2, 0, 0, 0}},
                   with(FIELD, {"key RIGHT", "key DOWN", "key RET"}), {{0xE2, 0, 1, 8}}},
        store_case{"a bank shown as LSB leaves BankProg's MSB", "", lsb_def(), {{0xEB, 0, 32, 8}, {0xE2, 0, 0, 3}},
                   {"key E", "key RET", "key DOWN", "key RIGHT", "key RIGHT", "type 1", "key DOWN", "key DOWN", "key RET"},
                   {{0xEB, 0, 32, 8}, {0xE2, 0, 1, 3}}},
        store_case{"the list left: the field again, empty", "", "", {{0xEC, 0, 5, 1}}, with(FIELD, {"key ESC", "type 3", "key RET"}),
                   {{0xEC, 0, 3, 0}}},
        store_case{"the list and the field left", "", "", {{0xEC, 0, 5, 1}}, with(FIELD, {"key ESC", "key ESC"}),
                   {{0xEC, 0, 5, 0}}},
        store_case{"a new PROGRAM from the list", "", "", {}, with(PROGRAM_ENTRY, {"key TAB", "type 12", "key RET", "key RET"}),
                   {{0xEC, 0, 12, 0}}},
        store_case{"with #TONESEL=OFF the number is asked", "#TONESEL=OFF\n", "", {}, with(PROGRAM_ENTRY, {"type 7", "key RET"}),
                   {{0xEC, 0, 7, 0}}},
        store_case{"with #TONESEL=OFF DOWN opens the list", "#TONESEL=OFF\n", "", {},
                   with(PROGRAM_ENTRY, {"key DOWN", "key DOWN", "key RET"}), {{0xEC, 0, 1, 0}}},
        store_case{"a channel without a part: the number", "", BANK_DEF, {{0xE6, 0, 4, 0}},
                   {"key E", "key RET", "key DOWN", "key /", "type G", "key RET", "key RET", "type 9", "key RET"},
                   {{0xE6, 0, 4}, {0xEC, 0, 9}}, 3}),
    case_name<store_case>);

TEST(ToneList, SoundTestOnTheWire) {
  // A bank-mapped part: bank select, program, the test note on and off.
  list_run bank(with(PROGRAM_ENTRY, {"midi!", "key RIGHT", "key DOWN", "key UNDO", "midi!"}), "", BANK_DEF, {}, true);
  ASSERT_EQ(bank.r.status, 0) << bank.r.out;
  EXPECT_EQ(sent_before(bank.r.out, 1),
            (std::vector<std::string>{"0: B0 00 08", "0: B0 20 00", "0: C0 01", "0: 90 3C 7F", "0: 90 3C 00"}));
  // A GM channel, with the test key and velocity changed: no bank.
  list_run gm(with(PROGRAM_ENTRY, {"key K", "type E4", "key RET", "key V", "type 90", "key RET", "midi!", "key DOWN",
                                   "key DOWN", "key UNDO", "midi!"}),
              "", "", {}, true);
  ASSERT_EQ(gm.r.status, 0) << gm.r.out;
  EXPECT_EQ(gm.at(0, 6, 44), "KEY= E 4");
  EXPECT_EQ(gm.at(0, 7, 44), "VEL=  90");
  EXPECT_EQ(sent_before(gm.r.out, 1), (std::vector<std::string>{"0: C0 02", "0: 90 40 5A", "0: 90 40 00"}));
}

// A10 plays the rhythm bank part 8, whose set 0 names keys 36 and 37.
const std::string DRUM_DEF =
    "#MODULE=Drum banks\n"
    "#PART=8,Drum Banks,DB,0\n"
    "#PART=20,Standard Set,ST,0\n" + std::string(36, ',') + "Kick 1,Side Stick\n"
    "#GS_RBANK\n20\n#DEFOFF\n"
    "#GROUP_A=0,0,0,0,0,0,0,0,0,8\n";

TEST(ToneList, RhythmKeyOfTheRhythmAssignment) {
  // The sound test's program 0 and bank 3; DOWN in entry 1's key field
  // lists the set's keys; UNDO sounds key 36 with the set's program and its
  // bank as LSB; RETURN stores the key with the module's name.
  list_run m({"key a", "key g", "key ESC", "type 0", "key RET", "key b", "type 3", "key RET", "key RIGHT", "key RET",
              "key DOWN", "key TAB", "type 36", "key RET!", "midi", "key UNDO", "midi!", "key RET!"},
             "", DRUM_DEF);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 10, 40, 18), "Drum Banks");
  EXPECT_EQ(m.at(0, 13 + 36 % 16, 40, 18), " 36:Kick 1");
  EXPECT_EQ(m.at(0, 13 + 37 % 16, 40, 18), " 37:Side Stick");
  EXPECT_EQ(sent_before(m.r.out, 1),
            (std::vector<std::string>{"0: B9 00 00", "0: B9 20 03", "0: C9 00", "0: 99 24 7F", "0: 99 24 00"}));
  EXPECT_EQ(m.at(2, 13, 2, 27), " 1:Kick 1          36 (C 2)");
}

TEST(ToneList, AnEditorInTheRightHalfIsDrawnAgain) {
  // W puts the editor in the right half, where the list reaches over its
  // frame; after the choice the head and the lines are whole again.
  events notes = {{0xEC, 0, 5, 1}};
  for (int i = 0; i < 20; ++i) notes.push_back({60 + i, 48, 46, 64});
  list_run m({"key E", "key RET", "key W", "key RIGHT", "key RIGHT", "type 1", "key DOWN!", "key DOWN", "key RET!"}, "", "",
             notes, true);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 9, 40, 15), "## TONE LIST ##");
  EXPECT_EQ(m.at(1, 5, 57, 14), " MEAS STEP:NOT");
  EXPECT_EQ(m.at(1, 6, 57, 38), "    1    1:PROGRAM GM    Harpsichord");
  EXPECT_EQ(m.at(1, 20, 57, 38), "        14:C#5  73    48    46    64");
  EXPECT_EQ(m.at(1, 9, 40, 15), "");
}

TEST(ToneList, InputMonitorSendsTheProgramAlone) {
  // Bank 8, program 1 chosen in the monitor: the program change carries the
  // program only, and the status row names it.
  list_run m({"key SHIFT+R", "key c", "type A1", "key RET", "midi!", "key g", "key RIGHT", "key DOWN", "key RET",
              "midi!"},
             "", BANK_DEF);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(sent_before(m.r.out, 1), std::vector<std::string>{"0: C0 01"});
  EXPECT_EQ(m.at(1, 31, 44, 8), "PROGRAM:");
  EXPECT_NE(m.at(1, 31, 52, 18).find("Piano 2"), std::string::npos) << m.at(1, 31, 0);
}

}  // namespace
}  // namespace quil::test
