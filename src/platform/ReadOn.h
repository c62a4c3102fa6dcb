#pragma once
// The story moved on past a wait (a line read on, a choice made): the front end may want to know
// (the browser's page asks before the player leaves with lines read since the last save).

void TellStoryReadOn();
