// The list font through fontconfig and cairo's FreeType face.
#include "lists/pdf_font.h"

#include <cstdlib>

#include "lists/pdf_calls.h"

namespace folix {

namespace {

constexpr char kFamily[] = "DejaVu Sans Mono";

struct ListFont {
  FcPattern* match = nullptr;        // the font fontconfig chose
  FcCharSet* chars = nullptr;        // the characters it has (owned by match)
  cairo_font_face_t* face = nullptr;
  double advance = 0;
  std::string error;
};

// The advance of "0" at size 1 with metrics unhinted, as the PDF has them.
double MeasureAdvance(cairo_font_face_t* face) {
  cairo_matrix_t size, identity;
  Pdf().cairo_matrix_init_scale(&size, 1, 1);
  Pdf().cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = Pdf().cairo_font_options_create();
  Pdf().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  Pdf().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = Pdf().cairo_scaled_font_create(face, &size, &identity, options);
  cairo_text_extents_t extents;
  Pdf().cairo_scaled_font_text_extents(scaled, "0", &extents);
  Pdf().cairo_scaled_font_destroy(scaled);
  Pdf().cairo_font_options_destroy(options);
  return extents.x_advance;
}

// Finds the monospaced family; a font of another family, or one that is
// not monospaced, would move the columns and is refused.
ListFont FindFont() {
  ListFont font;
  if (!LoadPdfCalls(&font.error)) return font;
  if (!Pdf().FcInit()) {
    font.error = "fontconfig cannot start";
    return font;
  }
  FcPattern* wanted = Pdf().FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
  Pdf().FcPatternAddInteger(wanted, FC_SPACING, FC_MONO);
  Pdf().FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  Pdf().FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = Pdf().FcFontMatch(nullptr, wanted, &result);
  Pdf().FcPatternDestroy(wanted);
  int spacing = FC_PROPORTIONAL;
  if (match == nullptr || Pdf().FcPatternGetInteger(match, FC_SPACING, 0, &spacing) != FcResultMatch ||
      spacing != FC_MONO) {
    if (match != nullptr) Pdf().FcPatternDestroy(match);
    font.error = std::string("no monospaced font: install ") + kFamily + " (fonts-dejavu-core)";
    return font;
  }
  font.match = match;
  if (Pdf().FcPatternGetCharSet(match, FC_CHARSET, 0, &font.chars) != FcResultMatch) font.chars = nullptr;
  font.face = Pdf().cairo_ft_font_face_create_for_pattern(match);
  if (Pdf().cairo_font_face_status(font.face) != CAIRO_STATUS_SUCCESS) {
    font.error = std::string("the font ") + kFamily + " cannot be loaded";
    return font;
  }
  font.advance = MeasureAdvance(font.face);
  if (font.advance <= 0) font.error = std::string("the font ") + kFamily + " has no advance";
  return font;
}

ListFont* found_font = nullptr;

// Gives back what the font holds when the program ends, so that a leak
// checker sees the memory fontconfig keeps (as offsets it cannot follow)
// freed: the face, the pattern, cairo's caches and fontconfig's.
void ReleaseFont() {
  if (found_font == nullptr) return;
  if (!LoadPdfCalls(nullptr)) {
    delete found_font;
    found_font = nullptr;
    return;
  }
  if (found_font->face != nullptr) Pdf().cairo_font_face_destroy(found_font->face);
  if (found_font->match != nullptr) Pdf().FcPatternDestroy(found_font->match);
  delete found_font;
  found_font = nullptr;
  Pdf().cairo_debug_reset_static_data();
  Pdf().FcFini();
}

const ListFont& TheFont() {
  if (found_font == nullptr) {
    found_font = new ListFont(FindFont());
    std::atexit(ReleaseFont);
  }
  return *found_font;
}

}  // namespace

cairo_font_face_t* ListFontFace(std::string* error) {
  const ListFont& font = TheFont();
  if (!font.error.empty()) {
    if (error != nullptr) *error = font.error;
    return nullptr;
  }
  return font.face;
}

double ListFontAdvance() { return TheFont().error.empty() ? TheFont().advance : 0; }

bool ListFontHasChar(char32_t c) {
  const ListFont& font = TheFont();
  return font.chars != nullptr && Pdf().FcCharSetHasChar(font.chars, static_cast<FcChar32>(c));
}

}  // namespace folix
