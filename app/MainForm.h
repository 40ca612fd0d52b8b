// TfrmMain: the main window of the program. Its constructor creates the conversion components
// (format checker, files cache, universal converter) and connects the converter's event sink;
// whether all of that succeeded decides whether start-up runs the message loop.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Form.h"

namespace AppCOMEvents {
class CDocConverterEvents;
}

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* owner);
    ~TfrmMain() override;

    IQELOfficeFormatChecker* FormatChecker() const { return m_FormatChecker.Get(); }
    IQELOfficeFilesCache* FilesCache() const { return m_FilesCache.Get(); }
    IQELOfficeUniversalConverter* Converter() const { return m_Converter.Get(); }
    // Absent when the converter could not be created.
    AppCOMEvents::CDocConverterEvents* ConverterEvents() const { return m_ConverterEvents.Get(); }

private:
    ComPtr<IQELOfficeFormatChecker> m_FormatChecker;
    ComPtr<IQELOfficeFilesCache> m_FilesCache;
    ComPtr<IQELOfficeUniversalConverter> m_Converter;
    ComPtr<AppCOMEvents::CDocConverterEvents> m_ConverterEvents;
};

extern TfrmMain* frmMain;
