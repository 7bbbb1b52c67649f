#include "SubMain.h"
#include "frmBrowserLoader.h"

int main(int argc, char** argv)
{
    // The browser window opens from its module beside the program; only the program offers it.
    frmBrowserLoader::RegisterScreen();
    return SubMain::Main(argc, argv);
}
