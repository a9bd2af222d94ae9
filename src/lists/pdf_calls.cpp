// The PDF libraries, loaded on first use.
#include "lists/pdf_calls.h"

#include "platform/shared_library.h"

namespace folix {

namespace {

// Holds the outcome of the single attempt to load cairo and fontconfig, shared by LoadPdfCalls and
// Pdf through one static object. LoadPdfCalls fills the table of function pointers or keeps the
// error text, and Pdf hands out the table, so loading must come first.
struct Loaded {
  bool tried = false;
  std::string error;  // empty when every call was found
  PdfCalls calls;
};

Loaded& TheLoaded() {
  static Loaded loaded;
  return loaded;
}

// Fills `calls` from the two libraries; the first failure's message.
std::string LoadCalls(PdfCalls* calls) {
  std::string error;
  void* cairo = OpenSharedLibrary("libcairo.so.2", &error);
  if (cairo == nullptr) return error;
  void* fontconfig = OpenSharedLibrary("libfontconfig.so.1", &error);
  if (fontconfig == nullptr) return error;
// Looks up the symbol by the member's own name and casts it to the type of the declared function.
// The return leaves LoadCalls at the first missing symbol, with later members still null.
#define FOLIX_PDF_CALL_FROM(library, name)                                            \
  calls->name = reinterpret_cast<decltype(&::name)>(SharedLibrarySymbol(library, #name, &error)); \
  if (calls->name == nullptr) return error;
#define FOLIX_CAIRO_CALL(name) FOLIX_PDF_CALL_FROM(cairo, name)
#define FOLIX_FONTCONFIG_CALL(name) FOLIX_PDF_CALL_FROM(fontconfig, name)
  FOLIX_CAIRO_CALLS(FOLIX_CAIRO_CALL)
  FOLIX_FONTCONFIG_CALLS(FOLIX_FONTCONFIG_CALL)
#undef FOLIX_FONTCONFIG_CALL
#undef FOLIX_CAIRO_CALL
#undef FOLIX_PDF_CALL_FROM
  return std::string();
}

}  // namespace

bool LoadPdfCalls(std::string* error) {
  Loaded& loaded = TheLoaded();
  if (!loaded.tried) {
    // Set before loading, so a failure is remembered and not tried again, and the package hint is
    // added once.
    loaded.tried = true;
    loaded.error = LoadCalls(&loaded.calls);
    if (!loaded.error.empty()) loaded.error += " (install the Debian packages libcairo2 and libfontconfig1)";
  }
  if (!loaded.error.empty() && error != nullptr) *error = loaded.error;
  return loaded.error.empty();
}

const PdfCalls& Pdf() { return TheLoaded().calls; }

}  // namespace folix
