// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QString>
#include <optional>

class QWidget;

namespace quelo {

// The colour chooser the settings dialog opens. Nothing when the user cancels.
class ColourChooser {
  public:
    virtual ~ColourChooser() = default;
    virtual std::optional<platform::BgrColour> choose(QWidget& owner) = 0;
};

// The chooser of a chime file, and the one message about a chosen file.
class WavFileChooser {
  public:
    virtual ~WavFileChooser() = default;
    // Opens in the folder; nothing when the user cancels.
    virtual std::optional<QString> choose(QWidget& owner, const QString& folder) = 0;
    // Tells the user that the chime file cannot keep this path.
    virtual void refuseTooLong(QWidget& owner, const QString& path) = 0;
};

// The toolkit's colour dialog with the desktop's sixteen system colours as its custom colours,
// shared with the pendulum clock.
class SystemColourChooser final : public ColourChooser {
  public:
    std::optional<platform::BgrColour> choose(QWidget& owner) override;
};

// The toolkit's file dialog, showing WAV files.
class SystemWavFileChooser final : public WavFileChooser {
  public:
    std::optional<QString> choose(QWidget& owner, const QString& folder) override;
    void refuseTooLong(QWidget& owner, const QString& path) override;
};

} // namespace quelo
