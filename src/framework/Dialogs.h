#pragma once

#include <QColor>
#include <QString>
#include <memory>

// Dialogs and the desktop's services. The default shows Qt's dialogs and opens pages with the
// desktop's handler; tests install one that answers for the user and never starts a browser.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void ShowMessage(const QString& message);
    // Shows a warning and returns at once, without waiting for the user: safe inside timer actions
    // and drags, where a modal dialog's event loop would run them again.
    virtual void ShowNotice(const QString& message);
    // Runs a colour picker starting from colour; true when the user confirmed, colour then holds the choice.
    virtual bool PickColor(QColor& colour, const QString& prompt);
    virtual void OpenUrl(const QString& address);

    static Dialogs& Current();
    // nullptr restores the real dialogs.
    static void Install(std::unique_ptr<Dialogs> dialogs);
};

void MsgBox(const QString& message);
bool SelectColor(QColor& colour, const QString& prompt);
void ShowURL(const QString& address);
