// Side files of a song: track, part, rhythm assignment, user exclusive,
// CM-64 (CM6) and GS (GSD) control data files.
#pragma once

namespace quil {

int timload(const char *path);  // CM6 file into cm6; 0 or -1
int gsdload(const char *path);  // GSD file into gsd; 0 or -1

}  // namespace quil
