// A block of audio data in memory (a format header followed by samples), with its times.
#pragma once

#include "Externals/ActiveXCtrls/IQELMediaCore.h"
#include "platform/com/ComObject.h"

#include <vector>

class CQELAudioData : public vpcom::ComObject<CQELAudioData, IQELAudioData> {
public:
    static const CLSID& ClassId() { return CLSID_CQELAudioData(); }

    HRESULT get_TimeStamp(double* value) override;
    HRESULT set_TimeStamp(double value) override;
    HRESULT get_Duration(double* value) override;
    HRESULT set_Duration(double value) override;
    HRESULT AllocateBuffer(LONG size) override;
    HRESULT get_DataSize(LONG* size) override;
    HRESULT get_Buffer(BYTE** data) override;

protected:
    void* QueryExtraInterface(REFIID riid) override;

private:
    double timeStamp_ = 0;
    double duration_ = 0;
    std::vector<BYTE> buffer_;
};
