#pragma once
// The text read aloud for a player who asks for it (V, --speak): each new line of the story, its
// speaker first, which cuts off whatever was still being said; a choice's options after it; and
// the label of a button the keys give the focus. Lines that skip flies past are not read.

class CGameSystem;

// The line the backlog just took (its newest entry).
void SpeakNewLine(CGameSystem& game);
// The options of the choice laid out on the first count choice layers.
void SpeakChoices(CGameSystem& game, int count);
// The label of a button (its text), cutting off what is being said.
void SpeakButtonLabel(CGameSystem& game, int layer);
// V: speaking on or off; switched on, the line being read is said again.
void ToggleSpeaking(CGameSystem& game);
