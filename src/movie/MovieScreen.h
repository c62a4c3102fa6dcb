#pragma once
// The picture a playing movie shows, as a surface of the screen's size: what the player sees
// while it plays (the game screen lies under it), for screenshots.

class CMoviePlayer;
class CSurface;

// Fills out with the 800 x 600 part of the movie's frame that covers the client area; false
// (out untouched) when the player shows nothing.
bool MovieScreenPicture(const CMoviePlayer& player, CSurface& out);
