#pragma once

#include <memory>

#include "framework/Window.h"

// A window class of which at most one window lives: Instance() yields the live window or
// creates one (raising its Layout, CreateControls and Event_Open). Closing the window ends it;
// the next Instance() creates a fresh one.
template <class T>
class SingleInstance {
public:
    static std::shared_ptr<T> Instance() {
        auto& live = Live();
        if (!live) {
            static const bool registered = (WindowRegistry::AddRegistry([] { Live().reset(); }), true);
            (void)registered;
            live = std::make_shared<T>();
            live->SetClosedCallback([] { WindowRegistry::ReleaseLater(std::exchange(Live(), nullptr)); });
            // Kept in a local: Event_Open may close the window and drop the live reference.
            const std::shared_ptr<T> created = live;
            created->Create();
            return created;
        }
        return live;
    }

    // True while a window of this class lives; asking does not create one.
    static bool IsLive() { return Live() != nullptr; }

private:
    // Never destroyed: a window must not outlive Qt, and a run that Qt ends with exit() (the
    // display went away) would otherwise destroy it in the exit handlers. Shut-down empties it
    // through the registry.
    static std::shared_ptr<T>& Live() {
        static auto* live = new std::shared_ptr<T>();
        return *live;
    }
};
