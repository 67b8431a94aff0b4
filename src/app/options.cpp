/*
 * Collects option words in env_opt and turns them into settings. option_read starts the list with
 * the words of a text, option_append_args adds those of the command line, and option_proc applies
 * them in that order. TRACK_SIZE is in KB up to option_validate; sizes_compute then changes it to
 * bytes in place, so it must run once, after the check. Values out of range are stored as -1 where
 * they are parsed and are turned down by option_validate.
 */
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "files/paths.h"

namespace quil {

int option_count = 0;

namespace {

// Stores word into env_opt; returns false when it does not fit.
bool store_word(const char *word, int len) {
  // A word of exactly OPTION_WORD_SIZE characters is refused too, as the terminator needs a byte.
  if (len >= OPTION_WORD_SIZE) return false;
  std::memcpy(env_opt[option_count], word, static_cast<std::size_t>(len));
  env_opt[option_count][len] = 0;
  ++option_count;
  return true;
}

bool file_exists(const char *name) {
  std::FILE *f = std::fopen(name, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Copies text into a path buffer; a value that does not fit is refused.
bool set_path(char *dst, int cap, const char *value) {
  if (std::strlen(value) >= static_cast<std::size_t>(cap)) return false;
  std::strcpy(dst, value);
  return true;
}

}  // namespace

// Splits text at spaces into at most 32 words. A word longer than 127
// characters is refused (the count returned is then negative).
int option_read(char *text) {
  // Drops the words stored so far, so this has to run before option_append_args.
  option_count = 0;
  int start = -1;
  for (int i = 0;; ++i) {
    char c = text[i];
    if (c != ' ' && c != 0) {
      if (start < 0) start = i;
      continue;
    }
    // The terminator closes a word just as a space does: in "-R A" the space at 2 stores "-R" and
    // the terminator at 4 stores "A". Runs of spaces store nothing, since start is then -1.
    if (start >= 0) {
      if (!store_word(text + start, i - start)) return -1;
      start = -1;
      if (option_count == OPTION_WORDS) break;
    }
    if (c == 0) break;
  }
  return option_count;
}

// Adding after the words already stored lets a command-line value such as -M replace one given
// earlier, because the later word is applied last.
int option_append_args(int argc, char **argv) {
  for (int i = 1; i < argc && option_count < OPTION_WORDS; ++i) {
    if (!store_word(argv[i], static_cast<int>(std::strlen(argv[i])))) return OPTIONS_TOO_LONG;
  }
  return OPTIONS_OK;
}

int option_proc() {
  bool wrong = false;
  for (int i = 0; i < option_count; ++i) {
    char word[OPTION_WORD_SIZE];
    std::strcpy(word, env_opt[i]);
    if (word[0] != '-') {
      std::strcpy(rcp_file, word);
      continue;
    }
    char letter = word[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // For a bare "-" word[1] is the terminator, and value stays on it rather than pointing past
    // the end of the word.
    char *value = word[1] ? word + 2 : word + 1;
    switch (letter) {
      case 'B':
        card_no = static_cast<u8>(str_val(value));
        break;
      case 'D':
      case 'F': {
        const char *text = value;
        // The value may be a word of its own, as in "-D songs"; ++i consumes it so that it is not
        // taken for the song file name.
        if (!*text && i + 1 < option_count && env_opt[i + 1][0] != '-') text = env_opt[++i];
        set_path(letter == 'D' ? rcp_path : def_file, PATH_SIZE, text);
        break;
      }
      case 'L': cmdflag |= CMD_LOAD_WORK_AREA; break;
      case 'M': TRACK_SIZE = str_val(value); break;
      case 'O': cmdflag |= CMD_OPTION_O; break;
      case 'P': cmdflag |= CMD_PANEL_PLAY; break;
      case 'R': cmdflag |= CMD_RCD_POINTPLAY; break;
      case 'S': cmdflag |= CMD_NO_EXIT_COPY; break;
      case 'U': {
        // Range-checked in KB before the multiplication, so that no value
        // can overflow into the accepted range.
        int kb = str_val(value);
        // Both ends pass option_validate: 64 KB is 65536, just above its 65535, and 9216 KB is
        // 9437184, its upper limit.
        buff_max = (kb >= 64 && kb <= 9216) ? kb * 1024 : -1;
        used_u = 1;
        break;
      }
      case 'W': {
        int kb = str_val(value);
        work_request = (kb >= 0 && kb <= 9216) ? kb * 1024 : -1;
        break;
      }
      default:
        // The loop goes on after an unknown letter, so the remaining words still take effect.
        wrong = true;
        break;
    }
  }
  return wrong ? OPTIONS_USAGE : OPTIONS_OK;
}

void print_usage() {
  static const char *const lines[] = {
      "usage: Quil2 [option...] [file name] (.RCP/.R36/.MDF)\n",
      "options\r\n",
      "\t-M<size>\t Set the max size of track\n",
      "\t-U<size>\t Set the size of track buffer\n",
      "\t-W<size>\t Set the size of recording buffer\n",
      "\t-F<file>\t Specify Module configuration file\n",
      "\t-B<num>\t\t Specify the name of PCM card (CM64)\n",
      "\t-D<path>\t Specify the data directory\n",
      "\t-R\t\t Do pointplay with RCD function\n",
      "\t-P\t\t Set panel displaying as default playing command\n",
      "\t-L\t\t Read the data in RCD buffer at boot time\n",
      "\t-S\t\t Don't copy the data to RCD buffer when exit\n\n",
  };
  for (const char *line : lines) _iocs_b_print(line);
}

int option_validate() {
  if (card_no > 16) return -1;
  if (TRACK_SIZE < 32 || TRACK_SIZE > 256) return -1;
  if (buff_max <= 65535 || buff_max > 9437184) return -1;
  if (work_request < 0) return -1;
  return 0;
}

// With 64 KB, TRACK_SIZE becomes 65488, 36 tracks need 2357568 bytes, which is buff_size unless
// buff_max is smaller, and work_size is at least 98256.
void sizes_compute() {
  TRACK_SIZE = TRACK_SIZE * 1024 - 48;
  buff_size = 36 * TRACK_SIZE < buff_max ? 36 * TRACK_SIZE : buff_max;
  work_size = TRACK_SIZE + 32768 > work_request ? TRACK_SIZE + 32768 : work_request;
}

// A name that already has an extension is left alone. Otherwise SONG is tried as SONG.MDF, then
// SONG.R36, and becomes SONG.RCP when neither exists; that last name is not tested here, so the
// caller has to open it to find out.
int song_name_complete() {
  if (is_mdf_name(rcp_file)) return 1;
  if (std::strchr(path_last(rcp_file), '.')) return 0;
  char name[PATH_SIZE];
  strmfe(name, rcp_file, "MDF");
  if (file_exists(name)) {
    std::strcpy(rcp_file, name);
    return 1;
  }
  strmfe(name, rcp_file, "R36");
  if (!file_exists(name)) strmfe(name, rcp_file, "RCP");
  std::strcpy(rcp_file, name);
  return 0;
}

}  // namespace quil
