/*
 * Defines the fixed texts that the header's extern declarations make visible elsewhere.
 */
#include "app/Shell.h"

const char kMutexName[] = "__velmora__";
const char kWindowClass[] = "velmora";
const char kMainArchive[] = "scx.arc";
const char kStartScript[] = "scx\\init_system.scx";
