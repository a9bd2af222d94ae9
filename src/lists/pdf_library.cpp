// cairo and fontconfig loaded when needed (see pdf_library.h).
#include "lists/pdf_library.h"

#include "platform/shared_library.h"

namespace folix {
namespace {

// The sonames of the Debian packages libcairo2 and libfontconfig1.
constexpr const char* kLibraries[] = {"libcairo.so.2", "libfontconfig.so.1"};

struct Loaded {
  PdfLibrary functions;
  std::string error;  // "" when every function was found
};

Loaded Load() {
  Loaded loaded;
  void* handles[2] = {};
  for (int i = 0; i < 2; ++i) {
    handles[i] = OpenSharedLibrary(kLibraries[i], &loaded.error);
    if (handles[i] == nullptr) return loaded;
  }
  // Each function from the library that has it: cairo's names start so.
  auto find = [&](const char* name) -> void* {
    void* address = SharedLibrarySymbol(handles[name[0] == 'c' ? 0 : 1], name);
    if (address == nullptr && loaded.error.empty()) loaded.error = std::string(name) + " is missing";
    return address;
  };
#define FOLIX_PDF_FIND(name) \
  loaded.functions.name = reinterpret_cast<decltype(loaded.functions.name)>(find(#name));
  FOLIX_PDF_FUNCTIONS(FOLIX_PDF_FIND)
#undef FOLIX_PDF_FIND
  return loaded;
}

}  // namespace

const PdfLibrary* LoadPdfLibrary(std::string* error) {
  static const Loaded loaded = Load();
  if (loaded.error.empty()) return &loaded.functions;
  if (error != nullptr) *error = "PDF needs cairo and fontconfig: " + loaded.error;
  return nullptr;
}

}  // namespace folix
