// The core entry and its start-up steps.
#pragma once

namespace quil {

[[noreturn]] void quil2_main(int argc, char **argv);
void Quil_system_initialize();
// Start-up step 5: the shared state before options and files are read.
void startup_reset_state();

// Start-up reading of the configuration files and the definition file
// (startup_files.cpp). Each ends the program with Exit(1) when a required
// file is missing.
void read_config_files(const char *argv0);
void read_definition_file(const char *argv0);

// The argv[0] the program was started with (for names built from it).
extern const char *program_name;

}  // namespace quil
