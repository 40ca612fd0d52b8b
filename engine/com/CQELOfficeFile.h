// The office file component: one document, opened on any thread and parsed in the background.
// Parse events go to the sinks of _IQELOfficeFileEvents on the thread that called StartParse,
// when that thread processes its Qt events: per page OnProgressParsePage(page number),
// OnCompleteParsePage and OnProgressParseFile(pages ready, millionths, cancel), then
// OnCompleteParseFile; or OnError(E_DOCUMENT_FAILED).
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "engine/plumbing/EngineInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <memory>
#include <mutex>

namespace engine {

class OfficeDocument;
class ThreadEventQueue;

class CQELOfficeFile : public vpcom::ComObject<CQELOfficeFile, vpcom::DispatchImpl<CQELOfficeFile, IQELOfficeFile>,
                                               IConnectionPointContainer, IEngineDocument> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeFile; }
    static const vpcom::DispatchTable<IQELOfficeFile>& DispatchEntries();

    CQELOfficeFile();
    ~CQELOfficeFile() override;

    // IQELOfficeFile
    HRESULT set_TempDirectory(BSTR folder) override;
    HRESULT get_TempDirectory(BSTR* folder) override;
    HRESULT OpenFile(BSTR path, LONG flags) override;
    HRESULT set_Password(BSTR password) override;
    HRESULT get_Permissions(LONG* flags) override;
    HRESULT set_Width(LONG width) override;
    HRESULT set_Height(LONG height) override;
    HRESULT set_ResizeMode(LONG mode) override;
    HRESULT StartParse() override;
    HRESULT StopParse() override;
    HRESULT GetPageCount(LONG* count) override;
    HRESULT get_IsParseFileComplete(VARIANT_BOOL* complete) override;
    HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        return points_.FindConnectionPoint(riid, point);
    }

    // IEngineDocument
    std::shared_ptr<OfficeDocument> Document() override { return document_; }

    // Where parse events go: the connection point while the object lives.
    struct EventChannel {
        std::mutex lock;
        vpcom::ConnectionPoint* point = nullptr;
    };

private:
    std::shared_ptr<OfficeDocument> document_;
    vpcom::ConnectionPoints points_;
    std::shared_ptr<EventChannel> channel_;
    std::shared_ptr<ThreadEventQueue> queue_;
    std::mutex lock_;
    LONG width_ = 0, height_ = 0, resizeMode_ = 0;  // thumbnail hints, kept for the viewers
};

}  // namespace engine
