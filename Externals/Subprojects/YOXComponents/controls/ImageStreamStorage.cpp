/*
 * Hands each reader its own copy of the stored bytes, so changing the result leaves the stream as
 * it was.
 */
#include "Externals/Subprojects/YOXComponents/controls/ImageStreamStorage.h"

std::optional<std::vector<uint8_t>> TMemoryImageStreamStorage::ReadStream(const std::string& name)
{
    const auto it = streams_.find(name);
    if (it == streams_.end() || locked_.count(name)) return std::nullopt;
    return it->second;
}

void TMemoryImageStreamStorage::DestroyElement(const std::string& name)
{
    streams_.erase(name);
}
