// Areas: relation parsing and testing, inequality systems and their measure,
// escape-time pictures, level zones, transformed areas, painting on several
// threads, palettes and the area records of window files.
#include "GCAire.h"
#include "GCIneq.h"
#include "GCListAires.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "PaletteFile.h"

#include <gtest/gtest.h>

using namespace relvista;
