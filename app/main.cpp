#include <windows.h>

#include "app/SetupApp.h"

// The entry point hands the run to the application object.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*commandLine*/,
                    int /*showCommand*/)
{
    CSetupApp app;
    return app.Run(hInstance);
}
