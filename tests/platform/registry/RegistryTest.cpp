// The registry stand-in: typed values, keys, names without case, the hive file and its
// safety under concurrent writers and damage.
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveTree.h"
#include "platform/registry/Registry.h"

#include "tests/platform/win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the code under test tells through Qt's logging, one "category: message" line each.
std::mutex g_logLock;
std::string g_log;
// Installed as Qt's message handler, which may be called from whichever thread logs, so the append
// is guarded. A message without a category gets an empty prefix before the colon.
void KeepLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    std::lock_guard guard(g_logLock);
    g_log += std::string(context.category ? context.category : "") + ": " + message.toStdString() + "\n";
}
// Hands over the collected text and leaves the log empty in one locked step, so a second call
// returns just what was logged in between. Calling it for its effect alone discards leftovers.
std::string TakeLog()
{
    std::lock_guard guard(g_logLock);
    return std::exchange(g_log, {});
}

// Each test works below its own key of HKEY_CURRENT_USER.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name makes the key its own, so tests don't see each other's values.
        // The delete clears what an aborted run may have left; its result is ignored because a
        // missing key is the normal case.
        base_ = std::string("Software\\Test\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
    }
    void TearDown() override
    {
        // Read-only has to be lifted before the delete, which is refused while it is on. A failed
        // ASSERT leaves a test early, so the reset can't be left to the test body.
        win::SetHiveReadOnly(HKEY_CURRENT_USER, false);
        RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
    }

    // Opens or creates the key below the test's own one; an empty sub means that key itself. The
    // check is an EXPECT because ASSERT can't be used in a function that returns a value, so after
    // a failure the handle may be null. The caller closes it.
    HKEY Create(const std::string& sub = "", REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        const std::string path = sub.empty() ? base_ : base_ + "\\" + sub;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Returns the result code unchecked, since many tests expect the open to be refused.
    LONG Open(const std::string& sub, REGSAM access, HKEY* key)
    {
        const std::string path = sub.empty() ? base_ : base_ + "\\" + sub;
        return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, key);
    }
    static std::string HiveFile()
    {
        return win::HivePath(HKEY_CURRENT_USER) + "/" + win::HiveFileName(HKEY_CURRENT_USER);
    }

    std::string base_;
};

// The size counts the terminating zero, so "one" is stored as four bytes and reads back with the
// zero at its end.
LONG SetString(HKEY key, const char* name, const std::string& value)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}
// The value is passed as its bytes in memory. On a little-endian machine 5 becomes 5, 0, 0, 0,
// which is the form the tests compare with.
LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
// Asks twice: first with no buffer to learn the size, then for the data itself. An empty vector
// can mean a failure or a value of no bytes, so a caller who must tell them apart passes result.
std::vector<BYTE> Query(HKEY key, const char* name, DWORD* type = nullptr, LONG* result = nullptr)
{
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    std::vector<BYTE> data(size);
    if (r == ERROR_SUCCESS) r = RegQueryValueExA(key, name, nullptr, type, data.data(), &size);
    if (result) *result = r;
    return r == ERROR_SUCCESS ? data : std::vector<BYTE>{};
}

}  // namespace

TEST_F(RegistryTest, TypedValuesReadBackAsWritten)
{
    const uint64_t q = 0x0123456789ABCDEFull;
    const DWORD d = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        DWORD type;
        // Passed with exactly this many bytes, terminated or not. "Text" goes in as two bytes and
        // is expected back as three, while "Terminated" already ends in a zero and must not gain a
        // second one.
        std::vector<BYTE> written;
        std::vector<BYTE> read;  // REG_SZ gains its terminating zero
    } cases[] = {
        {"Text", REG_SZ, {'a', 'b'}, {'a', 'b', 0}},
        {"Terminated", REG_SZ, {'x', 0}, {'x', 0}},
        {"Empty", REG_SZ, {}, {0}},
        {"Unicode", REG_SZ, {0xC3, 0xA9, ' ', '%', '\n', '@'}, {0xC3, 0xA9, ' ', '%', '\n', '@', 0}},
        {"Path", REG_EXPAND_SZ, {'$', 'H'}, {'$', 'H', 0}},
        {"List", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}, {'a', 0, 'b', 0, 0}},
        {"Count", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Big", REG_QWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&q), reinterpret_cast<const BYTE*>(&q) + 8),
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(&q), reinterpret_cast<const BYTE*>(&q) + 8)},
        {"Blob", REG_BINARY, {0, 1, 0xFE, 0x0A}, {0, 1, 0xFE, 0x0A}},
        {"NoBytes", REG_BINARY, {}, {}},
        {"Odd dword", REG_DWORD, {1, 2}, {1, 2}},
        {"", REG_SZ, {'d', 'e', 'f'}, {'d', 'e', 'f', 0}},  // the default value
        {"@", REG_SZ, {'a', 't'}, {'a', 't', 0}},
    };
    (void)d;
    HKEY key = Create();
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.written.data(), static_cast<DWORD>(c.written.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);
    // Read through a fresh parse of the file, not the writer's memory.
    std::ifstream in(HiveFile());
    std::stringstream text;
    text << in.rdbuf();
    win::hive::Key root;
    std::string why;
    // A file that doesn't parse ends the test here with the parser's reason, before the
    // comparisons below could fail less clearly.
    ASSERT_TRUE(win::hive::Parse(text.str(), root, &why)) << why;

    ASSERT_EQ(Open("", KEY_READ, &key), ERROR_SUCCESS);
    // Reading starts after all the values are written, so one that overwrote another would show.
    // The empty name and "@" are the pair to watch: both are in the table and must stay two
    // separate values.
    for (const Case& c : cases) {
        DWORD type = 0;
        LONG r = 0;
        EXPECT_EQ(Query(key, c.name, &type, &r), c.read) << c.name;
        EXPECT_EQ(r, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // A buffer too small reports the size needed.
    BYTE small[2];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    // "Text" is 'a', 'b' and the added zero, so three bytes are needed where two were offered.
    EXPECT_EQ(size, 3u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreReportedAndNothingIsCreatedByReading)
{
    HKEY key = nullptr;
    EXPECT_EQ(Open("Absent\\Deeper", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The handle was set to null beforehand, and a failed open must leave it so.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(Open("Absent", KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    key = Create();
    LONG r = 0;
    Query(key, "none", nullptr, &r);
    EXPECT_EQ(r, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "none"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(key, "none"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The handle is used on purpose after its close. Handles must therefore be looked up and
    // checked rather than followed as pointers, both here and in the query below.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CreatingAPathMakesEveryParentAndTellsWhetherItWasNew)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::string deep = base_ + "\\A\\B\\C";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetDword(key, "n", 5), ERROR_SUCCESS);
    RegCloseKey(key);
    // The same path in lower case and with a trailing backslash must reach the existing key. An
    // empty last name or a second spelling taken as new would change the disposition to "created".
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base_ + "\\a\\b\\c\\").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(Query(key, "N"), (std::vector<BYTE>{5, 0, 0, 0}));
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create("MixedCase");
    ASSERT_EQ(SetString(key, "ValueName", "one"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "VALUENAME", "two"), ERROR_SUCCESS);  // the same value
    RegCloseKey(key);

    ASSERT_EQ(Open("mixedcase", KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // Both spellings went to one value. The checks below show which part of each write lasts: the
    // name from the first, the data from the second.
    EXPECT_EQ(values, 1u);
    char name[32];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "ValueName");
    EXPECT_EQ(Query(key, "valuename"), (std::vector<BYTE>{'t', 'w', 'o', 0}));
    RegCloseKey(key);

    HKEY parent = Create();
    // The size goes in as the buffer's capacity and comes out as the name's length without its
    // zero: 32 in, 9 out for "MixedCase". It must be set again before each call, as the previous
    // one has changed it.
    nameSize = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "MixedCase");
    EXPECT_EQ(nameSize, 9u);
    // Four characters can't hold the nine of "MixedCase" and a zero, so the call must report this
    // rather than cut the name.
    nameSize = 4;
    EXPECT_EQ(RegEnumKeyExA(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    nameSize = sizeof name;
    // The test's key has a single subkey, at index 0, so index 1 is the first past the end.
    EXPECT_EQ(RegEnumKeyExA(parent, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, DeletingKeysAndTrees)
{
    HKEY leaf = Create("Tree\\Branch\\Leaf");
    SetString(leaf, "v", "x");
    HKEY parent = Create();
    // A key with subkeys is refused by RegDeleteKey and taken whole by RegDeleteTree.
    EXPECT_EQ(RegDeleteKeyA(parent, "Tree"), ERROR_ACCESS_DENIED);
    // A path of several names removes just its last key, found here in another case. "Tree" and
    // "Branch" stay, which is why the tree delete further down still finds something to take.
    EXPECT_EQ(RegDeleteKeyA(parent, "tree\\branch\\leaf"), ERROR_SUCCESS);
    // The open handle of a deleted key reports it.
    EXPECT_EQ(SetString(leaf, "v", "y"), ERROR_KEY_DELETED);
    // A handle outlives its key: it still has to be closed after the key is deleted.
    RegCloseKey(leaf);
    EXPECT_EQ(RegDeleteTreeA(parent, "Tree"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(Open("Tree", KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeA(parent, "Tree"), ERROR_FILE_NOT_FOUND);

    // Without a subkey, RegDeleteTree empties the key but keeps it.
    HKEY child = Create("Keep\\Sub");
    RegCloseKey(child);
    HKEY keep = Create("Keep");
    SetDword(keep, "n", 1);
    ASSERT_EQ(RegDeleteTreeA(keep, nullptr), ERROR_SUCCESS);
    // Starting from 9 shows that the zeros checked below were written by the call and weren't
    // there before.
    DWORD subKeys = 9, values = 9;
    ASSERT_EQ(RegQueryInfoKeyA(keep, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    RegCloseKey(keep);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, AccessMaskAndReadOnlyRootRefuseChanges)
{
    HKEY key = Create();
    SetDword(key, "n", 1);
    RegCloseKey(key);
    ASSERT_EQ(Open("", KEY_READ, &key), ERROR_SUCCESS);
    // The rights asked for at opening are held by the handle and checked at each use, so a
    // KEY_READ handle can't write although the key itself may be changed.
    EXPECT_EQ(SetDword(key, "n", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(key, "n"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // The reverse case: the right to set values doesn't include the right to read them.
    ASSERT_EQ(Open("", KEY_SET_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "n", nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    // A root without write rights: reading works, every change and write-open is refused.
    win::SetHiveReadOnly(HKEY_CURRENT_USER, true);
    EXPECT_EQ(Open("", KEY_READ, &key), ERROR_SUCCESS);
    // Still 1, so the refused write of 2 above left no trace.
    EXPECT_EQ(Query(key, "n"), (std::vector<BYTE>{1, 0, 0, 0}));
    RegCloseKey(key);
    EXPECT_EQ(Open("", KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base_ + "\\New").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()), ERROR_ACCESS_DENIED);
    // Creating for reading opens what exists and creates nothing.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // "New" doesn't exist, as its creation was refused above. Asking for read access alone doesn't
    // help here, because the key would first have to be made.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base_ + "\\New").c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED);
    win::SetHiveReadOnly(HKEY_CURRENT_USER, false);
    ASSERT_EQ(Open("", KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "n"), (std::vector<BYTE>{1, 0, 0, 0}));
    RegCloseKey(key);
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesAndThreadsLoseNothing)
{
    HKEY key = Create();
    RegCloseKey(key);
    // Four processes of three threads with 20 values each make 240 values, the number expected at
    // the end.
    constexpr int kProcesses = 4, kThreads = 3, kValues = 20;
    // Writes one writer's share under names no other writer uses, and goes on after a failed
    // write. It reports by its result instead of an EXPECT, because it runs in a forked child
    // whose test failures the parent wouldn't see.
    auto writeSome = [this](int writer) {
        HKEY k = nullptr;
        if (Open("", KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return false;
        bool ok = true;
        for (int i = 0; i < kValues; ++i) {
            const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
            // Writer numbers are 1000 apart and i stays below 20, so each value tells who wrote
            // it: writer 11's last one is 11019.
            ok &= SetDword(k, name.c_str(), static_cast<DWORD>(writer * 1000 + i)) == ERROR_SUCCESS;
        }
        RegCloseKey(k);
        return ok;
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Threads inside each process as well.
            bool ok = true;
            std::vector<std::thread> threads;
            // Chars rather than bools: vector<bool> packs its elements into shared bytes, and
            // threads setting neighbouring elements would then race.
            std::vector<char> results(kThreads, 0);
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] { results[t] = writeSome(p * kThreads + t); });
            for (auto& th : threads) th.join();
            for (char r : results) ok &= r != 0;
            // Leaves without running the test program's exit handlers or the remaining tests in
            // the child. The exit code is the child's whole report to the parent.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All the children must have ended before the values are counted, or writes still under way
    // would look like lost ones.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(Open("", KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    // A writer that saved the hive from an outdated copy would drop another's values, and the
    // count would fall below 240.
    EXPECT_EQ(values, static_cast<DWORD>(kProcesses * kThreads * kValues));
    for (int w = 0; w < kProcesses * kThreads; ++w) {
        const std::string name = "w" + std::to_string(w) + "_" + std::to_string(kValues - 1);
        DWORD v = 0, size = sizeof v;
        ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                  ERROR_SUCCESS)
            << name;
        EXPECT_EQ(v, static_cast<DWORD>(w * 1000 + kValues - 1));
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedHiveIsReportedKeptAsideAndReadAsDefaults)
{
    HKEY key = Create();
    ASSERT_EQ(SetString(key, "Language", "English"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Count", 3), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string file = HiveFile();
    std::string good;
    {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        good = s.str();
    }
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() / 2),                 // cut inside a line
        good.substr(0, good.rfind("end ")),              // cut at a line boundary
        "garbage\x01\x02 not a hive at all\n",           // not ours
        std::string("VellumportHive 1\nvalue x dword 12z\nend 1\n"),  // bad number
        "",                                              // empty
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content.substr(0, 40));
        // Copies kept aside in earlier rounds are removed first, so that the count of one below
        // belongs to this round's damage.
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) fs::remove(entry.path());
        // The unnamed stream is closed at the end of the statement, so the whole content is in the
        // file before the registry reads it.
        std::ofstream(file, std::ios::trunc) << content;

        TakeLog();
        const QtMessageHandler previous = qInstallMessageHandler(KeepLog);
        HKEY k = nullptr;
        // The key was in the hive before the damage, so its absence shows that nothing is salvaged
        // from the readable part of a cut file.
        EXPECT_EQ(Open("", KEY_READ, &k), ERROR_FILE_NOT_FOUND);  // defaults: the key is not there
        HKEY again = nullptr;
        EXPECT_EQ(Open("", KEY_READ, &again), ERROR_FILE_NOT_FOUND);
        // Qt's previous handler goes back before the checks, so an ASSERT that leaves the test
        // can't leave KeepLog installed.
        qInstallMessageHandler(previous);
        const std::string err = TakeLog();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the log begins with the message.
        EXPECT_EQ(err.rfind("vellumport.registry: the registry file " + file + " is damaged (", 0), 0u) << err;
        // The first "damaged" and the last "damaged (" must be at the same place. A second report
        // would move the last one further on.
        EXPECT_EQ(err.find("damaged"), err.rfind("damaged (")) << "reported once: " << err;
        // And once to the program, which tells its user.
        const std::vector<std::string> reports = win::TakeDamagedHiveReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(".damaged-"), std::string::npos) << reports[0];
        // Taking the reports empties the list, so the program would tell its user once.
        EXPECT_TRUE(win::TakeDamagedHiveReports().empty());

        // The damaged file is kept aside, byte for byte.
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
            if (entry.path().filename().string().find(".damaged-") == std::string::npos) continue;
            ++kept;
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            EXPECT_EQ(s.str(), content);
        }
        EXPECT_EQ(kept, 1);
        // The program goes on: a new value lands in a fresh hive.
        k = Create();
        EXPECT_EQ(SetDword(k, "After", 1), ERROR_SUCCESS);
        RegCloseKey(k);
    }
}

TEST(HivePath, EnvironmentChoosesTheFolders)
{
    // Copied into a string at once, because the pointer getenv returns may not survive the setenv
    // that follows.
    const std::string saved = std::getenv("VELLUMPORT_HIVES") ? std::getenv("VELLUMPORT_HIVES") : "";
    setenv("VELLUMPORT_HIVES", "/somewhere/hives", 1);
    EXPECT_EQ(win::HivePath(HKEY_CURRENT_USER), "/somewhere/hives");
    EXPECT_EQ(win::HivePath(HKEY_LOCAL_MACHINE), "/somewhere/hives");
    unsetenv("VELLUMPORT_HIVES");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(win::HivePath(HKEY_CURRENT_USER), "/cfg/Vellumport");
    {
        // Without a home in the environment, the one the user database names: never /tmp, which
        // other users share.
        unsetenv("XDG_CONFIG_HOME");
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        unsetenv("HOME");
        const passwd* user = getpwuid(geteuid());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(win::HivePath(HKEY_CURRENT_USER), std::string(user->pw_dir) + "/.config/Vellumport");
        if (!home.empty()) setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", "/cfg", 1);
    }
    char exe[4096] = {};
    // readlink writes no terminating zero. The zeroed buffer and the one byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // The expected path keeps its ".." unresolved, so the comparison is with the text as it is put
    // together, not with a normalized path.
    EXPECT_EQ(win::HivePath(HKEY_CLASSES_ROOT), fs::path(exe).parent_path().string() + "/../hives");
    // One folder can serve both roots, as shown above, so their files must differ in name or they
    // would share a hive.
    EXPECT_NE(win::HiveFileName(HKEY_CURRENT_USER), win::HiveFileName(HKEY_LOCAL_MACHINE));
    setenv("VELLUMPORT_HIVES", saved.c_str(), 1);
}

TEST(HiveText, NamesAndTextSurviveTheRoundTrip)
{
    win::hive::Key root;
    win::hive::Key& key = root.Obtain("Key with spaces").Obtain("%percent@");
    // Line breaks and the characters "%" and "@" may mean something in a text format. They are put
    // in key names, value names and data alike, to show that each comes back as plain content.
    key.SetValue("@", REG_SZ, {'a', '\r', '\n', '%', 0});
    key.SetValue("", REG_SZ, {0});
    key.SetValue("name with space", REG_NONE, {1, 2});
    const std::string text = win::hive::Serialize(root);
    win::hive::Key back;
    std::string why;
    ASSERT_TRUE(win::hive::Parse(text, back, &why)) << why << "\n" << text;
    // Serializing what was parsed must give the same text, which also covers details the lookups
    // below don't ask about.
    EXPECT_EQ(win::hive::Serialize(back), text);
    win::hive::Key* k = back.Find("KEY WITH SPACES");
    ASSERT_NE(k, nullptr);
    k = k->Find("%PERCENT@");
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->FindValue("@"), nullptr);
    EXPECT_EQ(k->FindValue("@")->data, (std::vector<BYTE>{'a', '\r', '\n', '%', 0}));
    EXPECT_EQ(k->FindValue("NAME WITH SPACE")->type, REG_NONE);
    EXPECT_EQ(k->values.size(), 3u);
}

TEST_F(RegistryTest, AHiveThatCannotBeReadIsNeverOverwritten)
{
    // Root reads any file, so a folder in the hive file's place stands for an unreadable one.
    const std::string file = HiveFile();
    // Any existing hive is moved away for the length of the test and moved back at the end.
    const std::string aside = file + ".kept";
    fs::create_directories(fs::path(file).parent_path());
    if (fs::exists(file)) fs::rename(file, aside);
    fs::create_directory(file);
    HKEY key = nullptr;
    // For a reader an unreadable hive looks like a missing key, but the create below must be
    // refused: saving on top of an apparently empty hive would lose what the file holds.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(file));
    // The folder has to go before the rename, since a file can't take a directory's place. The
    // remove works only while the folder is empty.
    fs::remove(file);
    if (fs::exists(aside)) fs::rename(aside, file);
}

TEST(HiveText, ABackslashInAKeyNameIsKept)
{
    win::hive::Key root;
    // Obtain takes one name, not a path, so "a\b" is a single key. If the text form didn't mark
    // the backslash, parsing would split it into "a" and "b".
    root.Obtain("Parent").Obtain("\\").Obtain("a\\b").SetValue("v", REG_DWORD, {1, 0, 0, 0});
    const std::string text = win::hive::Serialize(root);
    win::hive::Key back;
    std::string why;
    ASSERT_TRUE(win::hive::Parse(text, back, &why)) << why << "\n" << text;
    const win::hive::Key* parent = back.Find("Parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(parent->Find("\\"), nullptr) << text;
    ASSERT_NE(parent->Find("\\")->Find("a\\b"), nullptr) << text;
    EXPECT_EQ(win::hive::Serialize(back), text);
}

TEST(HiveText, KeysNestAtMostTheDepthLimit)
{
    // Builds a hive with one key line of depth names: depth 3 gives k\k\k. The loop starts at 1
    // because the first name is already there.
    const auto deepHive = [](size_t depth) {
        std::string path = "k";
        for (size_t i = 1; i < depth; ++i) path += "\\k";
        return "VellumportHive 1\nkey " + path + "\nend 1\n";
    };
    win::hive::Key root;
    std::string why;
    EXPECT_TRUE(win::hive::Parse(deepHive(win::hive::kMaxKeyDepth), root, &why)) << why;
    // A path of n one-letter names has 2n - 1 characters, so the paths of 1 to 512 names add up to
    // 512 * 512. The output must be larger than that.
    EXPECT_GT(win::hive::Serialize(root).size(), 512u * 512u);
    // One level past the limit tests the boundary. The far deeper one must also come back as an
    // ordinary parse error, whatever the depth of the text.
    for (size_t depth : {win::hive::kMaxKeyDepth + 1, size_t(200000)}) {
        EXPECT_FALSE(win::hive::Parse(deepHive(depth), root, &why)) << depth;
        EXPECT_NE(why.find("deeper"), std::string::npos) << why;
    }
}

TEST_F(RegistryTest, KeysDeeperThanTheLimitAreRefused)
{
    std::string path = base_;
    // base_ already has three names, so the path ends up three levels past the limit.
    for (size_t i = 0; i < win::hive::kMaxKeyDepth; ++i) path += "\\k";
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_INVALID_PARAMETER);
    HKEY base = Create();
    EXPECT_EQ(SetDword(base, "Still", 1), ERROR_SUCCESS);  // the hive is still written
    RegCloseKey(base);
}

TEST(HiveFileTemporaries, ThoseOfDeadWritersGoAtTheNextLoadOrSave)
{
    const std::string folder = Scratch("stale-temporaries");
    const auto make = [&](const std::string& name) { std::ofstream(folder + "/" + name) << "half a hive"; };
    const auto exists = [&](const std::string& name) { return fs::exists(folder + "/" + name); };
    // Near misses that must survive: another hive's temporary, a suffix longer than six
    // characters, and a name without the leading dot.
    const std::vector<std::string> others = {".other.hive.Ab12Cd", ".test.hive.too-long", "test.hive.damaged-x"};
    for (const std::string& name : others) make(name);
    make(".test.hive.Xy34Zw");
    std::ofstream(folder + "/test.hive.lock");  // the dead writer had made the lock file

    // A writer at work keeps its temporary.
    {
        const int fd = open((folder + "/test.hive.lock").c_str(), O_RDWR | O_CLOEXEC);
        // flock belongs to the open file, not the process, so this lock also holds against a
        // HiveFile that opens the lock file itself. The read below must not wait for it, as it is
        // released only afterwards.
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        win::hive::HiveFile busy("test.hive", false);
        busy.Read(folder, [](const win::hive::Key&) { return ERROR_SUCCESS; });
        EXPECT_TRUE(exists(".test.hive.Xy34Zw"));
        // Closing the descriptor gives up the lock, so the next reader finds no writer at work and
        // may clear the temporary.
        close(fd);
    }
    win::hive::HiveFile reader("test.hive", false);
    reader.Read(folder, [](const win::hive::Key&) { return ERROR_SUCCESS; });
    EXPECT_FALSE(exists(".test.hive.Xy34Zw"));

    make(".test.hive.Qq99Rr");
    win::hive::HiveFile writer("test.hive", false);
    ASSERT_EQ(writer.Write(folder, [](win::hive::Key& root, bool&) {
        root.Obtain("k");
        return ERROR_SUCCESS;
    }), ERROR_SUCCESS);
    EXPECT_FALSE(exists(".test.hive.Qq99Rr"));
    for (const std::string& name : others) EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists("test.hive"));
    fs::remove_all(folder);
}

// The machine's hives are read by every user of a system-wide install; the user's own stays
// private. Modes hold for the hive and its lock file, made fresh and rewritten.
TEST(HiveFileModes, MachineHivesAreReadableByEveryUserAndTheUsersHiveIsPrivate)
{
    const std::string folder = Scratch("hive-modes");
    // The umask is set to a known value so that the modes don't depend on the shell the tests run
    // from. It holds for the whole process and is put back at the end.
    const mode_t old = umask(022);
    const auto modeOf = [&](const std::string& name) {
        struct stat info {};
        // The mask drops the file type and keeps the permission bits. A missing file gives 0,
        // which matches none of the expected modes.
        return stat((folder + "/" + name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    const auto write = [&](win::hive::HiveFile& hive) {
        return hive.Write(folder, [](win::hive::Key& root, bool&) {
            root.Obtain("k");
            return ERROR_SUCCESS;
        });
    };
    win::hive::HiveFile machine("machine-test.hive", true), user("user-test.hive", false);
    // The first round creates the files and the second rewrites them, as a save that replaces a
    // file could change its mode.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(write(machine), ERROR_SUCCESS);
        ASSERT_EQ(write(user), ERROR_SUCCESS);
        EXPECT_EQ(modeOf("machine-test.hive"), 0644u) << "round " << round;
        EXPECT_EQ(modeOf("machine-test.hive.lock"), 0644u);
        EXPECT_EQ(modeOf("user-test.hive"), 0600u) << "round " << round;
        EXPECT_EQ(modeOf("user-test.hive.lock"), 0600u);
    }
    // An installer's strict umask does not shut other users out, and a lock file an older
    // version left private is opened up at the next save.
    umask(077);
    // Without the old hive the next save has to make it anew under umask 077, which by itself
    // would cut 0644 down to 0600.
    fs::remove(folder + "/machine-test.hive");
    chmod((folder + "/machine-test.hive.lock").c_str(), 0600);
    ASSERT_EQ(write(machine), ERROR_SUCCESS);
    EXPECT_EQ(modeOf("machine-test.hive"), 0644u);
    EXPECT_EQ(modeOf("machine-test.hive.lock"), 0644u);

    // The registry writes its machine hives so.
    umask(022);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Test\\Modes");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test\\Modes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    struct stat info {};
    ASSERT_EQ(stat((win::HivePath(HKEY_LOCAL_MACHINE) + "/machine.hive").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Test\\Modes");
    umask(old);
    fs::remove_all(folder);
}
