// Shared libraries opened at run time (see shared_library.h).
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace folix {

void* OpenSharedLibrary(const char* soname, std::string* error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : std::string(soname) + " cannot be loaded";
  }
  return handle;
}

void* SharedLibrarySymbol(void* handle, const char* symbol) { return dlsym(handle, symbol); }

}  // namespace folix
