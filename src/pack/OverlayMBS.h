#pragma once

#include <QImage>
#include <memory>

class OverlayWidget;
class Picture;
class QWidget;

// A borderless window above the windows of all applications that shows a picture through a grey
// mask (white clear, black opaque, greys blend) and can let every mouse click fall through to
// whatever lies beneath it.
//
// The window goes with Close or with the object, whichever comes first. A subclass answers its
// events; a mouse event answered true counts as handled.
class OverlayMBS {
public:
    // Creates the window at these global bounds, not yet shown.
    OverlayMBS(int left, int top, int width, int height);
    virtual ~OverlayMBS();

    OverlayMBS(const OverlayMBS&) = delete;
    OverlayMBS& operator=(const OverlayMBS&) = delete;

    // The content and its grey mask, read by UpdateShow and Update.
    std::shared_ptr<Picture> Pict;
    std::shared_ptr<Picture> Mask;

    // True: presses, releases and moves over the window reach the windows beneath it instead.
    void SetIgnoreMouseClicks(bool ignore);
    bool IgnoreMouseClicks() const;

    // Shows the window, then does what Update does.
    void UpdateShow();
    // Clears the window and draws Pict through Mask over its whole size.
    void Update();
    // Gives the window its shape again once compositing started or stopped since the last Update:
    // without a compositing manager only the picture's opaque pixels show.
    void FollowCompositing();

    // Bounds in global coordinates; setting one moves or resizes the window at once.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    bool IsVisible() const;
    // The window itself; nullptr once closed.
    QWidget* Widget() const;
    // Removes the window; the object stays, without a window. Closing twice does nothing.
    void Close();
    bool IsClosed() const { return widget_ == nullptr; }

    // The image that the window shows now (premultiplied ARGB).
    const QImage& Shown() const { return shown_; }

    // Events of the window, in window coordinates.
    virtual bool Event_MouseDragged(int x, int y) = 0;
    virtual bool Event_MouseDown(int x, int y) = 0;
    virtual bool Event_MouseUp(int x, int y) = 0;
    virtual bool Event_MouseMoved(int x, int y) = 0;
    virtual void Event_WindowBoundsChanged() = 0;

private:
    friend class OverlayWidget;
    void Shape();

    std::unique_ptr<OverlayWidget> widget_;
    QImage shown_;
    bool shapedForComposited_ = true;
};
