#pragma once
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"

/// Every engine or game test starts from a fresh process state: clock, scenes, random seed.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::FrameLoop::Reset();
        engine::Input::Reset();
        engine::Random::InitState(1);
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::Log::SetStderr(true);
    }
    static void Frames(int n) { engine::FrameLoop::RunFrames(n); }
};
