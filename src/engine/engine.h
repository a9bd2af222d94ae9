// The indexed file engine: data files, index files, the page buffer, search,
// insertion and removal, error reporting.
#ifndef FOLIX_ENGINE_ENGINE_H_
#define FOLIX_ENGINE_ENGINE_H_

#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_build.h"
#include "engine/index_check.h"
#include "engine/index_file.h"
#include "engine/index_search.h"
#include "engine/index_update.h"

#endif  // FOLIX_ENGINE_ENGINE_H_
