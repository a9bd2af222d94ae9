// The utility screens still to be written: each returns at once.
#include "utility/utility_entries.h"

#include "screen/picklist.h"

namespace folix {

// Nothing to add yet: as if the user had left the file picker with Esc.
void AddDatabase() { PickEscaped = true; }

void DefaultsScreen() {}

void ColorMenu() {}

void UndeleteRecord() {}

}  // namespace folix
