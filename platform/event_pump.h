// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Lets pending window events run from inside a long handler.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processPending() = 0;
    // Lets events run, sleeping while none come, for at least the given time.
    virtual void processFor(int milliseconds) = 0;
};

class QtEventPump final : public EventPump {
  public:
    void processPending() override;
    void processFor(int milliseconds) override;
};

// For headless runs: nothing is pending, and waiting returns at once.
class NullEventPump final : public EventPump {
  public:
    void processPending() override {}
    void processFor(int) override {}
};

} // namespace platform
