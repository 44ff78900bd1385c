/*
 * Installs a fresh FakeProcessList and returns a reference to the installed one.
 */
#include "support/FakeProcessList.h"

FakeProcessList& FakeProcessList::InstallNew() {
    auto list = std::make_unique<FakeProcessList>();
    FakeProcessList& installed = *list;
    ProcessList::Install(std::move(list));
    return installed;
}
