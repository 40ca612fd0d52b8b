#include "app/MainForm.h"

#include "app/WinMain.h"
#include "app/com/CreateComponent.h"
#include "app/com/DocConverterEvents.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner)
{
    SetName("frmMain");
    SetCaption("QEL Vellumport");
    frmMain = this;

    // All three are tried, so that each missing component is the same start failure.
    const HRESULT checker = CreateComponent(CLSID_CQELOfficeFormatChecker, m_FormatChecker);
    const HRESULT cache = CreateComponent(CLSID_CQELOfficeFilesCache, m_FilesCache);
    const HRESULT converter = CreateComponent(CLSID_CQELOfficeUniversalConverter, m_Converter);
    ConversionObjectsReady = checker == S_OK && cache == S_OK && converter == S_OK;

    if (m_Converter) {
        m_ConverterEvents = ComPtr<AppCOMEvents::CDocConverterEvents>(new AppCOMEvents::CDocConverterEvents(this));
        if (!m_ConverterEvents->Advise(m_Converter.Get())) ConversionObjectsReady = false;
    }
}

TfrmMain::~TfrmMain()
{
    if (m_ConverterEvents) {
        m_ConverterEvents->Unadvise();
        m_ConverterEvents->ClearCallbacks();
        m_ConverterEvents.Reset();
    }
    m_Converter.Reset();
    m_FilesCache.Reset();
    m_FormatChecker.Reset();
    if (frmMain == this) frmMain = nullptr;
}
