#include "script/LintFiles.h"

#include <cstring>

#include "layers/MaskWipe.h"
#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "resources/FileLookup.h"
#include "resources/PathMap.h"
#include "script/CommandInfo.h"
#include "script/ParseDecimal.h"
#include "script/StringMap.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

using Report = std::function<void(const std::string&)>;

bool FromVariable(const char* name) { return name[0] == '$'; }

// Music, effects and movies are opened from loose files only, whatever an archive holds.
bool LooseFileExists(const char* name) {
  const std::string path = MapPathToDisk(name);
  if (path.empty()) return false;
  const EPathKind kind = QueryPath(path);
  return kind != PathMissing && kind != PathDirectory;
}

// Pictures and scripts are read with the whole-file loader, which expands path macros first;
// a layer expands a picture's name once before that (expansions 2).
void CheckLoaded(const CStringMap& aliases, const char* name, const char* what, const Report& report,
                 int expansions = 1) {
  if (!name[0] || FromVariable(name)) return;
  std::string expanded = name;
  for (int i = 0; i < expansions; i++) expanded = ExpandPathMacros(aliases, expanded.c_str());
  if (!FileExists(expanded.c_str())) report(std::string(what) + " not found: " + SjisToUtf8(name));
}

// A sound the channel plays: the voice channel reads archives and the disk, the others the disk.
void CheckSound(int channel, const std::string& name, const Report& report) {
  if (channel == kChannelVoice) {
    if (!FileExists(name.c_str())) report("voice not found: " + SjisToUtf8(name));
    return;
  }
  if (LooseFileExists(name.c_str())) return;
  if (FileExists(name.c_str()))
    report("sound file only in an archive: " + SjisToUtf8(name) + " (music and effects play from loose files)");
  else
    report("sound file not found: " + SjisToUtf8(name));
}

void CheckNumberedSound(int channel, const std::string& bracket, const Report& report) {
  int32_t number = -1;
  if (channel < kChannelVoice || channel > kChannelAmbience || !LiteralNumber(bracket, &number) || number < 0) return;
  std::string name = CSoundCommands::NumberedFileName(channel, number);
  if (name.empty()) {
    // Music is looked for as a wave file, then as Ogg.
    char wave[32];
    std::snprintf(wave, sizeof(wave), "bgm\\m%02d.wav", int(number));
    std::string ogg(wave);
    ogg.replace(ogg.size() - 3, 3, "ogg");
    report("sound file not found: " + std::string(wave) + " or " + ogg);
    return;
  }
  CheckSound(channel, name, report);
}

void CheckMaskSet(const std::string& bracket, const Report& report) {
  int32_t set = -1;
  if (!LiteralNumber(bracket, &set) || set < 0) return;
  const std::string first = MaskFileName(set, 0);
  if (!FileExists(first.c_str()))
    report("mask set " + std::to_string(set) + " has no masks: " + first + " not found");
}

// A file the "..." or '...' string of the command names, by what its row says the string names.
void CheckNamedString(EFileKind kind, const char* name, const CommandParams& p, const CStringMap& aliases,
                      const Report& report) {
  switch (kind) {
    case kFilePicture: CheckLoaded(aliases, name, "picture", report, 2); break;
    case kFilePictureIfTwoLayers:
      // With a second layer the name is its picture; without, a filter.
      if (p.target2 != -1) CheckLoaded(aliases, name, "picture", report, 2);
      break;
    case kFileVoice:
      if (name[0] && !FromVariable(name)) CheckSound(kChannelVoice, name, report);
      break;
    case kFileChannelSound:
      if (name[0] && !FromVariable(name) && p.target1 >= kChannelVoice && p.target1 <= kChannelAmbience)
        CheckSound(p.target1, name, report);
      break;
    case kFileMovie:
      if (name[0] && !FromVariable(name) && !LooseFileExists(name))
        report("movie not found: " + SjisToUtf8(name) + " (movies play from loose files)");
      break;
    case kFileScript: CheckLoaded(aliases, name, "script file", report); break;
    default: break;  // a jump's file and label are checked with the labels
  }
}

}  // namespace

bool LiteralNumber(const std::string& bracket, int32_t* value) {
  size_t i = (!bracket.empty() && (bracket[0] == '-' || bracket[0] == '+')) ? 1 : 0;
  if (i == bracket.size()) return false;
  for (; i < bracket.size(); i++)
    if (bracket[i] < '0' || bracket[i] > '9') return false;
  *value = ParseDecimal(bracket.c_str());
  return true;
}

void CheckNamedFiles(const CommandParams& p, const std::string& bracket, const CStringMap& aliases,
                     const Report& report) {
  const SCommandInfo* info = FindCommandInfo(p.commandId);
  if (!info) return;
  CheckNamedString(info->string, p.string, p, aliases, report);
  CheckNamedString(info->string2, p.string2, p, aliases, report);
  switch (info->bracket) {
    case kFileMaskSet: CheckMaskSet(bracket, report); break;
    case kFileChannelNumbered: CheckNumberedSound(p.target1, bracket, report); break;
    case kFileMusicNumbered: CheckNumberedSound(kChannelMusic, bracket, report); break;
    case kFileEffectNumbered: CheckNumberedSound(kChannelEffects, bracket, report); break;
    default: break;
  }
}
