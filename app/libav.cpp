/*
 * Loads the encoding libraries at run time and fills a table of function pointers from them.
 * Callers need a true result from LoadLibav before they call through Av(), since a failed load
 * leaves entries null.
 */
#include "app/libav.h"

#include <dlfcn.h>

#include <mutex>

namespace app {

namespace {

#define ZORVA_STRING(x) #x
// A major version of 60 for avcodec gives "libavcodec.so.60".
#define ZORVA_SONAME(lib, major) "lib" lib ".so." ZORVA_STRING(major)

Libav table;
bool loaded = false;
std::string failure;

void Load() {
  // libavutil first: the other two need it.
  for (const char* name : {ZORVA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                           ZORVA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                           ZORVA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)}) {
    // RTLD_GLOBAL lets the RTLD_DEFAULT lookups below find these symbols.
    if (!dlopen(name, RTLD_NOW | RTLD_GLOBAL)) {
      const char* error = dlerror();
      failure = std::string("cannot load ") + name + (error ? std::string(": ") + error : "");
      return;
    }
  }
#define ZORVA_LIBAV_LOOKUP(name)                                                   \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(RTLD_DEFAULT, #name)); \
  if (!table.name) {                                                               \
    failure = "the encoding libraries have no " #name;                             \
    return;                                                                        \
  }
  ZORVA_LIBAV_FUNCTIONS(ZORVA_LIBAV_LOOKUP)
#undef ZORVA_LIBAV_LOOKUP
  loaded = true;
}

}  // namespace

bool LoadLibav(std::string* why) {
  static std::once_flag once;
  // Load runs once; later calls report the same outcome, with the stored message if it failed.
  std::call_once(once, Load);
  if (!loaded && why) *why = failure;
  return loaded;
}

const Libav& Av() {
  return table;
}

}  // namespace app
