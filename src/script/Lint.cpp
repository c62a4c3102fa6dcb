/*
 * Parses each command of a game's scripts without running it and prints one line per problem
 * found. LintGame enters the folder, collects the scripts, checks the archives, indexes the
 * scripts and then has CLinter walk them. The walk loads one script at a time into scenario, whose
 * labels, commands and parameters the checks read, while jumps into other scripts are resolved
 * through the labels that indexing left in CGameScripts. Problems are counted as they are printed,
 * and that count decides between exit status 0 and 1.
 */
#include "script/Lint.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"
#include "platform/Sjis.h"
#include "resources/FileLookup.h"
#include "script/CommandInfo.h"
#include "script/GameScripts.h"
#include "script/LineIndex.h"
#include "script/LintFiles.h"
#include "script/LintForms.h"
#include "script/Scenario.h"
#include "script/StringMap.h"
#include "script/WorkMemory.h"

namespace {

std::string Counted(long n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

class CLinter {
 public:
  explicit CLinter(std::FILE* out) : out(out), scripts(loader) {
    // Both readers are set up before LintGame has the first script collected or indexed.
    for (CScenario* s : {&scenario, &loader}) {
      s->workMemory = &memory;
      s->lintMode = true;
    }
  }

  CGameScripts& Scripts() { return scripts; }

  void CheckAll() {
    for (auto& entry : scripts.Listed()) {
      auto& script = entry.second;
      if (!script.readable) {
        Report(script.name, 1, "the script cannot be read");
        continue;
      }
      CScenario& s = scenario;
      // From here until the next script, scenario holds this one; CheckLabels and
      // CheckDroppedCommands read their results from it, so they must come after.
      s.SetScriptText("lint", script.text.get(), script.length);
      const CLineIndex lines(script.text.get(), script.length);
      CheckLabels(script, lines);
      CheckDroppedCommands(script, lines);
      const int32_t count = s.CurrentFrame().commandCount;
      std::vector<int32_t> offsets(static_cast<size_t>(count));
      // Gathered before the walk because the slash search needs the next command's offset to know
      // where a command ends.
      for (int32_t i = 0; i < count; i++) offsets[size_t(i)] = s.CommandOffset(i);
      // Keyed by the command that the slash starts. If command 4 is cut inside its quotes, the key
      // is 5: command 5 gets the report, and command 4 has its file check skipped.
      std::map<int32_t, char> slashes;
      for (const SSlashInForm& slash : FindSlashesInForms(script.text.get(), script.length, offsets))
        slashes[slash.command] = slash.opener;
      commands += count;
      for (int32_t i = 0; i < count; i++) {
        const int32_t offset = s.CommandOffset(i);
        s.ParseCommand(offset, true);
        const int32_t line = lines.LineOf(offset);
        // A reference into scenario, so the next ParseCommand replaces what it shows.
        const CommandParams& p = s.params;
        auto slash = slashes.find(i);
        if (slash != slashes.end()) {
          Report(script.name, line,
                 std::string("a / inside ") + FormDisplay(slash->second) + " starts a new command here: /" +
                     SjisToUtf8(s.LastCommandName()) + (slash->second == '"' ? " (write folders in file names with \\)" : ""));
          // One report per stray slash: the text after it is seldom a real command and would
          // otherwise be reported again as unknown.
          continue;
        }
        if (p.commandId < 0) {
          Report(script.name, line, "unknown command /" + SjisToUtf8(s.LastCommandName()));
          continue;
        }
        const SCommandInfo* info = FindCommandInfo(p.commandId);
        // Jump targets are handled here because CheckNamedFiles passes over this kind of string.
        if (info && info->string == kFileScriptOfLabel) CheckTarget(script, line, p.string, p.label);
        // A command cut short by a '/' in its form names no file as written.
        if (!slashes.count(i + 1))
          CheckNamedFiles(p, s.lastBracket, scripts.Aliases(),
                          [&](const std::string& message) { Report(script.name, line, message); });
      }
    }
  }

  // Every archive of the game, whether or not a script names what it holds.
  void CheckArchives() {
    CheckGameArchives([&](const std::string& archive, const std::string& message) { ReportUtf8(archive, 0, message); });
  }

  void Summarize() {
    std::fprintf(out, "%s, %s, %s\n", Counted(long(scripts.Listed().size()), "script", "scripts").c_str(),
                 Counted(commands, "command", "commands").c_str(), Counted(problems, "problem", "problems").c_str());
  }

  int Problems() const { return problems; }

 private:
  // Labels are read from every label line: the table keeps the first 64 and the first of a name.
  void CheckLabels(const SGameScript& script, const CLineIndex& lines) {
    std::map<std::string, int32_t> firstLine;
    int kept = 0;
    for (const CScenario::SLabelLine& label : scenario.labelLines) {
      const int32_t line = lines.LineOf(label.offset);
      // Cut as the label table stores it, so two labels that differ only after the cut count as
      // the same name.
      const std::string name = label.name.substr(0, sizeof(LabelEntry::name) - 1);
      // Repeated names count towards the limit too. A label past it never enters firstLine, so it
      // is reported as dropped but not also as a duplicate.
      if (++kept > CScenario::kLabelCount) {
        Report(script.name, line,
               "label #" + SjisToUtf8(name) + " is dropped: the engine keeps the first " +
                   std::to_string(CScenario::kLabelCount) + " labels of a file");
        continue;
      }
      // emplace keeps an existing entry, so a third definition still points to the line of the
      // first.
      auto [it, added] = firstLine.emplace(name, line);
      if (!added)
        Report(script.name, line,
               "label #" + SjisToUtf8(name) + " is defined again: jumps go to the first, on line " +
                   std::to_string(it->second));
    }
  }

  void CheckDroppedCommands(const SGameScript& script, const CLineIndex& lines) {
    if (!scenario.droppedCommands) return;
    // One report covers the whole run of dropped commands and adds one to the problem count.
    Report(script.name, lines.LineOf(scenario.firstDroppedOffset),
           std::to_string(scenario.droppedCommands) + " commands from here on are dropped: the engine keeps the first " +
               std::to_string(CScenario::kMaxCommands) + " commands of a file");
  }

  void CheckTarget(SGameScript& script, int32_t line, const char* file, const char* label) {
    // Names taken from variables are only known when the game runs.
    if (file[0] == '$' || label[0] == '$') return;
    // An empty file name means a label in the same script.
    SGameScript* target = &script;
    if (file[0]) {
      target = scripts.Find(ExpandPathMacros(scripts.Aliases(), file));
      if (!target) {
        Report(script.name, line, "script file not found: " + SjisToUtf8(file));
        return;
      }
    }
    // Without a label, finding the file is enough. An unreadable target gets its own report from
    // CheckAll, so its labels are not reported as missing.
    if (!label[0] || !target->readable) return;
    // Names are compared cut to 15 bytes, as labels are stored.
    char key[16] = {};
    // At most 15 bytes are copied into a zeroed buffer, which leaves the key terminated for
    // strcmp.
    std::memcpy(key, label, strnlen(label, sizeof(key) - 1));
    for (const LabelEntry& entry : target->labels)
      if (entry.command != -1 && std::strcmp(entry.name, key) == 0) return;
    Report(script.name, line, "label #" + SjisToUtf8(label) + " not found in " + SjisToUtf8(target->name));
  }

  // Converts the file name only; text from a script must already be UTF-8 when it is put in the
  // message.
  void Report(const std::string& file, int32_t line, const std::string& message) {
    ReportUtf8(SjisToUtf8(file), line, message);
  }
  void ReportUtf8(const std::string& file, int32_t line, const std::string& message) {
    std::fprintf(out, "%s:%d: %s\n", file.c_str(), int(line), message.c_str());
    // The count behind the exit status, so a problem printed by another route would not affect it.
    problems++;
  }

  std::FILE* out;
  CWorkMemory memory;  // empty: $ names stay unresolved
  // Readers shared by every script (a command table is large): loader indexes scripts as they
  // are read, scenario walks the one being checked.
  CScenario loader;
  CScenario scenario;
  // Must stay declared after loader: members are built in declaration order, and the constructor
  // hands loader to it.
  CGameScripts scripts;
  long commands = 0;
  int problems = 0;
};

// How the message names the folder: the current one by its full path.
std::string FolderForDisplay(const char* gameDir) {
  if (gameDir && gameDir[0] && std::strcmp(gameDir, ".") != 0) return gameDir;
  return CurrentDirectory();
}

}  // namespace

int LintGame(const char* gameDir, std::FILE* out) {
  const std::string folder = FolderForDisplay(gameDir);
  CGameFolderScope entered(gameDir);
  if (!entered.Entered()) {
    std::fprintf(out, "%s:0: the game directory cannot be opened\n", gameDir);
    return 1;
  }
  CLinter linter(out);
  linter.Scripts().Collect();
  // Comes before the test for an empty list, so archive problems are printed even when the folder
  // has no scripts and the status is 2.
  linter.CheckArchives();
  if (linter.Scripts().Listed().empty()) {
    std::fprintf(out, "no scripts in %s\n", folder.c_str());
    return 2;
  }
  // Needed before CheckAll, since a jump may name a script that stands later in the list.
  linter.Scripts().IndexAll();
  linter.CheckAll();
  linter.Summarize();
  return linter.Problems() ? 1 : 0;
}
