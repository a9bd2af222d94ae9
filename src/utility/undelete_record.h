// "Undelete a previously deleted record", entry 7 of the utility menu.
//
// A deleted client keeps its data in the data file, on the chain of freed
// records. The user first may list the deleted records with their record
// numbers, then types a record number, looks the client over in the entry
// form and stores it again with F1 through the one insert path, which
// gives it back its three keys.
//
// A deleted client comes back in its own record, under the number the form
// shows, whichever order the clients were deleted in: its record is taken
// off the chain of freed records wherever it stands there, and the chain
// stays whole, so every other deleted client stays restorable. A client
// whose RefNo is in use is refused ("DRN"), so nobody is restored twice; a
// record in use can be stored again, as a new client, only after its RefNo
// is changed in the form.
#ifndef FOLIX_UTILITY_UNDELETE_RECORD_H_
#define FOLIX_UTILITY_UNDELETE_RECORD_H_

namespace folix {

// Runs the screen: the list of deleted records (ended by Esc, or by a
// message such as "NRR" when there are none, which also ends the screen),
// then the record-number prompt ("IRN" for 0 or past the end of the file)
// and the entry form, again and again until Esc at the prompt. The list
// settings and the current record are the same afterwards.
void UndeleteRecord();

}  // namespace folix

#endif  // FOLIX_UTILITY_UNDELETE_RECORD_H_
