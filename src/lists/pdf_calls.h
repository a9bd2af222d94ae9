// The calls of cairo and fontconfig that the PDF lists make, taken from the
// libraries when the first PDF list is made: a run that writes no PDF
// (most runs of folixdb, FOLIX until it prints to a PDF) never loads them
// and their dozen dependencies, which otherwise cost every start a few
// milliseconds.
//
// Each call is a member of the same name and type as the library's
// function: Pdf().cairo_create(surface).
#ifndef FOLIX_LISTS_PDF_CALLS_H_
#define FOLIX_LISTS_PDF_CALLS_H_

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace folix {

#define FOLIX_CAIRO_CALLS(X)                                                                    \
  X(cairo_create) X(cairo_destroy) X(cairo_debug_reset_static_data) X(cairo_font_face_destroy) \
  X(cairo_font_face_status) X(cairo_font_options_create) X(cairo_font_options_destroy)        \
  X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style)                 \
  X(cairo_ft_font_face_create_for_pattern) X(cairo_matrix_init_identity)                      \
  X(cairo_matrix_init_scale) X(cairo_move_to) X(cairo_pdf_surface_create_for_stream)          \
  X(cairo_pdf_surface_set_metadata) X(cairo_scaled_font_create) X(cairo_scaled_font_destroy)  \
  X(cairo_scaled_font_text_extents) X(cairo_set_font_face) X(cairo_set_font_options)          \
  X(cairo_set_font_size) X(cairo_set_source_rgb) X(cairo_show_page) X(cairo_show_text)        \
  X(cairo_status_to_string) X(cairo_surface_destroy) X(cairo_surface_finish)                  \
  X(cairo_surface_status)

#define FOLIX_FONTCONFIG_CALLS(X)                                                      \
  X(FcCharSetHasChar) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFini)         \
  X(FcFontMatch) X(FcInit) X(FcNameParse) X(FcPatternAddInteger) X(FcPatternDestroy) \
  X(FcPatternGetCharSet) X(FcPatternGetInteger)

struct PdfCalls {
#define FOLIX_PDF_CALL_MEMBER(name) decltype(&::name) name = nullptr;
  FOLIX_CAIRO_CALLS(FOLIX_PDF_CALL_MEMBER)
  FOLIX_FONTCONFIG_CALLS(FOLIX_PDF_CALL_MEMBER)
#undef FOLIX_PDF_CALL_MEMBER
};

// Loads libcairo.so.2 and libfontconfig.so.1 the first time it is called.
// True when every call is there; false with `*error` naming what is
// missing (and the Debian packages to install), then and on every later
// call.
bool LoadPdfCalls(std::string* error);

// The calls; only after LoadPdfCalls gave true.
const PdfCalls& Pdf();

}  // namespace folix

#endif  // FOLIX_LISTS_PDF_CALLS_H_
