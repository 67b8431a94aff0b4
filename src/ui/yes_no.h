// Yes/no questions and the wait after an external program.
#pragma once

namespace quil {

int yn_sel();      // 1 yes, -1 no, 0 ESC
void key_pause();  // waits for RET after an external program

}  // namespace quil
