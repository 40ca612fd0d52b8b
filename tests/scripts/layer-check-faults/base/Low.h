#include "top/c/C.h"
#include <vector>
#include "missing/Gone.h"
