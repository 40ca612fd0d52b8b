// The program: the application object lives around WinMain and frees every module after it.
#include "app/WinMain.h"
#include "platform/vcl/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    return WinMain();
}
