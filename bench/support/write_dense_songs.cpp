// write_dense_songs DIR: writes the dense benchmark songs into DIR for the
// whole-process figures (bench/whole_process.sh): dense18.rcp, dense36.r36,
// dense16.rcp (about 31 seconds, for rendering), dense18.mid and the same
// events as one format 0 track, dense0.mid.
#include <cstdio>
#include <string>
#include <vector>

#include "dense_song.h"

namespace {

bool write(const std::string &path, const std::vector<quil::u8> &data) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_dense_songs DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  using namespace quil::bench;
  std::vector<quil::u8> smf = dense_smf(DENSE_SMF_MEASURES);
  bool ok = write(dir + "/dense18.rcp", dense_song(18)) && write(dir + "/dense36.r36", dense_song(36)) &&
            write(dir + "/dense16.rcp", dense_song(16, DENSE_RENDER_MEASURES)) && !smf.empty() &&
            write(dir + "/dense18.mid", smf) && write(dir + "/dense0.mid", as_format0(smf));
  if (!ok) {
    std::fprintf(stderr, "write_dense_songs: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
