#include "platform/web_engine.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace ylcs {

namespace {

// The library of the engine's 4.1 interface (its JavaScriptCore is among its dependencies).
constexpr const char* kEngineLibrary = "libwebkit2gtk-4.1.so.0";

[[noreturn]] void Unavailable(const char* what) {
  std::fprintf(stderr, "ylcskelvo: the web engine cannot be used: %s\n", what);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

WebEngine Load() {
  // Global, so the engine's own libraries resolve against the same copy; never unloaded.
  void* library = dlopen(kEngineLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) Unavailable(dlerror());
  WebEngine engine;
#define YLCS_WEB_ENGINE_LOAD(name)                                              \
  engine.name = reinterpret_cast<decltype(engine.name)>(dlsym(library, #name)); \
  if (engine.name == nullptr) Unavailable("no " #name);
  YLCS_WEB_ENGINE_FUNCTIONS(YLCS_WEB_ENGINE_LOAD)
#undef YLCS_WEB_ENGINE_LOAD
  return engine;
}

}  // namespace

const WebEngine& Engine() {
  static const WebEngine engine = Load();
  return engine;
}

}  // namespace ylcs
