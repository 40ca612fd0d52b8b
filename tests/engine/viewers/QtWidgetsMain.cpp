// One QApplication for the whole executable: the viewers are widgets.
#include "tests/engine/viewers/ViewerTestSupport.h"

namespace {
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new viewertest::QtWidgetsEnvironment);
}
