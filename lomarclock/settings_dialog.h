// SPDX-License-Identifier: MIT
#pragma once

#include "lomarclock/miniature.h"
#include "lomarclock/pendulum_settings.h"
#include "platform/services.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

namespace lomar {

class LomarApp;
class MiniatureView;

// The settings dialog: the dial's shape, the seven colours and the three alarms, each alarm's
// sound to try, and a miniature clock that shows every choice at once. "設定" saves everything and
// reloads the clock window; "ｷｬﾝｾﾙ" and the close box keep nothing. It deletes itself when closed.
class SettingsDialog : public QWidget {
    Q_OBJECT

  public:
    SettingsDialog(LomarApp& app, platform::Services services);

    // The load: sizes and centres the dialog, plays the opening animation, fills the controls
    // from the clock's settings, and shows it above the other windows.
    void open();

    // The dialog's choices as settings to keep; the place and always-on-top stay the clock's.
    PendulumSettings choices() const;

    QRadioButton& shapeOption(int shape) const { return *shapes_[at(shape)]; }
    QCheckBox& alarmBox(int alarm) const { return *alarmBoxes_[at(alarm)]; }
    QComboBox& hourList(int alarm) const { return *hourLists_[at(alarm)]; }
    QComboBox& minuteList(int alarm) const { return *minuteLists_[at(alarm)]; }
    QPushButton& testButton(int alarm) const { return *testButtons_[at(alarm)]; }
    QPushButton& colourButton(int role) const { return *colourButtons_[at(role)]; }
    QPushButton& okButton() const { return *ok_; }
    QPushButton& cancelButton() const { return *cancel_; }
    // False until a shape is chosen, when the stored one is none of the three.
    bool miniatureDrawn() const;
    // The miniature last drawn; blank while none is.
    const Miniature& miniature() const;

  protected:
    // Escape cancels, as in any dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    static std::size_t at(int index) { return static_cast<std::size_t>(index); }

    void build();
    void load();
    void selectShape(int shape);
    void chooseColour(int role);
    void toggleTestSound(int alarm);
    void redrawPreview();
    void accept();

    LomarApp& app_;
    platform::Services services_;
    PendulumSettings base_;
    std::array<platform::BgrColour, 8> EditColor{};
    std::int16_t EditShape = kCircle;
    bool TestPlaying = false;

    std::array<QRadioButton*, 4> shapes_{};
    std::array<QCheckBox*, kAlarmCount + 1> alarmBoxes_{};
    std::array<QComboBox*, kAlarmCount + 1> hourLists_{};
    std::array<QComboBox*, kAlarmCount + 1> minuteLists_{};
    std::array<QPushButton*, kAlarmCount + 1> testButtons_{};
    std::array<QPushButton*, 8> colourButtons_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    MiniatureView* miniature_ = nullptr;
};

} // namespace lomar
