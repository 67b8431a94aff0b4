// Test helpers: a core set up in-process as start-up would leave it, the
// text the core printed, and running the real quil2-script program.
#pragma once
#include <string>
#include <vector>

namespace quil::test {

// Creates the work area (once per process) and allocates the song store for
// a track size in KB and a track-area bound in bytes, then empties the song.
void core_setup(int track_kb = 64, int buff_max_bytes = 9437184);

// Puts events (whole 4-byte events, the end event included) into track t of
// the song store, with channel byte ch (1-32; 0 off), unmuted.
void store_track(int t, const std::vector<unsigned char> &events, int ch);

// Text the core has written to the terminal since the last call (and clears it).
std::string take_output();

struct run_result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output and standard error together
};

// Runs build/bin/<program> with args and extra environment entries
// ("NAME=value"), in dir when given, with a private HOME and XDG_DATA_HOME
// unless env sets them.
run_result run_program(const std::string &program, const std::vector<std::string> &args,
                       const std::vector<std::string> &env = {}, const std::string &dir = "");

// A fresh temporary directory, removed when the object goes.
struct temp_dir {
  std::string path;
  temp_dir();
  ~temp_dir();
  std::string file(const std::string &name) const { return path + "/" + name; }
  void write(const std::string &name, const std::string &bytes) const;
};

}  // namespace quil::test
