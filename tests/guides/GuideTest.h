#pragma once

#include "core/GlobalModule.h"
#include "framework/Application.h"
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
};
