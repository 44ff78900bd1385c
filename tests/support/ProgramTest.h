#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "support/FakeDesktop.h"
#include "support/FakeDialogs.h"

// Base fixture for tests of the program: a private preferences folder, a fake desktop and fake
// dialogs, and module state and windows reset before and after.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The preferences file's path and bytes (empty when it does not exist).
    QString PrefFilePath() const;
    QByteArray PrefFileBytes() const;
    bool PrefFileExists() const;
    void WritePrefFile(const QByteArray& bytes) const;

    QTemporaryDir configDir;
    FakeDesktop* desktop = nullptr;
    FakeDialogs* dialogs = nullptr;
};
