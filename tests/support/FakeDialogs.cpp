/*
 * Installs a fresh FakeDialogs and returns the installed one.
 */
#include "support/FakeDialogs.h"

FakeDialogs& FakeDialogs::InstallNew() {
    auto dialogs = std::make_unique<FakeDialogs>();
    FakeDialogs& installed = *dialogs;
    Dialogs::Install(std::move(dialogs));
    return installed;
}
