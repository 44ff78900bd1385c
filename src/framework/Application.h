#pragma once

#include <QCursor>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class FolderItem;
class QObject;
class MenuBar;

// The application object: one per run, created by start-up and registered here. It owns the
// event loop and the table of menu handlers keyed by menu-item name.
class Application {
public:
    Application();
    virtual ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    // False: closing the last window does not end the program.
    void SetAutoQuit(bool autoQuit);
    bool AutoQuit() const;

    // Ends the event loop; Run then returns code.
    void Quit(int code = 0);

    // Runs the event loop; Event_Open is raised once as soon as it starts.
    int Run();

    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    // True when a handler of that name exists and says it handled the choice.
    bool HandleMenu(const QString& itemName);

    void SetMenuBar(std::shared_ptr<MenuBar> menuBar);
    std::shared_ptr<MenuBar> CurrentMenuBar() const;

    // The application's cursor over all of its windows.
    void SetMouseCursor(const QCursor& cursor);

    // The running program's executable file. Tests point it into a bundle of their own.
    static std::shared_ptr<FolderItem> ExecutableFile();
    static void OverrideExecutableFile(const std::filesystem::path& path);

    virtual void Event_Open() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_EnableMenuItems() {}
    // A screen was added, removed or resized, or another one became the primary: the screens read
    // now are the new ones. Raised once for all that Qt tells of one change.
    virtual void Event_ScreensChanged() {}

private:
    void WatchScreens();

    std::map<QString, std::function<bool()>> menuHandlers_;
    std::shared_ptr<MenuBar> menuBar_;
    bool cursorOverridden_ = false;
    // What the screen watches of the last Run are tied to: they go with it.
    std::unique_ptr<QObject> screenWatches_;
};
