#include "AppShell.h"
#include "KMain.h"

int main(int argc, char **argv) { return KMain::run(argc, argv, AppShell::make()); }
