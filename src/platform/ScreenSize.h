#pragma once
// The game's screen: every picture the engine composes, the whole-screen click region and the
// window's client area at scale 1 are this size.

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
