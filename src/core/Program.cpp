#include "core/Program.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "framework/Dialogs.h"
#include "framework/DisplayLoss.h"
#include "framework/HandlerGuard.h"
#include "framework/Window.h"
#include "menus/MenuBar1.h"

namespace {
// Never destroyed by the exit handlers (Qt ends the run with exit() when the display goes away,
// and the application object holds Qt objects); finalize releases it while Qt is up.
std::unique_ptr<App>& theApp = *new std::unique_ptr<App>();

// Without these pictures the program would run with nothing on screen: it says which one is
// missing and where, and does not start.
bool RequiredPicturesPresent() {
    const auto missing = BundlePictures::FirstMissingRequiredPicture();
    if (!missing) return true;
    std::fprintf(stderr, "orvalentique: cannot read the picture %s in the bundle folder %s; reinstall the program\n",
                 qPrintable(missing->fileName), qPrintable(missing->resourcesFolder));
    // Platforms that show nothing (offscreen) would leave the message waiting for ever.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        MsgBox(QStringLiteral("Orvalentique cannot start: the picture %1 is missing or damaged.\n\n"
                              "It belongs in the folder\n%2\n\nPlease reinstall Orvalentique.")
                   .arg(missing->fileName, missing->resourcesFolder));
    }
    return false;
}
}  // namespace

namespace Program {
void initialize() {
    ReportDisplayLossInOwnWords();
    GlobalModule::Reset();
}

int Main() {
    int exitCode = 0;
    CatchAndReport("start-up", [&] {
        if (!RequiredPicturesPresent()) {
            exitCode = EXIT_FAILURE;
            return;
        }
        Startup();
        exitCode = theApp->Run();
    });
    return exitCode;
}

void Startup() {
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
}

// The program opens no documents, so it declares no file types.
void InitFileTypes() {}

void NewAppInstance() {
    theApp = std::make_unique<App>();
    theApp->SetMenuBar(MenuBar1::Instance());
}

void ApplicationAddMenuHandlers() {
    App* app = theApp.get();
    app->AddMenuHandler(QStringLiteral("PrefMenu"), [app] { return app->PrefMenu_Action(); });
    app->AddMenuHandler(QStringLiteral("AboutMenu"), [app] { return app->AboutMenu_Action(); });
}

void LaunchedAgain() {
    CatchAndReport("launched again", [] { GlobalModule::FrontMostMethod(); });
}

void finalize() {
    ReleaseAllWindows();
    MenuBar1::ReleaseInstance();
    GlobalModule::Reset();
    theApp.reset();
}
}  // namespace Program
