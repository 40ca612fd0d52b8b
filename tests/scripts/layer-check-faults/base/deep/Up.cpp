// Climbs to a higher layer through a relative path, and to its own layer.
#include "../../top/c/C.h"
#include "../Low.h"
