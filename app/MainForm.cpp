#include "app/MainForm.h"

#include "app/WinMain.h"
#include "app/com/DocConverterEvents.h"
#include "platform/com/Runtime.h"

TfrmMain* frmMain = nullptr;

namespace {
// Creates a conversion component by class identifier as the components expect it: for all
// contexts, asking for IUnknown, then running it, then asking for its interface. Any failing
// step leaves `object` empty; the answer is the first failure or S_OK.
template <typename Interface>
HRESULT CreateComponent(REFCLSID clsid, ComPtr<Interface>& object)
{
    object.Reset();
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, __uuidof(IUnknown), unknown.AsVoidOut());
    if (hr != S_OK) return hr;
    if (!unknown) return E_POINTER;
    hr = OleRun(unknown.Get());
    if (hr != S_OK) return hr;
    hr = unknown.As(object);
    if (hr == S_OK && !object) return E_NOINTERFACE;
    return hr;
}
}  // namespace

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
