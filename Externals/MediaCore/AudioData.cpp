/*
 * Keeps one block of bytes with its time stamp and duration. A caller allocates the buffer first,
 * then fetches the pointer and writes through it; the object does not look at the contents.
 */
#include "Externals/MediaCore/AudioData.h"

#include <new>

// Also answers for the general media interface; other identifiers give null.
void* CQELAudioData::QueryExtraInterface(REFIID riid)
{
    return riid == __uuidof(IQELMediaData) ? static_cast<IQELMediaData*>(this) : nullptr;
}

HRESULT CQELAudioData::get_TimeStamp(double* value)
{
    if (!value) return E_POINTER;
    *value = timeStamp_;
    return S_OK;
}
HRESULT CQELAudioData::set_TimeStamp(double value)
{
    timeStamp_ = value;
    return S_OK;
}
HRESULT CQELAudioData::get_Duration(double* value)
{
    if (!value) return E_POINTER;
    *value = duration_;
    return S_OK;
}
HRESULT CQELAudioData::set_Duration(double value)
{
    duration_ = value;
    return S_OK;
}

HRESULT CQELAudioData::AllocateBuffer(LONG size)
{
    if (size < 0) return E_INVALIDARG;
    try {
        // Replaces the former contents with zeros, so a pointer fetched before this call must not
        // be used afterwards.
        buffer_.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQELAudioData::get_DataSize(LONG* size)
{
    if (!size) return E_POINTER;
    *size = static_cast<LONG>(buffer_.size());
    return S_OK;
}

HRESULT CQELAudioData::get_Buffer(BYTE** data)
{
    // The pointer refers to the object's own storage, not a copy. An empty buffer gives null with
    // S_OK.
    if (!data) return E_POINTER;
    *data = buffer_.empty() ? nullptr : buffer_.data();
    return S_OK;
}
