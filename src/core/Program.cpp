#include "core/Program.h"

#include <memory>

#include "core/App.h"
#include "core/GlobalModule.h"
#include "framework/HandlerGuard.h"
#include "framework/Window.h"
#include "menus/MenuBar1.h"

namespace {
std::unique_ptr<App> theApp;
}  // namespace

namespace Program {
void initialize() { GlobalModule::Reset(); }

int Main() {
    int exitCode = 0;
    CatchAndReport("start-up", [&] {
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
