// The one LibreOffice process that the external tests of an executable share: starting one
// costs seconds.
#pragma once

#include "engine/office/OfficeProcessPool.h"

namespace fixtures {

inline engine::OfficeProcessPool& TestOfficePool()
{
    static engine::OfficeProcessPool pool(1, engine::OfficeProcessPool::DefaultSettings());
    return pool;
}

}  // namespace fixtures
