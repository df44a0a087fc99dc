/*
 * Readies what the program needs before its event loop and then runs that loop to its end. The
 * hooks and settings are installed first, on their own call, since they need no QApplication. The
 * run then builds the application object, defaults, scheduler and ticker, and keeps the delegate
 * in an inner scope, so that it is destroyed while all of these still exist.
 */
#include "ui/Application.h"

#include <clocale>
#include <memory>

#include <QApplication>
#include <QStringList>

#include "core/Scheduler.h"
#include "document/ApplicationSettingsProvider.h"
#include "document/SVGImportHook.h"
#include "document/canvas/TestMenuHooks.h"
#include "tools/create/FreehandCurve.h"
#include "ui/ClipboardFunctions.h"
#include "vectors/SVGGraphics.h"
#include "core/UserDefaults.h"
#include "ui/ActionBridge.h"
#include "ui/AppDelegate.h"
#include "ui/FileUserDefaults.h"
#include "ui/MeasurementEditHelper.h"
#include "ui/QtScheduler.h"
#include "ui/WindowUpdateTicker.h"

#ifndef FYX_VERSION
#define FYX_VERSION "0"
#endif

void InstallCoreServices() {
  using namespace KyvSoftware::RorodIdev;
  EnableMireloSettingsProvider();
  // The SVG reader stands above the document library; inserting files reaches it here.
  g_loadSVGGraphics = [](const wchar_t* path, CurveType curveType) { return LoadSVGGraphics(path, curveType); };
  RegisterClipboardFunctions(ClipboardTargetPlatform);
  // The test menu lives with the document; the freehand tool above it.
  g_fnToggleCreateFreehandTestMode = [] { return ToggleCreateFreehandTestMode(); };
}

void ResetNumericLocale() {
  // The QApplication constructor can take over the user's locale, so this runs after it. With "C",
  // printf and strtod keep the point: 1.5 is not written as "1,5".
  std::setlocale(LC_NUMERIC, "C");
  InstallUserDecimalPointFromLocale();
}

int RunApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  ResetNumericLocale();
  QApplication::setApplicationName(QStringLiteral("CORVIAN+ FYX"));
  QApplication::setApplicationVersion(QStringLiteral(FYX_VERSION));

  Runtime::SetStandardUserDefaults(std::make_unique<FileUserDefaults>(FileUserDefaults::DefaultPath()));
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  WindowUpdateTicker ticker;

  int status = 0;
  {
    AppDelegate delegate;
    // The chain is built afresh at each call, so it follows the current document: its targets come
    // first, the delegate's last.
    SetApplicationChain([&delegate] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = delegate.currentDocument()) chain = document->ResponderTargets();
      chain.push_back(delegate.actionTarget());
      return chain;
    });

    // The first argument is the program itself.
    const QStringList files = application.arguments().mid(1);
    if (!files.isEmpty()) delegate.documentController().OpenDocuments(files);
    // Files that all failed would leave no window and nothing to quit from.
    if (delegate.documentController().Documents().empty()) delegate.documentController().NewDocument();
    delegate.applicationDidFinishLaunching();

    status = QApplication::exec();
    // The chain's function holds a reference to the delegate, so it must go before the scope ends.
    SetApplicationChain({});
  }
  Runtime::SetMainScheduler(nullptr);
  return status;
}
