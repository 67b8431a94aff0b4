// Readers of the configuration and definition files, which fill the tables
// of core/config_tables.h.
#pragma once

namespace quil {

// Reads a configuration file (mode 2, silent; the only mode in which keys
// that run commands or open devices act) or a definition file (mode 0 at
// start-up, mode 1 from the main menu, which shows "Loading config file.").
// 0 when read, -1 when the file opens neither under its name nor in the
// default data folder. A name whose last component has the extension "dfb"
// (any case) goes to def_bload.
int defload(const char *name, int mode);
// The file the last successful defload opened.
const char *defload_opened();
// Reader of the binary definition file (files/def_binary.h): 0 when read,
// -1 when it opens under no name. A refused file ends the program in modes 0
// and 2; in mode 1 (the main menu) it returns -2 with every table unchanged.
int def_bload(char *name, int mode);

}  // namespace quil
