// What the option-frame tests share: one QApplication for the executable, with a home folder
// of its own (documents and pictures folders exist there), and texts as UTF-8.
#pragma once

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace framestest {

inline std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }
inline std::string Blanks(int n) { return std::string(n, ' '); }

// The scratch folder run-test gives each executable (TMPDIR), with a trailing '/'.
inline std::string Scratch()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string();
    return dir.back() == '/' ? dir : dir + '/';
}

class WidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string home = Scratch() + "home";
        std::filesystem::create_directories(home + "/Documents");
        std::filesystem::create_directories(home + "/Pictures");
        setenv("HOME", home.c_str(), 1);
        static int argc = 1;
        static char name[] = "app-frames-tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
        std::filesystem::remove_all(Scratch() + "home");
    }

private:
    QApplication* app_ = nullptr;
};

}  // namespace framestest
