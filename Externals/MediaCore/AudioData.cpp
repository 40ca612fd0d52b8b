#include "Externals/MediaCore/AudioData.h"

#include <new>

void* CQELAudioData::QueryExtraInterface(REFIID riid)
{
    return riid == __uuidof(IQELMediaData) ? static_cast<IQELMediaData*>(this) : nullptr;
}

HRESULT CQELAudioData::get_TimeStamp(double* value)
{
    if (!value) return E_POINTER;
    *value = m_timeStamp;
    return S_OK;
}
HRESULT CQELAudioData::set_TimeStamp(double value)
{
    m_timeStamp = value;
    return S_OK;
}
HRESULT CQELAudioData::get_Duration(double* value)
{
    if (!value) return E_POINTER;
    *value = m_duration;
    return S_OK;
}
HRESULT CQELAudioData::set_Duration(double value)
{
    m_duration = value;
    return S_OK;
}

HRESULT CQELAudioData::AllocateBuffer(LONG size)
{
    if (size < 0) return E_INVALIDARG;
    try {
        m_buffer.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQELAudioData::get_DataSize(LONG* size)
{
    if (!size) return E_POINTER;
    *size = static_cast<LONG>(m_buffer.size());
    return S_OK;
}

HRESULT CQELAudioData::get_Buffer(BYTE** data)
{
    if (!data) return E_POINTER;
    *data = m_buffer.empty() ? nullptr : m_buffer.data();
    return S_OK;
}
