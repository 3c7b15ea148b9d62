#pragma once

#include "platform/colour.h"

#include <QPalette>
#include <QString>
#include <array>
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

// The desktop's colours for the sixteen system colour roles, in this order: scroll bar, desktop,
// active caption, inactive caption, menu, window, window frame, menu text, window text, caption
// text, active border, inactive border, application workspace, highlight, highlighted text and
// button face. Roles a Qt palette has come from it; the others are fixed.
std::array<platform::BgrColour, 16> SystemColours(const QPalette& palette);

// The toolkit's colour dialog, its sixteen custom colours set to the system colours at every
// opening, so that colours the user adds there are not kept.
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
