// The paged help viewer.
#pragma once

namespace quil {

// Shows the help file named by hlp_path page by page until ESC. Returns 0,
// or 1 with "Cannot find help file." when the file cannot be opened.
int help();

}  // namespace quil
