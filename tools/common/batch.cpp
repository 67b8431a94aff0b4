/*
 * Runs a converter program from its command line. batch_main sorts the arguments into options and
 * names and checks them before anything is converted, then passes each input to one(), which
 * reads, converts and writes it. In folder mode output_name builds the path, and a set of the
 * paths already used goes from call to call so that no two inputs share an output. Failures are
 * reported where they happen and counted for the exit status.
 */
#include "common/batch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/cli.h"

namespace quil::cli {

namespace {

// Converts in and writes the result to out (named after in within dir when
// dir is given). 0, or 1 after reporting the failure.
int one(const converter &c, const char *in, const char *out, const char *dir,
        std::set<std::string> &written) {
  int size = 0;
  u8 *data = read_input(in, c.max_input, &size);
  if (!data) return error("cannot read %s: %s", in, std::strerror(errno));
  u8 *result = nullptr;
  int result_size = 0;
  // Both have a value beforehand, so a convert that leaves them alone still gives a usable name
  // and message.
  const char *ext = "";
  const char *why = "cannot be converted";
  int r = c.convert(data, size, &result, &result_size, &ext, &why);
  std::free(data);
  if (r != 0) return error("cannot convert %s: %s", in, why);
  // Declared outside the block below because out points into it until the write is done.
  char named[8192];
  if (dir) {
    if (!output_name(named, sizeof named, dir, in, ext)) {
      std::free(result);
      return error("cannot write the output of %s: %s", in, std::strerror(ENAMETOOLONG));
    }
    out = named;
    // Two inputs of one name would write one output twice: the later one
    // would silently replace the earlier one's result.
    if (!written.insert(named).second) {
      std::free(result);
      return error("cannot write %s: an earlier input was written there", named);
    }
  }
  int w = write_output(out, result, static_cast<std::size_t>(result_size));
  // Kept before free, which may change errno; a failure that left it 0 is reported as EIO.
  int e = errno;
  std::free(result);
  if (w != 0) return error("cannot write %s: %s", is_stdio(out) ? "standard output" : out, std::strerror(e ? e : EIO));
  return 0;
}

}  // namespace

// With dir "out" and ext ".mid", "a/tune.v1.rcp" gives "out/tune.v1.mid", and ".rcp" keeps its
// leading dot and gives "out/.rcp.mid". An input ending in a slash has no last component and
// returns false.
bool output_name(char *buf, int size, const char *dir, const char *in, const char *ext) {
  const char *base = std::strrchr(in, '/');
  base = base ? base + 1 : in;
  std::string stem = base;
  std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  std::string d = dir;
  // An empty dir gets no slash, which would turn the name into a path at the root.
  if (!d.empty() && d.back() != '/') d += '/';
  std::string full = d + stem + ext;
  if (stem.empty() || full.size() >= static_cast<std::size_t>(size)) return false;
  std::memcpy(buf, full.c_str(), full.size() + 1);
  return true;
}

int batch_main(int argc, char **argv, const converter &c) {
  const char *dir = nullptr;
  std::vector<const char *> names;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    // A lone "-" is a name, not an option, and after "--" so is everything else.
    if (options && a[0] == '-' && a[1]) {
      if (std::strcmp(a, "--") == 0) {
        options = false;
      } else if (info_option(a)) {
        return EXIT_OK;
      } else if (std::strcmp(a, "-d") == 0) {
        if (i + 1 >= argc) return usage_error("-d needs a folder");
        dir = argv[++i];
      } else if (std::strncmp(a, "-d", 2) == 0) {
        // "-dout" means the same as "-d out"; when several are given, the last one counts.
        dir = a + 2;
      } else {
        return usage_error("unknown option %s", a);
      }
      continue;
    }
    names.push_back(a);
  }
  std::set<std::string> written;
  if (!dir) {
    if (names.size() != 2) return usage_error("give an input and an output, or -d DIR and the inputs");
    return one(c, names[0], names[1], nullptr, written) ? EXIT_FAILED : EXIT_OK;
  }
  if (names.empty()) return usage_error("no input given");
  for (const char *n : names)
    if (is_stdio(n)) return usage_error("standard input has no name for an output in %s", dir);
  struct stat st;
  // Checked once here, so a missing folder gives one message and not one for each input.
  if (stat(dir, &st) != 0) return error("cannot write into %s: %s", dir, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return error("cannot write into %s: %s", dir, std::strerror(ENOTDIR));
  int failed = 0;
  int total = static_cast<int>(names.size());
  for (int i = 0; i < total; ++i) {
    progress(i + 1, total, names[i]);
    // one() passes on the value of error(), so this sum counts files only while EXIT_FAILED is 1.
    failed += one(c, names[i], nullptr, dir, written);
  }
  progress_end();
  if (failed && total > 1) error("%d of %d files failed", failed, total);
  return failed ? EXIT_FAILED : EXIT_OK;
}

}  // namespace quil::cli
