#include "base/Low.h"
