#include "script/VariableStore.h"

#include "platform/MessageBox.h"
#include "script/Texts.h"

void ReportRegistersFull(const char* name) { ShowMessageBox(name, kTextRegistersFull, kMbIconInformation); }
