// A store of named byte streams that thumbnails can be kept in and taken back from, and an
// in-memory one. Opening a stream is exclusive: a stream that is open cannot be opened again
// until it is closed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TImageStreamStorage {
public:
    virtual ~TImageStreamStorage() = default;
    // The whole content of the stream, or nothing when it is missing or already open.
    virtual std::optional<std::vector<uint8_t>> ReadStream(const std::string& name) = 0;
    // Removes the stream; nothing when there is none.
    virtual void DestroyElement(const std::string& name) = 0;
};

class TMemoryImageStreamStorage : public TImageStreamStorage {
public:
    std::optional<std::vector<uint8_t>> ReadStream(const std::string& name) override;
    void DestroyElement(const std::string& name) override;

    void WriteStream(const std::string& name, std::vector<uint8_t> bytes) { streams_[name] = std::move(bytes); }
    bool Contains(const std::string& name) const { return streams_.count(name) != 0; }
    // Holds the stream open (as another reader would), so that ReadStream refuses it.
    void Lock(const std::string& name) { locked_.insert(name); }

private:
    std::map<std::string, std::vector<uint8_t>> streams_;
    std::set<std::string> locked_;
};
