/*
 * Builds the program's one menu bar, with a File menu and an Edit menu, and finds its items again
 * by name. Instance creates the bar on first use and fills it through Constructor; ReleaseInstance
 * lets it go. Each item gets a name through NewItem, and PrefMenu and AboutMenu look those names
 * up in whichever menu bar the app currently shows.
 */
#include "menus/MenuBar1.h"

#include "core/App.h"
#include "core/BundlePictures.h"

// Never destroyed by the exit handlers, which may run after Qt is gone; ReleaseInstance lets go.
std::shared_ptr<MenuBar1>& MenuBar1::implicitInstance = *new std::shared_ptr<MenuBar1>();

std::shared_ptr<MenuBar1> MenuBar1::Instance() {
    // The bar is filled only after make_shared returns, and only on the call that creates it;
    // later calls return the same bar until ReleaseInstance.
    if (!implicitInstance) {
        implicitInstance = std::make_shared<MenuBar1>();
        implicitInstance->Constructor();
    }
    return implicitInstance;
}

// Only this holder's reference is dropped; the next Instance call builds and fills a new bar.
void MenuBar1::ReleaseInstance() { implicitInstance.reset(); }

void MenuBar1::Constructor() {
    Untitled0();
    Untitled1();
}

namespace {
// The item is built as Kind but returned as a MenuItem pointer. A shortcut is set only when key is
// given.
template <class Kind = MenuItem>
std::shared_ptr<MenuItem> NewItem(const char* name, const char* text, const char* key = nullptr) {
    auto item = std::make_shared<Kind>();
    item->SetName(QString::fromLatin1(name));
    item->SetAutoEnable(true);
    item->SetText(QString::fromLatin1(text));
    if (key) item->SetKeyboardShortcut(QString::fromLatin1(key));
    return item;
}
}  // namespace

void MenuBar1::Untitled0() {
    Append(NewItem("FileMenu", "&File"));
    // The menu is looked up by the name it was just appended under, so the two strings must match.
    const auto fileMenu = Child(QStringLiteral("FileMenu"));
    fileMenu->Append(NewItem<QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
    fileMenu->Append(NewItem("CloseMenu", "Close", "Cmd+W"));
    auto about = NewItem<AppleMenuItem>("AboutMenu", "About Orvalentique...");
    about->SetIcon(GlassesIcon20());
    fileMenu->Append(about);
    fileMenu->Append(NewItem<AppleMenuItem>("UntitledItem1", "-"));
    auto preferences = NewItem<PrefsMenuItem>("PrefMenu", "Preferences...");
    preferences->SetIcon(PrefIcon15Mask());
    fileMenu->Append(preferences);
}

void MenuBar1::Untitled1() {
    Append(NewItem("EditMenu", "&Edit"));
    const auto editMenu = Child(QStringLiteral("EditMenu"));
    editMenu->Append(NewItem("EditUndo", "&Undo", "Cmd+Z"));
    editMenu->Append(NewItem("UntitledMenu1", "-"));
    editMenu->Append(NewItem("EditCut", "Cu&t", "Cmd+X"));
    editMenu->Append(NewItem("EditCopy", "&Copy", "Cmd+C"));
    editMenu->Append(NewItem("EditPaste", "&Paste", "Cmd+V"));
    editMenu->Append(NewItem("EditClear", "&Delete"));
    editMenu->Append(NewItem("UntitledMenu0", "-"));
    editMenu->Append(NewItem("EditSelectAll", "Select &All", "Cmd+A"));
}

namespace {
// Returns null when there is no app or no current menu bar. It also returns null when no item has
// the name, or when the item is not a Kind.
template <class Kind>
std::shared_ptr<Kind> FindInAppMenuBar(const char* name) {
    App* app = App::Instance();
    const auto menuBar = app ? app->CurrentMenuBar() : nullptr;
    return menuBar ? std::dynamic_pointer_cast<Kind>(menuBar->FindItem(QString::fromLatin1(name))) : nullptr;
}
}  // namespace

std::shared_ptr<PrefsMenuItem> PrefMenu() { return FindInAppMenuBar<PrefsMenuItem>("PrefMenu"); }

std::shared_ptr<AppleMenuItem> AboutMenu() { return FindInAppMenuBar<AppleMenuItem>("AboutMenu"); }
