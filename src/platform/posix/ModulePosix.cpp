/*
 * Finds a shared library, resolves one entry function in it and fetches the table that function
 * returns. The candidates are tried in order: the executable's folder, the module folder relative
 * to it, then the loader's own search. Failures along the way are gathered into one message,
 * printed only when no usable table results.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Module.h"

#ifndef VELMORA_MODULE_DIR_FROM_BIN
#define VELMORA_MODULE_DIR_FROM_BIN "../lib/velmora"
#endif

namespace {

// The folder of the running executable, with its trailing slash; empty when the system does not say.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, size_t(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

}  // namespace

void* FindModuleEntry(const char* fileName, const char* entry, std::string* why) {
  std::vector<std::string> candidates;
  const std::string folder = ExecutableFolder();
  if (!folder.empty()) {
    candidates.push_back(folder + fileName);
    // With the default folder, an executable in /opt/x/bin/ looks in /opt/x/bin/../lib/velmora/.
    candidates.push_back(folder + VELMORA_MODULE_DIR_FROM_BIN + "/" + fileName);
  }
  candidates.push_back(fileName);
  std::string errors;
  for (const std::string& candidate : candidates) {
    // Only a file that is there is opened by path; the bare name goes through the loader's search.
    if (candidate.find('/') != std::string::npos && ::access(candidate.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      errors += std::string(errors.empty() ? "" : "; ") + (error ? error : candidate);
      continue;
    }
    // The handle stays open on success, because closing it could unmap the function being
    // returned.
    if (void* function = ::dlsym(handle, entry)) return function;
    errors += std::string(errors.empty() ? "" : "; ") + candidate + " has no " + entry;
    ::dlclose(handle);
  }
  if (why) *why = errors.empty() ? std::string(fileName) + " not found next to the program" : errors;
  return nullptr;
}

const void* LoadModuleTable(const char* fileName, const char* entry, uint32_t version, const char* consequence) {
  std::string why;
  using Entry = const void* (*)();
  const Entry function = reinterpret_cast<Entry>(FindModuleEntry(fileName, entry, &why));
  const void* table = function ? function() : nullptr;
  uint32_t found = 0;
  // The table must begin with a 32-bit version; it is compared before the caller gets the table,
  // since a different version may mean another layout.
  if (table) std::memcpy(&found, table, sizeof found);
  if (table && found != version) {
    why = std::string(fileName) + " belongs to another build of the program";
    table = nullptr;
  }
  if (!table) std::fprintf(stderr, "velmora: %s: %s\n", consequence, why.c_str());
  return table;
}
