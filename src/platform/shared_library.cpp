// Shared libraries through the dynamic loader.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace folix {

void* OpenSharedLibrary(const char* soname, std::string* error) {
  // RTLD_NODELETE: the library's code stays mapped whatever closes it, so
  // that the addresses handed out stay good until the program ends.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr && error != nullptr) {
    const char* why = dlerror();
    *error = std::string(soname) + " cannot be loaded" + (why != nullptr ? std::string(": ") + why : "");
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* symbol, std::string* error) {
  dlerror();
  void* address = dlsym(library, symbol);
  if (address == nullptr && error != nullptr) *error = std::string("no ") + symbol + " in a loaded library";
  return address;
}

}  // namespace folix
