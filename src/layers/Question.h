#pragma once
// The choice layers SEL_1 to SEL_4 (layers 5 to 8): their texts, their layout when QUESTION
// offers them, and their removal once one is taken.

#include <cstdint>

class CLayer;

constexpr int kFirstChoiceLayer = 5;  // SEL_1
constexpr int kChoiceCount = 4;
constexpr int32_t kChoiceX = 120;
constexpr int32_t kChoiceSpacing = 64;
constexpr int16_t kChoiceFadeStep = 16;

// SETQUESTION: the layer's pictures go; the text, centred and black, waits to be drawn.
void SetQuestionText(CLayer& layer, const char* text);

// The top of the first of n choices: they sit centred around the middle of the screen.
int32_t ChoiceTop(int n);
// Places the first n choice layers one under the other and fades in those still transparent;
// the others are cleared. An n below 1 offers no choice; above 4, four.
void LayOutChoices(CLayer* const* layers, int n);
// Whether layer number n is one of the choice layers.
bool IsChoiceLayer(int n);
// The choices are gone once one is taken: transparent and without pictures.
void ClearChoices(CLayer* const* layers);
