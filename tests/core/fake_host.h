// A host without windows for the core's tests: it hands out scripted messages and
// counts what the framework asks of it. The clock is moved by hand and by waits.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvik::testing {

class ScriptedHost : public Host {
 public:
  std::deque<HostMessage> messages;  // ConfigWait and DemoPeek take from the front
  int repaints = 0;
  std::vector<std::string> boxes;
  std::vector<std::string> notes;

  void ConfigOpen(const ConfigView&) override {}
  HostMessage ConfigWait(const ConfigView&) override { return Next(HostEvent::GoClicked); }
  void ConfigRepaint(const ConfigView&) override { ++repaints; }
  void ConfigClose() override {}
  void AudioSetupDialog(AudioSetup*) override {}
  void DemoOpen() override {}
  HostMessage DemoPeek() override { return Next(HostEvent::None); }
  void DemoClose() override {}
  void ShowCursor(bool) override {}
  void ShowNote(const std::string& text) override { notes.push_back(text); }
  void MessageBox(const char* text, const char*) override { boxes.push_back(text); }

 private:
  HostMessage Next(HostEvent whenEmpty) {
    if (messages.empty()) return {whenEmpty, 0};
    const HostMessage message = messages.front();
    messages.pop_front();
    return message;
  }
};

// Counts milliseconds (frequency 1000); a wait moves it on by the time waited.
class ManualClock : public Clock {
 public:
  uint64_t now = 0;
  uint64_t idled = 0;
  uint64_t Frequency() override { return 1000; }
  uint64_t Counter() override { return now; }
  void Idle(uint64_t counts) override {
    const uint64_t step = counts > 0 ? counts : 1;
    now += step;
    idled += step;
  }
};

}  // namespace orvik::testing
