#include "ui/window/Application.h"

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>

#include "core/CommandLine.h"
#include "core/Scheduler.h"
#include "core/UserDefaults.h"
#include "document/ApplicationSettingsProvider.h"
#include "document/SVGImportHook.h"
#include "ui/canvas/CanvasCursors.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/recovery/DocumentRecovery.h"
#include "ui/services/ClipboardFunctions.h"
#include "ui/services/FileUserDefaults.h"
#include "ui/services/QtScheduler.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/ControlWheelGuard.h"
#include "ui/window/Document.h"
#include "ui/window/FloatingWindowMenuKeys.h"
#include "ui/window/ProgramVersion.h"
#include "ui/window/ToolbarImages.h"
#include "ui/window/Transform.h"
#include "vectors/SVGGraphics.h"

void InstallCoreServices() {
  using namespace KyvSoftware::RorodIdev;
  EnableMireloSettingsProvider();
  // The SVG reader stands above the document library; inserting files reaches it here.
  g_loadSVGGraphics = [](const wchar_t* path, CurveType curveType) { return LoadSVGGraphics(path, curveType); };
  RegisterClipboardFunctions(ClipboardTargetPlatform);
}

void ResetNumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
  InstallUserDecimalPointFromLocale();
}

const char* VersionText() { return "CORVIAN+ FYX " FYX_VERSION; }

int RunApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  ResetNumericLocale();
  QApplication::setApplicationName(QStringLiteral("CORVIAN+ FYX"));
  QApplication::setApplicationVersion(QStringLiteral(FYX_VERSION));
  RegisterCursorImages();

  // What Qt left of the arguments after taking its own options.
  std::vector<std::string> arguments;
  for (const QString& argument : application.arguments().mid(1)) {
    arguments.push_back(argument.toLocal8Bit().toStdString());
  }
  const Runtime::CommandLine command = Runtime::ParseCommandLine(arguments);
  if (command.request == Runtime::CommandLine::Request::UnknownOption) {
    std::fprintf(stderr, "fyx: unknown option \u2018%s\u2019\nTry \u2018fyx --help\u2019 for more information.\n",
                 command.unknownOption.c_str());
    return 2;
  }

  Runtime::SetStandardUserDefaults(std::make_unique<FileUserDefaults>(FileUserDefaults::DefaultPath()));
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  WindowUpdateTicker ticker;
  ControlWheelGuard wheelGuard;

  // Before the first delegate, which tints the snap images once.
  RegisterToolbarImages();
  int status = 0;
  {
    // Made before the delegate, so that it outlives the documents of its controller.
    std::unique_ptr<DocumentRecovery> recovery;
    if (auto store = std::make_unique<RecoveryStore>(RecoveryStore::DefaultRoot()); store->IsOpen()) {
      recovery = std::make_unique<DocumentRecovery>(std::move(store));
    }
    AppDelegate delegate;
    if (recovery) delegate.documentController().SetRecovery(recovery.get());
    FloatingWindowMenuKeys floatingKeys(delegate.documentController());
    SetApplicationChain([&delegate] { return delegate.responderChain(); });

    QStringList files;
    for (const std::string& file : command.files) files << QString::fromLocal8Bit(file.c_str());
    // Before the event loop: a question without a window that closes in it would end the run.
    delegate.documentController().OpenAtStart(files);
    delegate.applicationDidFinishLaunching();

    status = QApplication::exec();
    // It observes the controller and schedules on the scheduler, which go next.
    Transform::ReleaseShared();
    Document::releaseSharedBrowser();
    SetApplicationChain({});
  }
  Runtime::SetMainScheduler(nullptr);
  return status;
}
