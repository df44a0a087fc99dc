#include "document/ApplicationSettingsProvider.h"
#include "document/SVGImportHook.h"
#include "ui/Application.h"
#include "ui/ClipboardFunctions.h"
#include "vectors/SVGGraphics.h"

int main(int argc, char** argv) {
  using namespace KyvSoftware::RorodIdev;
  EnableMireloSettingsProvider();
  // Inserting SVG files reaches the SVG reader, which stands above the document library,
  // through this hook.
  g_loadSVGGraphics = [](const wchar_t* path, CurveType curveType) { return LoadSVGGraphics(path, curveType); };
  RegisterClipboardFunctions(ClipboardTargetPlatform);
  return RunApplication(argc, argv);
}
