// Main.cpp - qelstation.exe: the station tool. Everything but the console is in the library.
#include <windows.h>

#include <cstdio>
#include <io.h>

#include "Commands.h"

int main(int argc, char** argv) {
  // No dialog may wait for a click: not for a missing DLL, a bad file or a crash. Child
  // processes inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  station::Console console(stdout, stderr, _isatty(_fileno(stderr)) != 0);
  return station::RunStation(argc, argv, console);
}
