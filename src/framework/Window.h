#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class MenuBar;
class QPainter;
class QWidget;
class Timer;
class WindowWidget;

// How a window is framed.
enum class WindowFrame {
    Document,        // an ordinary titled window (settings, about)
    GlobalFloating,  // borderless, above the windows of all applications, not in the taskbar (guides)
};

// The base of every window of the program. A window lives from its creation (Create: Layout,
// CreateControls, Event_Open) to Close; the handlers below are what subclasses override.
// Windows are held by shared_ptr; the layer keeps a window alive while it runs one of its handlers,
// so a handler may close its own window.
class Window : public std::enable_shared_from_this<Window> {
public:
    Window();
    virtual ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs Layout, CreateControls, the controls' Open events and Event_Open, then shows the window
    // when its design says so.
    void Create();

    void Show();
    void Hide();
    // Raises Event_Close, stops the window's timers and hides it; the window is released once
    // whoever holds it lets go. Closing a closed window does nothing.
    void Close();
    void Refresh(bool eraseBackground = true);
    // Repaints only the rectangle (window coordinates).
    void RefreshRect(int x, int y, int width, int height);

    bool IsVisible() const;
    bool IsClosed() const { return closed_; }
    // The window whose top-level widget this is; nullptr for any other widget.
    static Window* Of(const QWidget* widget);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    // The pointer relative to the window's top left.
    int MouseX() const;
    int MouseY() const;

    bool Composite() const { return composite_; }
    void SetComposite(bool composite) { composite_ = composite; }

    // The widget that holds the window's controls, below the menu bar when the window has one.
    QWidget* Widget() const;

    // Design settings, applied by Layout.
    void SetFrame(WindowFrame frame);
    void SetTitle(const QString& title);
    void SetDesignSize(int width, int height);
    void SetResizeable(bool resizeable);
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    bool FullScreen() const { return fullScreen_; }
    void SetVisibleAtCreation(bool visible) { visibleAtCreation_ = visible; }
    // The program keeps no copy of the window's pixels: on X11 its paints go to the X server a few
    // rows at a time, and the server holds the only copy; elsewhere it paints as any window does.
    // For a screen-sized window that changes in a few rows at a time.
    void SetUnbuffered(bool unbuffered);
    // Shows the menu bar at the top of the window, above the area of Widget(); the design size is
    // that area's, so Layout sets the menu bar before the size. Where the platform shows menu bars
    // outside the windows (macOS), the window's area is not reduced.
    void SetMenuBar(std::shared_ptr<MenuBar> menuBar);
    std::shared_ptr<MenuBar> CurrentMenuBar() const { return menuBar_; }

    // Called back once when the window closes; the single-instance registry uses it.
    void SetClosedCallback(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }
    // A strong reference for the duration of a call into the window's own code (nullptr when
    // nothing owns the window by shared_ptr).
    std::shared_ptr<Window> KeepAlive();

    void AddTimer(Timer* timer);
    void RemoveTimer(Timer* timer);

protected:
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void Event_Open() {}
    virtual void Event_Close() {}

public:
    // Events delivered by the layer; public so that tests can drive them as the desktop would.
    virtual void Event_Paint(QPainter&) {}
    virtual bool Event_MouseDown(int, int) { return false; }
    virtual void Event_MouseDrag(int, int) {}
    virtual void Event_MouseUp(int, int) {}
    virtual void Event_KeyUp(const QString&) {}

private:
    friend class WindowWidget;
    void ApplyFrame();
    int MenuBarHeight() const;

    WindowWidget* widget_;
    QWidget* contents_ = nullptr;
    std::shared_ptr<MenuBar> menuBar_;
    std::vector<Timer*> timers_;
    std::function<void()> onClosed_;
    WindowFrame frame_ = WindowFrame::Document;
    bool composite_ = false;
    bool fullScreen_ = false;
    bool visibleAtCreation_ = false;
    bool closed_ = false;
};

// Releases every window still referenced by a single-instance registry and every closed window
// awaiting release. Called at shut-down, before the Qt application object goes.
void ReleaseAllWindows();

namespace WindowRegistry {
// Registers a function that drops a registry's live instance; used by SingleInstance.
void AddRegistry(std::function<void()> release);
// Keeps a closed window alive until the event loop next runs (or ReleaseAllWindows), so that a
// handler that closed its own window finishes on a live object.
void ReleaseLater(std::shared_ptr<Window> window);
// Releases closed windows now; tests call it to stand in for the next turn of the event loop.
void ReleaseClosedWindows();
}  // namespace WindowRegistry
