#pragma once
// Loopback stand-ins for the telephone companies' controls: a KT control and the nine
// LG U+ lines on one exchange. loopbackControls() hands them out as TelephoneControls and keeps
// pointers to them for the test; the exchange outlives whatever is given them.

#include "frontdesk/devices/TelephoneServices.h"
#include "platform/FakeKtCallerControl.h"
#include "platform/FakeLgUplusControl.h"

#include <array>
#include <memory>

struct LoopbackTelephones {
  LgLoopbackExchange exchange;
  FakeKtCallerControl* kt = nullptr;
  std::array<FakeLgUplusControl*, 9> lg{};

  TelephoneControls loopbackControls() {
    TelephoneControls controls;
    auto k = std::make_unique<FakeKtCallerControl>();
    kt = k.get();
    controls.kt = std::move(k);
    for (int line = 1; line <= 9; ++line) {
      auto l = std::make_unique<FakeLgUplusControl>(line, &exchange);
      lg[std::size_t(line - 1)] = l.get();
      controls.lg[std::size_t(line - 1)] = std::move(l);
    }
    return controls;
  }
};
