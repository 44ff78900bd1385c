/*
 * Wraps Qt's application-wide calls in one registered object: Run routes application-state and
 * screen signals to the virtual Event_ methods, each inside CatchAndReport, queues Event_Open and
 * enters the loop. Menu choices are looked up by item name in the handler map, and the cursor
 * override is pushed once and changed afterwards.
 */
#include "framework/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "framework/FolderItem.h"
#include "framework/HandlerGuard.h"
#include "framework/MenuBar.h"

namespace {
// The most recently constructed Application; only its own destructor clears it, so destroying an
// older one leaves a newer one registered.
Application* registered = nullptr;

std::filesystem::path& ExecutableOverride() {
    static std::filesystem::path path;
    return path;
}
}  // namespace

Application::Application() { registered = this; }

Application::~Application() {
    // SetMouseCursor pushes at most one cursor onto Qt's override stack, so one restore undoes it.
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
    if (registered == this) registered = nullptr;
}

Application* Application::Instance() { return registered; }

void Application::SetAutoQuit(bool autoQuit) { QGuiApplication::setQuitOnLastWindowClosed(autoQuit); }

bool Application::AutoQuit() const { return QGuiApplication::quitOnLastWindowClosed(); }

void Application::Quit(int code) { QCoreApplication::exit(code); }

int Application::Run() {
    // Only the active and inactive states raise events; other states are ignored.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) CatchAndReport("Activate", [this] { Event_Activate(); });
        if (state == Qt::ApplicationInactive) CatchAndReport("Deactivate", [this] { Event_Deactivate(); });
    });
    WatchScreens();
    // A zero-interval timer fires only once exec below is running, so Event_Open sees a live event
    // loop.
    QTimer::singleShot(0, qApp, [this] { CatchAndReport("Open", [this] { Event_Open(); }); });
    return QCoreApplication::exec();
}

void Application::WatchScreens() {
    // Replacing the previous object deletes it, and with it its timer and every connection it is
    // the context of.
    screenWatches_ = std::make_unique<QObject>();
    QObject* watches = screenWatches_.get();
    // One change of the screens comes as up to four of Qt's signals in a row (a screen added, made
    // the primary, another removed, a size changed), and what it sets off rebuilds a screen-sized
    // image: it is told once, when Qt has handled every event that came with it.
    auto* settled = new QTimer(watches);
    settled->setSingleShot(true);
    settled->setInterval(0);
    QObject::connect(settled, &QTimer::timeout, watches,
                     [this] { CatchAndReport("ScreensChanged", [this] { Event_ScreensChanged(); }); });
    // Restarting a pending single-shot timer queues no second timeout, so a burst of signals gives
    // one Event_ScreensChanged.
    const auto changed = [settled] { settled->start(); };
    const auto watchGeometry = [watches, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, watches, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) watchGeometry(screen);
    // A new screen gets its own geometry watch before the change is reported.
    QObject::connect(qApp, &QGuiApplication::screenAdded, watches, [watchGeometry, changed](QScreen* screen) {
        watchGeometry(screen);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, watches, changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, watches, changed);
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
    // A second handler for the same name replaces the first.
    menuHandlers_[itemName] = std::move(handler);
}

bool Application::HandleMenu(const QString& itemName) {
    const auto found = menuHandlers_.find(itemName);
    if (found == menuHandlers_.end()) return false;
    bool handled = false;
    // A handler that throws is reported and counts as not handled.
    CatchAndReport("menu handler", [&] { handled = found->second(); });
    return handled;
}

void Application::SetMenuBar(std::shared_ptr<MenuBar> menuBar) {
    menuBar_ = std::move(menuBar);
    if (menuBar_) menuBar_->ShowAsApplicationMenuBar();
}

std::shared_ptr<MenuBar> Application::CurrentMenuBar() const { return menuBar_; }

void Application::SetMouseCursor(const QCursor& cursor) {
    if (cursorOverridden_) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        cursorOverridden_ = true;
    }
}

std::shared_ptr<FolderItem> Application::ExecutableFile() {
    // A non-empty override wins; otherwise Qt's path of the running binary is used.
    if (!ExecutableOverride().empty()) return std::make_shared<FolderItem>(ExecutableOverride());
    return std::make_shared<FolderItem>(QCoreApplication::applicationFilePath().toStdString());
}

void Application::OverrideExecutableFile(const std::filesystem::path& path) { ExecutableOverride() = path; }
