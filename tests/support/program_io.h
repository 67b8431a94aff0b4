// Running a program with its standard streams kept apart: bytes given on
// standard input, standard output and standard error read separately, and
// standard error on a terminal (a pty) when asked.
#pragma once
#include <string>
#include <vector>

namespace quil::test {

struct io_result {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

struct io_options {
  std::string input;                // written to standard input, then closed
  bool err_on_tty = false;          // standard error is a pty
  std::vector<std::string> env;     // extra "NAME=value" entries
  std::string home;                 // HOME (and XDG_DATA_HOME below it); empty: a fresh one
  long file_limit_blocks = -1;      // RLIMIT_FSIZE in 512-byte blocks, -1 none
};

// Runs exe (a path) with args.
io_result run_io(const std::string &exe, const std::vector<std::string> &args, const io_options &o = {});

// The path of build/bin/<program>.
std::string bin(const std::string &program);

}  // namespace quil::test
