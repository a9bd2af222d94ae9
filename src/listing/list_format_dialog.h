// The list format definition: the dialog in which the user lays out the
// "DefFmt" output format, and keeps it in a pair of list format files.
//
//   1. "List format file number (0-9)? ": a digit loads that pair of files,
//      Enter keeps the current format, Esc leaves.
//   2. "Define List Output Text": where today's date goes and in which
//      style (Space cycles the four styles), where Text1 to Text8 go and
//      what they say ("~" prints as a form feed).
//   3. "Define List Field Positions": row and column of the thirteen
//      fields; Up on the first goes back to the texts.
//   4. "(S)ave changes, (U)se for this session, (C)ancel or ESC to exit: ":
//      S writes the pair of files of a digit (asking before it replaces
//      one) and makes the format current, U only makes it current, C starts
//      again at step 2 with the current format.
//
// All editing works on a copy: Esc anywhere leaves with nothing changed.
// Positions are "row,col", each 0 to 99; a 0 takes the item out.
#ifndef FOLIX_LISTING_LIST_FORMAT_DIALOG_H_
#define FOLIX_LISTING_LIST_FORMAT_DIALOG_H_

namespace folix {

// Runs the dialog; called from the list parameter screen when "DefFmt" is
// chosen with Enter. A save that fails (the files cannot be created or
// written) shows "*** Error *** List format file <d> could not be saved!"
// and asks the final question again; the current format then stays as it
// was.
void DefineListFormats();

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_FORMAT_DIALOG_H_
