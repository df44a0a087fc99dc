#include "ui/Application.h"

int main(int argc, char** argv) {
  InstallCoreServices();
  return RunApplication(argc, argv);
}
