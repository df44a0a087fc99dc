/*
 * Passes the arguments after the program name to RunThumbnailer, prints any failure's reason and
 * returns its status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Thumbnailer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const int status = KyvSoftware::Thumbnailer::RunThumbnailer(arguments, error);
  if (status != 0) std::fprintf(stderr, "fyx-thumbnailer: %s\n", error.c_str());
  return status;
}
