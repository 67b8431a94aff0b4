// Following the player through the track in the editor.
#pragma once

namespace quil {

// top and row are the editor's window top and cursor row. With start set:
// jumps once to the line being played (the cursor is left there). Without:
// while a song plays and the lock of the shift state (KANA) is on, keeps the
// window on the line being played and highlights it; ESC or XF5 (which also
// stops the notes) end, XF3 / XF4 set the play request word, LEFT / RIGHT go
// to the previous / next track that plays. Ends at once when the song
// stops; pending keys are discarded at the end.
void sttrc(int *top, int *row, int start);

}  // namespace quil
