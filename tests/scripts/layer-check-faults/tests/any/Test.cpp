#include "top/a/A.h"
