// A shared library opened while the program runs (dlopen), for what only a
// rarely used feature needs: every start of the program then does without
// loading it and the libraries it pulls in.
#ifndef FOLIX_PLATFORM_SHARED_LIBRARY_H_
#define FOLIX_PLATFORM_SHARED_LIBRARY_H_

#include <string>

namespace folix {

// Opens the library `soname` ("libcairo.so.2") once for the rest of the
// run; null with `*error` (the loader's reason) when it cannot be loaded.
// The handle is never closed.
void* OpenSharedLibrary(const char* soname, std::string* error);

// The address of `symbol` in the library `handle`, or null.
void* SharedLibrarySymbol(void* handle, const char* symbol);

}  // namespace folix

#endif  // FOLIX_PLATFORM_SHARED_LIBRARY_H_
