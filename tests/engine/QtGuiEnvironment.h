// A QGuiApplication for the whole test executable (fonts and painting need one).
#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace fixtures {

class QtGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "engine-tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QGuiApplication* app_ = nullptr;
};

}  // namespace fixtures
