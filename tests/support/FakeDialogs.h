#pragma once

#include <QStringList>
#include <optional>

#include "framework/Dialogs.h"

// Answers dialogs for the user and records what the program asked for.
class FakeDialogs : public Dialogs {
public:
    QStringList messages;
    QStringList notices;
    QStringList openedUrls;
    QStringList colourPrompts;
    // The colour the "user" picks; nullopt cancels the picker.
    std::optional<QColor> pickedColour;

    void ShowMessage(const QString& message) override { messages << message; }
    void ShowNotice(const QString& message) override { notices << message; }
    bool PickColor(QColor& colour, const QString& prompt) override {
        colourPrompts << prompt;
        if (!pickedColour) return false;
        colour = *pickedColour;
        return true;
    }
    void OpenUrl(const QString& address) override { openedUrls << address; }

    static FakeDialogs& InstallNew();
};
