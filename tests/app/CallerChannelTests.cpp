// Progress messages to an outside caller: only when asked for, only to a socket of the user's.
#include "app/data/AppDataModule.h"
#include "app/data/CallerChannel.h"

#include "DataModuleTestSupport.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
struct Record {
    uint32_t msg;
    uint64_t wParam, lParam;
};

// A runtime folder with a short path, as socket paths are short (the scratch folders of the
// tests are too deep).
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        char pattern[] = "/tmp/vpcaller-XXXXXX";
        path_ = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~RuntimeFolder()
    {
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(path_);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The caller's end: listens where the caller number points.
class Caller {
public:
    explicit Caller(uint32_t number) { server_.listen(QString::fromStdString(TCallerChannel::SocketPath(number))); }
    bool Listening() const { return server_.isListening(); }
    // The next record, waiting at most a few seconds for it.
    std::optional<Record> Next()
    {
        if (!peer_) {
            if (!server_.waitForNewConnection(5000)) return std::nullopt;
            peer_ = server_.nextPendingConnection();
        }
        while (peer_->bytesAvailable() < 20)
            if (!peer_->waitForReadyRead(5000)) return std::nullopt;
        char data[20];
        peer_->read(data, sizeof data);
        return Record{qFromLittleEndian<uint32_t>(data), qFromLittleEndian<uint64_t>(data + 4),
                      qFromLittleEndian<uint64_t>(data + 12)};
    }

private:
    RuntimeFolder folder_;
    QLocalServer server_;
    QLocalSocket* peer_ = nullptr;
};
}  // namespace

TEST(CallerChannel, MessagesGoOnlyToTheCallerThatAskedForThem)
{
    Caller caller(4242);
    ASSERT_TRUE(caller.Listening());
    datamoduletest::RecordingMainWindow window;
    TAppDataModule module(nullptr, std::vector<std::string>{});
    module.SetMainWindow(&window);

    module.PostToCaller(1138, 1, 2);  // nobody asked: nothing is sent
    module.SetCallerWindow(4242);
    module.PostToCaller(1138, 7, 500000);
    module.PostRecordToCaller({1139, 8, 9, 0});

    const auto first = caller.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->msg, 1138u);
    EXPECT_EQ(first->wParam, 7u);
    EXPECT_EQ(first->lParam, 500000u);
    const auto second = caller.Next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->msg, 1139u);
}

TEST(CallerChannel, CommandLineNamesTheCallerAndAPlainFileIsNoCaller)
{
    {
        RuntimeFolder folder;
        std::ofstream(folder.Path() + "/vellumport-caller-77") << "not a socket";
        TCallerChannel channel(77);
        EXPECT_FALSE(channel.Post(1138, 0, 0));
        EXPECT_FALSE(TCallerChannel(78).Post(1138, 0, 0));  // nobody listens
    }

    TAppDataModule module(nullptr, std::vector<std::string>{"-twnd:0000000077"});
    EXPECT_EQ(module.CallerWindow(), 77u);
}
