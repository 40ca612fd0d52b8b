// The application object the dialog and frame tests run in (its title is the caption of
// messages without a kind).
#include "platform/vcl/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    application.SetTitle("QEL Vellumport");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
