// Deleting the client on display from the scan screen.
#ifndef FOLIX_RECORDS_DELETE_RECORD_H_
#define FOLIX_RECORDS_DELETE_RECORD_H_

namespace folix {

// Asks "Confirm delete (Y/N)? " (default N). On Y removes the three keys of
// record CurrentRecNo and puts the record on the data file's chain of free
// records, keeping its client data readable for listing and undeleting, and
// counts the change. Then the record that followed it in the order of
// SortField (or the first one) becomes current with "Record deleted!";
// deleting the last record in use shows "Database is empty!". Any other
// answer changes nothing.
void DeleteRecord();

}  // namespace folix

#endif  // FOLIX_RECORDS_DELETE_RECORD_H_
