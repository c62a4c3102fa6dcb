/*
 * Assembles the backlog's JSON by hand from its entry numbers and its window's reveal state. Only
 * numbers and booleans are inserted, so no text needs escaping.
 */
#include "services/BacklogService.h"

#include "services/Backlog.h"

std::string BacklogDumpJson() {
  const CBacklog* b = MainBacklog();
  if (!b) return "null";
  const CMessageWindow& w = b->window;
  return "{\"newest\": " + std::to_string(b->Newest()) + ", \"oldest\": " + std::to_string(b->Oldest()) +
         ", \"current\": " + std::to_string(b->Current()) +
         ", \"revealing\": " + (w.revealing ? "true" : "false") +
         ", \"revealed\": " + std::to_string(w.revealed) + ", \"idleTicks\": " + std::to_string(w.idleTicks) +
         ", \"voicePlaying\": " + (w.voicePlaying ? "true" : "false") + "}";
}
