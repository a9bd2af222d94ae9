// Shared libraries opened while the program runs, for the parts that only
// some runs use (the PDF lists): a library linked to the program is loaded
// and relocated at every start, one opened here only by the run that needs
// it.
//
// A library is looked for by its file name (the soname, "libcairo.so.2") as
// the dynamic loader looks for one linked in, and stays loaded until the
// program ends.
#ifndef FOLIX_PLATFORM_SHARED_LIBRARY_H_
#define FOLIX_PLATFORM_SHARED_LIBRARY_H_

#include <string>

namespace folix {

// The library `soname`, loaded now (or earlier); nullptr with `*error`
// saying why when it cannot be loaded.
void* OpenSharedLibrary(const char* soname, std::string* error);

// The address of `symbol` in `library`; nullptr with `*error` when the
// library has no such symbol.
void* SharedLibrarySymbol(void* library, const char* symbol, std::string* error);

}  // namespace folix

#endif  // FOLIX_PLATFORM_SHARED_LIBRARY_H_
