/*
 * Sets up and tears down the base program fixture, and reads and writes the preferences file
 * inside the fixture's temporary folder. SetUp must run before the file helpers, because it points
 * XDG_CONFIG_HOME at that folder.
 */
#include "support/ProgramTest.h"

#include <QFile>

#include "core/GlobalModule.h"
#include "framework/Window.h"
#include "menus/MenuBar1.h"
#include "settings/PrefClass.h"

void ProgramTest::SetUp() {
    ASSERT_TRUE(configDir.isValid());
    // Sends the program's configuration into the temporary folder, so the preferences file lands
    // where PrefFilePath looks for it.
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    desktop = &FakeDesktop::InstallNew();
    dialogs = &FakeDialogs::InstallNew();
    GlobalModule::Reset();
}

void ProgramTest::TearDown() {
    ReleaseAllWindows();
    // Its Qt menus must go while Qt is still up, as at the program's shut-down.
    MenuBar1::ReleaseInstance();
    GlobalModule::Reset();
    Desktop::Install(nullptr);
    Dialogs::Install(nullptr);
}

QString ProgramTest::PrefFilePath() const { return configDir.filePath(PrefClass::FileName); }

QByteArray ProgramTest::PrefFileBytes() const {
    QFile file(PrefFilePath());
    // A missing or unreadable file yields empty bytes.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool ProgramTest::PrefFileExists() const { return QFile::exists(PrefFilePath()); }

void ProgramTest::WritePrefFile(const QByteArray& bytes) const {
    QFile file(PrefFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
