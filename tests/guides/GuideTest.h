#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "core/GlobalModule.h"
#include "framework/Application.h"
#include "framework/Window.h"
#include "pack/CGSConnectionMBS.h"
#include "pack/CGSTransitionMBS.h"
#include "settings/PrefClass.h"
#include "support/ProgramTest.h"

// Guides under test: transitions play in zero time, the bundle's pictures are those of the build,
// and a settings record exists, as after start-up.
class GuideTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        CGSTransitionMBS::PlayInZeroTime(true);
        Application::OverrideExecutableFile(ORVALENTIQUE_BUNDLE_DIR "/Contents/MacOS/orvalentique");
        GlobalModule::MyPref = std::make_shared<PrefClass>();
        GlobalModule::MyPref->ReadPrefMethod();
    }

    void TearDown() override {
        CGSConnectionMBS::RefuseTransitions(false);
        ProgramTest::TearDown();
    }

    void Hold(Qt::KeyboardModifiers keys) { desktop->modifiers = keys; }

    // Closes a guide and lets the layer release it, as the next turn of the event loop would.
    static void CloseAndRelease(Window& guide) {
        guide.Close();
        WindowRegistry::ReleaseClosedWindows();
    }

    // The settings as the preferences file holds them now.
    static PrefClass StoredPrefs() {
        PrefClass stored;
        stored.ReadPrefMethod();
        return stored;
    }

    // Presses a guide inside a running event loop and returns the loop's exit code: 0 when the
    // press quit the program, 1 when nothing ended the loop within a moment. The press starts no
    // drag.
    static int PressInEventLoop(Application& application, Window& guide, int X, int Y) {
        QTimer press;
        QTimer timeout;
        press.setSingleShot(true);
        timeout.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] { EXPECT_FALSE(guide.Event_MouseDown(X, Y)); });
        QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        press.start(0);
        timeout.start(30);
        return application.Run();
    }
};
