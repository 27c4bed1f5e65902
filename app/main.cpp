// The program `vorn`.
#include "app/startup.h"

int main(int argc, char** argv) { return RunVorn(argc, argv); }
