// The font of PDF lists: DejaVu Sans Mono, a monospaced font, found through
// fontconfig, so that every character has the same advance and the columns
// of a list stay where the text list puts them. Embedded by cairo with its
// Unicode map, the text of the PDF can be searched and copied.
#ifndef FOLIX_LISTS_PDF_FONT_H_
#define FOLIX_LISTS_PDF_FONT_H_

#include <cairo.h>

#include <string>

namespace folix {

// The font face (owned here, alive until the program ends), or nullptr with
// `*error` saying what is missing when fontconfig finds no monospaced font.
cairo_font_face_t* ListFontFace(std::string* error);

// The advance of one character at a font size of 1 point (0 when there is
// no font).
double ListFontAdvance();

// True when the font draws `c` itself (not a substitute box).
bool ListFontHasChar(char32_t c);

}  // namespace folix

#endif  // FOLIX_LISTS_PDF_FONT_H_
