#include "top/b/B.h"
#include "base/Low.h"
