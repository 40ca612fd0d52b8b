// Creation of the two viewer controls, for the module's class objects and for programs that
// link the controls directly. The calling thread must be the one of the QApplication: the
// controls are widgets and are called on that thread only.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"

namespace engine::viewers {

// E_UNEXPECTED when no QApplication runs or it runs on another thread.
HRESULT CreateDocumentViewer(IQELDocumentViewer** viewer);
HRESULT CreateThumbnailsViewer(IQELThumbnailsViewer** viewer);

}  // namespace engine::viewers
