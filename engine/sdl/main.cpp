#include "KMain.h"
#include "KStandInShell.h"

int main(int argc, char **argv) { return KMain::run(argc, argv, KStandInShell::make()); }
