/*
 * Forwards each lead and trail pair unchanged to the table lookup.
 */
#include "platform/cp932/Cp932Table.h"
#include "platform/font/Cp932Pair.h"

uint32_t Cp932PairToUnicode(uint32_t lead, uint32_t trail) { return Cp932TablePairToUnicode(lead, trail); }
