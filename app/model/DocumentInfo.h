// TDocumentInfo: one source document, shared by reference count between the document list,
// the preparation threads and the print thread.
#pragma once

#include "app/model/FileInfo.h"

#include <atomic>
#include <cstdint>
#include <string>

// Elements of the document state set; element n is bit n of the 16-bit word.
enum TDocStateElement : int {
    dsReady = 1,
    dsPreparing = 2,
    dsParsed = 3,
    dsError = 4,
    dsPrepareError = 5,
    dsConvertFailed = 6,
    dsShown = 7,
    dsPrinting = 8,
    dsInJob = 9,
    dsOutputStarted = 10,
    dsQueued = 11,
    dsCancel = 14,
};

// A value of the state set.
class TDocState {
public:
    constexpr TDocState() = default;
    constexpr explicit TDocState(uint16_t bits) : bits_(bits) {}
    constexpr TDocState(std::initializer_list<TDocStateElement> elements) {
        for (auto e : elements) bits_ |= Bit(e);
    }
    static constexpr uint16_t Bit(int element) {
        return element >= 0 && element <= 15 ? static_cast<uint16_t>(1u << element) : 0;
    }
    constexpr bool Contains(int element) const { return (bits_ & Bit(element)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint16_t Bits() const { return bits_; }
    constexpr bool operator==(const TDocState&) const = default;

private:
    uint16_t bits_ = 0;
};

// The output the next task writes; filled only while the task is being built.
struct _tagVpdOutput {
    int32_t filetype = 0;
    std::string name;  // file name without folder or extension
    std::string path;  // the full output path
    std::u16string options;
};

// What the preview restores when it shows the document again.
struct __tagVpdPreview {
    int32_t zoom = -248;  // fit to width
    double positionHor = 0;
    double positionVer = 0;
    int32_t imageIndex = -1;
    bool scrollHorShown = false;
    bool scrollVerShown = false;
};

class TDocumentInfo : public TFileInfo<TFileAttributeData> {
public:
    TDocumentInfo() = default;
    ~TDocumentInfo() override;

    // Size, the three times in local time and the type name (kept when none is known).
    void Load(const TFileAttributeData& data) override;

    // A further holder takes the record.
    void AddRef();
    // A holder is done: the last one destroys the record. The record must not be used after.
    void Release();
    int32_t RefCount() const { return refCount_.load(); }

    void ResetOutput();
    // Removes dsError unless dsPrepareError or dsConvertFailed explains it.
    void ClearError();
    void SetFormat(int16_t code) { format_ = code; }
    int16_t Format() const { return format_; }

    // The state set; each change is one atomic read-modify-write, safe from any thread.
    TDocState State() const { return TDocState(state_.load()); }
    bool HasState(int element) const { return State().Contains(element); }
    void IncludeState(int element) { state_.fetch_or(TDocState::Bit(element)); }
    void ExcludeState(int element) { state_.fetch_and(static_cast<uint16_t>(~TDocState::Bit(element))); }
    void ExcludeStates(TDocState set) { state_.fetch_and(static_cast<uint16_t>(~set.Bits())); }
    // Replaces the whole set (closing and deleting leave {dsCancel}).
    void SetState(TDocState set) { state_.store(set.Bits()); }

    _tagVpdOutput Output;
    __tagVpdPreview Preview;
    // Parse or conversion progress in millionths, or the error code after a failure.
    std::atomic<int32_t> Progress{0};
    int32_t Id = 0;
    std::atomic<int32_t> ImageCount{0};
    // Why the document could not be opened; written by the preparation thread before it sets
    // dsPrepareError, read after that state is seen.
    std::string PrepareErrorText;
    // Why its last conversion failed, when the document itself was to blame (dsConvertFailed);
    // written and read on the interface thread.
    std::string ConvertErrorText;

private:
    int16_t format_ = 0;
    std::atomic<int32_t> refCount_{0};
    std::atomic<uint16_t> state_{0};
};
