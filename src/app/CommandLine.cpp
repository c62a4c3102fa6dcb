/*
 * Turns the arguments into a filled SShellOptions and a result that tells the caller to run, lint,
 * explore, show version or help, or report an error. A single pass over argv stores each option as
 * it is met, and two small parsers check numbers for range and trailing text. Rules between
 * options are tested only after the pass, so argument order does not matter to them. After an
 * error the options may be partly filled.
 */
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/Run.h"

namespace {

// Takes a whole decimal number only if the entire text was used and lo <= v <= hi; on failure out
// keeps its old value. Empty text needs its own test, because strtoll would return 0 with end on
// the final zero, which looks like success. With bounds 1 and 16, "16" passes while "17" and "4x"
// fail.
bool ParseCount(const char* text, long long lo, long long hi, long long& out) {
  if (!text || !*text) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
  // refuse a good number. A number too large comes back as LLONG_MAX, which the range test alone
  // would accept when hi is LLONG_MAX.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Seconds as a decimal number above 0 (a year at most).
bool ParseSeconds(const char* text, double& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod also reads "inf" and "nan". A nan compares false with both bounds, so only the isfinite
  // test keeps it out. The upper bound is 366 * 86400 = 31622400 seconds.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 366.0 * 24 * 3600) return false;
  out = v;
  return true;
}

}  // namespace

ECommandLineResult ParseCommandLine(int argc, char** argv, SShellOptions& o, std::string& error) {
  bool lint = false;
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Fetches the value after the current option and moves i onto it, so the loop's own ++i then
    // steps past it. A leading dash does not matter: in "--dump --lint" the second word is the
    // file name.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = std::string("option ") + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    // These two end the pass at once: later arguments are not looked at and the checks after the
    // loop are skipped, but a mistake before them is reported first.
    if (std::strcmp(arg, "--version") == 0) return CommandLineVersion;
    if (std::strcmp(arg, "--help") == 0) return CommandLineHelp;
    if (std::strcmp(arg, "--headless") == 0) {
      o.headless = true;
    } else if (std::strcmp(arg, "--lint") == 0) {
      lint = true;
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      o.fullScreen = true;
    } else if (std::strcmp(arg, "--window") == 0) {
      o.windowed = true;
    } else if (std::strcmp(arg, "--speak") == 0) {
      o.speak = true;
    } else if (std::strcmp(arg, "--filter") == 0) {
      if (!value(v)) return CommandLineError;
      if (!ParseScaleFilter(v, o.filter)) {
        error = std::string("--filter needs nearest, linear or sharp, not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--drive") == 0) {
      if (!value(v)) return CommandLineError;
      o.driveFile = v;
    } else if (std::strcmp(arg, "--dump") == 0) {
      if (!value(v)) return CommandLineError;
      o.dumpFile = v;
    } else if (std::strcmp(arg, "--audio-out") == 0) {
      if (!value(v)) return CommandLineError;
      o.audioOut = v;
    } else if (std::strcmp(arg, "--font") == 0) {
      if (!value(v)) return CommandLineError;
      o.fontFile = v;
    } else if (std::strcmp(arg, "--save-dir") == 0) {
      if (!value(v)) return CommandLineError;
      o.saveDir = v;
    } else if (std::strcmp(arg, "--max-ticks") == 0) {
      if (!value(v)) return CommandLineError;
      if (!ParseCount(v, 0, LLONG_MAX, o.maxTicks)) {
        error = std::string("--max-ticks needs a whole number of ticks, not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--max-commands") == 0) {
      if (!value(v)) return CommandLineError;
      if (!ParseCount(v, 0, LLONG_MAX, o.maxCommands)) {
        error = std::string("--max-commands needs a whole number of commands, not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--timeout") == 0) {
      if (!value(v)) return CommandLineError;
      if (!ParseSeconds(v, o.timeoutSeconds)) {
        error = std::string("--timeout needs a number of seconds above 0, not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--max-run-time") == 0) {
      if (!value(v)) return CommandLineError;
      // Exactly "0" bypasses ParseSeconds, which refuses zero; the comma expression stores 0 and
      // yields true. "0.0" goes to ParseSeconds and fails.
      if (!(std::strcmp(v, "0") == 0 ? (o.maxRunSeconds = 0, true) : ParseSeconds(v, o.maxRunSeconds))) {
        error = std::string("--max-run-time needs a number of seconds (0 for no bound), not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--scale") == 0) {
      if (!value(v)) return CommandLineError;
      long long scale = 0;
      if (!ParseCount(v, 1, 16, scale)) {
        error = std::string("--scale needs a whole number from 1 to 16, not '") + v + "'";
        return CommandLineError;
      }
      o.scale = static_cast<int>(scale);
    } else if (std::strcmp(arg, "--start-time") == 0) {
      if (!value(v)) return CommandLineError;
      if (!ParseLocalTime(v, o.startTime)) {
        error = std::string("--start-time needs \"YYYY-MM-DD HH:MM\", not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--dev") == 0) {
      o.dev = true;
    } else if (std::strcmp(arg, "--warp") == 0) {
      if (!value(v)) return CommandLineError;
      o.warp = v;
    } else if (std::strcmp(arg, "--trace") == 0) {
      if (!value(v)) return CommandLineError;
      o.traceFile = v;
    } else if (std::strcmp(arg, "--trace-limit") == 0) {
      if (!value(v)) return CommandLineError;
      // The least value taken is 1024, so a traceLimit of 0 can stand for "not given" in the
      // checks after the loop and in EnableDevTools.
      if (!ParseCount(v, 1024, LLONG_MAX, o.traceLimit)) {
        error = std::string("--trace-limit needs a whole number of bytes from 1024, not '") + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--explore") == 0) {
      o.explore = true;
    } else if (std::strcmp(arg, "--report") == 0 || std::strcmp(arg, "--graph") == 0) {
      if (!value(v)) return CommandLineError;
      (arg[2] == 'r' ? o.reportFile : o.graphFile) = v;
    } else if (std::strcmp(arg, "--explore-name") == 0) {
      if (!value(v)) return CommandLineError;
      o.exploreName = v;
      o.exploreNameGiven = true;
    } else if (std::strcmp(arg, "--explore-ticks") == 0 || std::strcmp(arg, "--max-states") == 0) {
      if (!value(v)) return CommandLineError;
      long long& out = arg[2] == 'e' ? o.exploreTicks : o.maxStates;
      if (!ParseCount(v, 1, LLONG_MAX, out)) {
        error = std::string(arg) + " needs a whole number above 0, not '" + v + "'";
        return CommandLineError;
      }
    } else if (std::strcmp(arg, "--explore-order") == 0) {
      if (!value(v)) return CommandLineError;
      if (std::strcmp(v, "breadth") != 0 && std::strcmp(v, "depth") != 0) {
        error = std::string("--explore-order is breadth or depth, not '") + v + "'";
        return CommandLineError;
      }
      o.exploreDepthFirst = v[0] == 'd';
    } else if (std::strcmp(arg, "--max-memory") == 0) {
      if (!value(v)) return CommandLineError;
      // Up to a thousand terabytes: past that a megabyte count no longer fits the bound's bytes.
      if (!ParseCount(v, 1, 1LL << 30, o.maxMemoryMb)) {
        error = std::string("--max-memory needs a whole number of megabytes above 0, not '") + v + "'";
        return CommandLineError;
      }
    } else if (arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" does not reach this branch; it is taken as the game directory.
      error = std::string("unknown option ") + arg;
      return CommandLineError;
    } else {
      if (haveDir) {
        error = std::string("only one game directory may be given: ") + arg;
        return CommandLineError;
      }
      o.gameDir = arg;
      haveDir = true;
    }
  }
  if (o.fullScreen && o.windowed) {
    error = "--fullscreen and --window cannot be given together";
    return CommandLineError;
  }
  if (o.explore && lint) {
    error = "--explore and --lint cannot be given together";
    return CommandLineError;
  }
  // haveDir is set only by an argument of this call, so a gameDir already present in o does not
  // satisfy --explore.
  if (o.explore && !haveDir) {
    error = "--explore needs the game directory";
    return CommandLineError;
  }
  // The name has its own flag, so --explore-name with an empty value still counts as given, while
  // an empty report or graph path does not.
  if (!o.explore && (!o.reportFile.empty() || !o.graphFile.empty() || o.exploreNameGiven)) {
    error = "--report, --graph and --explore-name belong to --explore";
    return CommandLineError;
  }
  // A caller may set o.dev before this call, and then these options pass without --dev among the
  // arguments.
  if (!o.dev && (!o.warp.empty() || !o.traceFile.empty() || o.traceLimit)) {
    error = "--warp, --trace and --trace-limit belong to --dev (or VELMORA_DEV=1)";
    return CommandLineError;
  }
  if (o.traceLimit && o.traceFile.empty()) {
    error = "--trace-limit needs --trace FILE";
    return CommandLineError;
  }
  if (o.explore) return CommandLineExplore;
  return lint ? CommandLineLint : CommandLineRun;
}
