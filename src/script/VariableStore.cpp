#include "script/VariableStore.h"

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "script/Texts.h"

void ReportRegistersFull(CReport* report, const char* name) {
  // Stands in when report is null, so the box call has an object.
  CReport terminal;
  (report ? *report : terminal).Box(name, kTextRegistersFull, kMbIconInformation);
}
