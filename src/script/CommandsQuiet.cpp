// Commands that are accepted and do nothing of their own: ENDIF closes a block, CALC's work
// is done by the parser when it evaluates the bracket, the others are kept for old scripts.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

int Nothing(CGameSystem&) { return kWaitRun; }

}  // namespace

void RegisterQuietCommands(CCommandTable& table) {
  for (int32_t id : {kCmdEndif, kCmdComent, kCmdDialog, kCmdBacklog, kCmdCalc, kCmdAutoread, kCmdAlphadisc,
                     kCmdInitlog2})
    table.Register(id, Nothing);
}
