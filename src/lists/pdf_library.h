// cairo and fontconfig, which draw PDF lists, loaded when the first PDF is
// made rather than at every start of FOLIX and folixdb (they pull in a
// score of libraries: X11, FreeType, pixman, ...). The headers give the
// types; the calls go through the functions found here.
#ifndef FOLIX_LISTS_PDF_LIBRARY_H_
#define FOLIX_LISTS_PDF_LIBRARY_H_

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace folix {

// Every cairo and fontconfig function the PDF lists call, as X(name).
#define FOLIX_PDF_FUNCTIONS(X)                                                              \
  X(cairo_create) X(cairo_debug_reset_static_data) X(cairo_destroy)                         \
  X(cairo_font_face_destroy) X(cairo_font_face_status) X(cairo_font_options_create)          \
  X(cairo_font_options_destroy) X(cairo_font_options_set_hint_metrics)                      \
  X(cairo_font_options_set_hint_style) X(cairo_ft_font_face_create_for_pattern)             \
  X(cairo_matrix_init_identity) X(cairo_matrix_init_scale) X(cairo_move_to)                 \
  X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata)                  \
  X(cairo_scaled_font_create) X(cairo_scaled_font_destroy) X(cairo_scaled_font_text_extents) \
  X(cairo_set_font_face) X(cairo_set_font_options) X(cairo_set_font_size)                   \
  X(cairo_set_source_rgb) X(cairo_show_page) X(cairo_show_text) X(cairo_status_to_string)   \
  X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_status)                  \
  X(FcCharSetHasChar) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFini)                \
  X(FcFontMatch) X(FcInit) X(FcNameParse) X(FcPatternAddInteger) X(FcPatternDestroy)        \
  X(FcPatternGetCharSet) X(FcPatternGetInteger)

// The functions, each under its own name.
struct PdfLibrary {
#define FOLIX_PDF_MEMBER(name) decltype(&::name) name = nullptr;
  FOLIX_PDF_FUNCTIONS(FOLIX_PDF_MEMBER)
#undef FOLIX_PDF_MEMBER
};

// The functions, loaded on the first call; null with `*error` saying what
// is missing when a library or a function cannot be found (each later call
// says the same).
const PdfLibrary* LoadPdfLibrary(std::string* error);

// The functions LoadPdfLibrary found; only after it succeeded.
inline const PdfLibrary& Pdf() { return *LoadPdfLibrary(nullptr); }

}  // namespace folix

#endif  // FOLIX_LISTS_PDF_LIBRARY_H_
