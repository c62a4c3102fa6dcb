#include "script/WorkMemory.h"

#include "platform/MessageBox.h"
#include "script/Expression.h"
#include "script/Texts.h"

void ReportRegistersFull(const char* name) { ShowMessageBox(name, kTextRegistersFull, kMbIconInformation); }

int32_t CWorkMemory::Evaluate(const char* text) {
  CExpression expression(*this);
  return expression.Evaluate(text);
}
