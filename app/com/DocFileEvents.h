// CDocFileEvents: the sink of one office file's parse events. Callbacks run at once, on the
// thread that receives the event (the preparation thread, which pumps for them).
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "app/com/EventCallback.h"
#include "app/com/EventsBase.h"

namespace AppCOMEvents {

class CDocFileEvents final : public CSourceEvents<_IQELOfficeFileEvents, IQELOfficeFile> {
public:
    explicit CDocFileEvents(TEventSender sender = nullptr) : sender_(sender) {}

    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    void ClearCallbacks();

    CEventCallback<void(TEventSender, LONG code)> OnError;
    // (value, progress in millionths, cancel): a cancel the callback sets is written back
    // when the event passed it by reference.
    CEventCallback<void(TEventSender, LONG value, LONG progress, SHORT* cancel)> OnProgressParseFile;
    CEventCallback<void(TEventSender, LONG value)> OnProgressParsePage;
    CEventCallback<void(TEventSender)> OnCompleteParseFile;
    CEventCallback<void(TEventSender)> OnCompleteParsePage;

private:
    ~CDocFileEvents() override = default;
    TEventSender sender_;
};

}  // namespace AppCOMEvents
