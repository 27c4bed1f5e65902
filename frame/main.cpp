// The program `vorn`.
#include "frame/startup.h"

int main(int argc, char** argv) { return RunVorn(argc, argv); }
