// The application object the report program's tests run in.
#include "platform/vcl/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
