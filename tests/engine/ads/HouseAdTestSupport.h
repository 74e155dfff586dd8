#pragma once
// The house ad network against a real server: nginx with TLS serving the
// house ads folder the build made, the settings that point the network at
// it, and a frame loop of the parts ads live on (input, UI dispatch, web
// requests, the ad step, layout).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/HouseAdNetwork.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/app/Services.h"
#include "engine/input/Input.h"
#include "engine/net/WebRequests.h"
#include "engine/platform/OpenUrl.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFrame.h"
#include "support/GameHarness.h"
#include "support/SongServer.h"

namespace engine::testing {

class HouseAdFixture : public ::testing::Test {
protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    ServiceSeams seams;
    seams.adNetwork = std::make_unique<HouseAdNetwork>();
    seams.urlOpener = [this](const std::string& address) {
      opened.push_back(address);
      return true;
    };
    services = std::make_unique<Services>(std::move(seams));
    server = std::make_unique<testing_support::SongServer>(songs.Path(), testing_support::BuiltAdsFolder());
    ASSERT_TRUE(server->Running()) << server->StartError();
    Settings& settings = Settings::Get();
    settings.Clear();
    settings.Set("caBundle", server->CaFile().string());
    settings.Set("adServer", server->BaseUrl() + "/ads");
    Screen::SetSize(720, 1560);
    Clock::Main().Reset();
    Input::Get().Reset();
    EventSystem::Get().Reset();
  }
  void TearDown() override {
    World::Get().Clear();
    MobileAds::Shutdown();
    Settings::Get().Clear();
    server.reset();
    services.reset();
  }

  void Frame() {
    Clock::Main().Advance(kFrame);
    Input::Get().BeginFrame();
    DispatchUiPointerEvents();
    WebRequests::Get().Poll();
    MobileAds::Update(static_cast<float>(kFrame));
    World::Get().RunUpdate();
    World::Get().RunLateUpdate();
    LayoutRenderPresent();
    World::Get().FreeDestroyed();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
  /// Frames until `condition` holds, for at most `realSeconds` of real time
  /// (the answers come over the network).
  bool RunUntil(const std::function<bool()>& condition, double realSeconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  testing_support::TempDir songs;
  std::unique_ptr<Services> services;
  std::unique_ptr<testing_support::SongServer> server;
  std::vector<std::string> opened;
};

}  // namespace engine::testing
