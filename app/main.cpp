#include "SubMain.h"

int main(int argc, char** argv) { return SubMain::Main(argc, argv); }
