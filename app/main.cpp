#include "SubMain.h"
#include "frmBrowser.h"

int main(int argc, char** argv)
{
    // The browser window lives only in the program (its web engine stays out of the tests).
    frmBrowser::RegisterScreen();
    return SubMain::Main(argc, argv);
}
