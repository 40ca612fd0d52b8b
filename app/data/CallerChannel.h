// TCallerChannel: the way to an outside program that started this one and asked for progress
// messages. The caller names a number on the command line ("-twnd:<n>") and listens on the
// local socket "vellumport-caller-<n>" in the user's runtime folder; each message is written
// there as a record of 20 bytes, little-endian: message (4), wParam (8), lParam (8).
//
// The socket is used only when it belongs to the user running the program, and only when the
// caller asked for it; a caller that is not there gets nothing and costs nothing.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class QLocalSocket;

class TCallerChannel {
public:
    explicit TCallerChannel(uint32_t caller);
    ~TCallerChannel();
    TCallerChannel(const TCallerChannel&) = delete;
    TCallerChannel& operator=(const TCallerChannel&) = delete;

    // The socket path for a caller number.
    static std::string SocketPath(uint32_t caller);

    // Writes one message; false when the caller cannot be reached.
    bool Post(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    bool Connect();

    uint32_t caller_;
    std::unique_ptr<QLocalSocket> socket_;
    bool refused_ = false;
};
