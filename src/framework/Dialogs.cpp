/*
 * Keeps the program's one Dialogs object and gives it default behaviour with Qt's message box,
 * colour dialog and the desktop's URL handler. The free functions MsgBox, SelectColor and ShowURL
 * route every call through Current(), so whatever Install last put in place answers them.
 */
#include "framework/Dialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {
// Made with the real dialogs at first use, so Current() never finds it empty.
std::unique_ptr<Dialogs>& Installed() {
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<Dialogs>();
    return dialogs;
}
}  // namespace

void Dialogs::ShowMessage(const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), message, QMessageBox::Ok);
    box.exec();
}

void Dialogs::ShowNotice(const QString& message) {
    // On the heap and deleted by Qt on close, since this returns before the user answers.
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Above the guides, which float above every other window.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

bool Dialogs::PickColor(QColor& colour, const QString& prompt) {
    const QColor chosen = QColorDialog::getColor(colour, nullptr, prompt);
    // An invalid colour means the user cancelled; colour is then left as it was.
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
}

void Dialogs::OpenUrl(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

Dialogs& Dialogs::Current() { return *Installed(); }

void Dialogs::Install(std::unique_ptr<Dialogs> dialogs) {
    Installed() = dialogs ? std::move(dialogs) : std::make_unique<Dialogs>();
}

void MsgBox(const QString& message) { Dialogs::Current().ShowMessage(message); }
bool SelectColor(QColor& colour, const QString& prompt) { return Dialogs::Current().PickColor(colour, prompt); }
void ShowURL(const QString& address) { Dialogs::Current().OpenUrl(address); }
