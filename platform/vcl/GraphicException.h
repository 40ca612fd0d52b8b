// Errors of the picture classes: data that is not a picture of the expected kind.
#pragma once

#include "platform/vcl/Exception.h"

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A JPEG stream the decoder or encoder refused.
class EJPEG : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};
