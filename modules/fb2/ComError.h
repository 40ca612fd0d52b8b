// The error raised inside the converter when an XML call or a file step fails; only the
// import frame catches it and turns it into its result.
#pragma once

#include "platform/com/ComTypes.h"

#include <stdexcept>
#include <string>

namespace FB2Converter {

class ComError : public std::runtime_error {
public:
    ComError(HRESULT hr, const std::string& what) : std::runtime_error(what), hr_(hr) {}
    HRESULT Error() const { return hr_; }

private:
    HRESULT hr_;
};

}  // namespace FB2Converter
