/*
 * Evaluates text through a temporary CExpression bound to this memory.
 */
#include "script/WorkMemory.h"

#include "script/Expression.h"

int32_t CWorkMemory::Evaluate(const char* text) {
  CExpression expression(*this);
  return expression.Evaluate(text);
}
