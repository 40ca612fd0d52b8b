#include "app/data/CallerChannel.h"

#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

TCallerChannel::TCallerChannel(uint32_t caller) : caller_(caller) {}

TCallerChannel::~TCallerChannel() = default;

std::string TCallerChannel::SocketPath(uint32_t caller)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? runtime : "/tmp/vellumport-" + std::to_string(getuid());
    if (folder.back() != '/') folder += '/';
    return folder + "vellumport-caller-" + std::to_string(caller);
}

bool TCallerChannel::Connect()
{
    if (socket_ && socket_->state() == QLocalSocket::ConnectedState) return true;
    if (refused_ || caller_ == 0) return false;

    // Only a socket of our own user: another user's program must not read our progress.
    const std::string path = SocketPath(caller_);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid()) {
        refused_ = true;
        return false;
    }
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(QString::fromStdString(path));
    if (!socket_->waitForConnected(1000)) {
        socket_.reset();
        return false;
    }
    // The peer on the other end must be of our user as well.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != getuid()) {
        socket_.reset();
        refused_ = true;
        return false;
    }
    return true;
}

bool TCallerChannel::Post(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Connect()) return false;
    std::array<char, 20> record{};
    qToLittleEndian<uint32_t>(msg, record.data());
    qToLittleEndian<uint64_t>(static_cast<uint64_t>(wParam), record.data() + 4);
    qToLittleEndian<uint64_t>(static_cast<uint64_t>(lParam), record.data() + 12);
    if (socket_->write(record.data(), record.size()) != static_cast<qint64>(record.size())) return false;
    socket_->flush();
    return true;
}
