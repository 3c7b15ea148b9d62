// SPDX-License-Identifier: MIT
#include "lomarclock/settings_dialog.h"

#include "common/busy_cursor.h"

#include "common/colour_chooser.h"
#include "common/topmost.h"
#include "common/twips_layout.h"
#include "common/zoom_open_effect.h"
#include "lomarclock/lomar_app.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

namespace lomar {

namespace {

// Builds the settings dialog with its miniature clock and turns the user's choices into settings
// for the app. The constructor lays out the controls, and open() fills them from base_ before the
// window is shown. Colour and shape edits gather in EditColor and EditShape and redraw the
// miniature, while the alarm controls hold their own values until choices() reads them. Nothing is
// saved before accept(), which hands the choices to the app and then closes; cancelling only
// closes.
const QString kDialogFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
const QString kTestPlayingCaption = QStringLiteral("■");

// The panel behind everything, in twips; the client area is 15 pixels wider.
constexpr QSize kPanelTwips{6615, 4275};
// At 15 twips to the pixel the panel is 441 by 285 pixels, which makes the client area 456 wide.
constexpr int kClientMarginRightPx = 15;

QFont DialogFont() {
    // The captions were laid out in this font; IPAPGothic matches its metrics.
    QFont::insertSubstitution(kDialogFontFamily, QStringLiteral("IPAPGothic"));
    QFont font(kDialogFontFamily);
    font.setPointSizeF(9.75);
    return font;
}

QString TwoDigits(int n) {
    // Pads to two places in base 10: 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The lists were laid out for a slim drop-down arrow: two digits and the arrow fill them.
const QString kSlimListStyle =
    QStringLiteral("QComboBox { padding: 0px 0px 0px 3px; } QComboBox::drop-down { width: 12px; }");

// A list of two-digit entries, slim, whose drop-down shows its entries in full.
QComboBox* TwoDigitList(int last, QWidget* parent) {
    // Entries start at 0 without gaps, so an entry's index equals its number. Loading and reading
    // the alarm times both rely on that.
    auto* list = new QComboBox(parent);
    for (int n = 0; n <= last; ++n) {
        list->addItem(TwoDigits(n));
    }
    list->setStyleSheet(kSlimListStyle);
    QAbstractItemView* entries = list->view();
    // The closed list is too slim for entries beside a scroll bar, so the drop-down gets its own
    // minimum: the widest entry, the style's scroll bar and 8 pixels to spare.
    entries->setMinimumWidth(entries->sizeHintForColumn(0) +
                             entries->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    return list;
}

// Option buttons, check boxes and labels keep their place and grow to show their whole caption
// where the platform's style needs more room than the layout gave.
void FitCaption(QWidget& widget) {
    // Call it after placing the widget, since the width given by the layout is the lower limit;
    // the height is never changed.
    widget.resize(std::max(widget.width(), widget.sizeHint().width()), widget.height());
}

} // namespace

// The miniature clock: the framed panel, the dial cut to a circle and the pendulum. Until a
// picture is given, the panel stays empty.
class MiniatureView final : public QWidget {
  public:
    // Places inside the view (the framed panel), in pixels.
    static constexpr QPoint kDialAt{4, 4};
    // The dial's top at 4 plus its height of 80, plus a gap of 4.
    static constexpr QPoint kPendulumAt{4, 88};

    explicit MiniatureView(QWidget* parent) : QWidget(parent) {
        // Qt then does not clear the widget before painting, so paintEvent must cover the whole
        // rectangle itself; the filled panel does so in both of its branches.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The background colour is kept beside the picture because the panel around dial and pendulum
    // is filled with it. Once a picture has been given, the view never returns to the empty state.
    void setPicture(Miniature miniature, platform::BgrColour back) {
        miniature_ = std::move(miniature);
        back_ = back;
        drawn_ = true;
        update();
    }

    bool drawn() const { return drawn_; }
    const Miniature& miniature() const { return miniature_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!drawn_) {
            qDrawWinPanel(&painter, rect(), palette(), true, &palette().brush(QPalette::Window));
            return;
        }
        const QBrush fill(platform::toQColor(back_));
        qDrawWinPanel(&painter, rect(), palette(), true, &fill);
        // The dial's square corners are cut off by the ellipse inscribed in (0, 0)-(81, 81).
        painter.setClipRegion(QRegion(QRect(kDialAt, QSize(81, 81)), QRegion::Ellipse));
        painter.drawImage(kDialAt, miniature_.dial.image());
        // The clip ends above the pendulum, at 4 + 81 = 85 against 88, so without this reset the
        // pendulum would not appear at all.
        painter.setClipping(false);
        painter.drawImage(kPendulumAt, miniature_.pendulum.image());
    }

  private:
    Miniature miniature_;
    platform::BgrColour back_ = 0;
    bool drawn_ = false;
};

SettingsDialog::SettingsDialog(LomarApp& app, platform::Services services)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      app_(app), services_(services), base_(app.settings()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Lomar時計の設定"));
    setFont(DialogFont());
    build();
}

bool SettingsDialog::miniatureDrawn() const {
    return miniature_->drawn();
}

const Miniature& SettingsDialog::miniature() const {
    return miniature_->miniature();
}

void SettingsDialog::build() {
    const common::TwipsLayout layout(services_.screen.twipsPerPixelX(),
                                     services_.screen.twipsPerPixelY());
    const auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        layout.place(*widget, left, top, width, height);
    };

    // The frame may be dragged to another size; nothing inside follows it.
    resize(layout.toPixelsX(kPanelTwips.width()) + kClientMarginRightPx,
           layout.toPixelsY(kPanelTwips.height()));

    auto* shapeFrame = new QGroupBox(tr("文字盤の形"), this);
    place(shapeFrame, 180, 120, 1515, 1275);
    auto* shapeGroup = new QButtonGroup(this);
    const QString shapeCaptions[] = {tr("真円"), tr("楕円（縦）"), tr("楕円（横）")};
    const int shapeWidths[] = {735, 1155, 1155};
    for (int i = 1; i <= 3; ++i) {
        auto* option = new QRadioButton(shapeCaptions[i - 1], shapeFrame);
        place(option, 180, 300 + 300 * (i - 1), shapeWidths[i - 1], 195);
        FitCaption(*option);
        shapeGroup->addButton(option, i);
        shapes_[at(i)] = option;
    }
    connect(shapeGroup, &QButtonGroup::idClicked, this, &SettingsDialog::selectShape);

    auto* alarmFrame = new QGroupBox(tr("ｱﾗｰﾑの設定"), this);
    place(alarmFrame, 180, 1440, 2895, 1635);
    for (int i = 1; i <= kAlarmCount; ++i) {
        const int row = 420 * (i - 1);
        auto* box = new QCheckBox(alarmFrame);
        place(box, 180, 360 + row, 195, 195);
        alarmBoxes_[at(i)] = box;

        auto* hours = TwoDigitList(23, alarmFrame);
        place(hours, 540, 300 + row, 555, 315);
        hourLists_[at(i)] = hours;
        place(new QLabel(tr("時"), alarmFrame), 1140, 360 + row, 255, 195);

        auto* minutes = TwoDigitList(59, alarmFrame);
        place(minutes, 1440, 300 + row, 555, 315);
        minuteLists_[at(i)] = minutes;
        place(new QLabel(tr("分"), alarmFrame), 2040, 360 + row, 255, 195);

        auto* test = new QPushButton(alarmFrame);
        place(test, 2340, 300 + row, 375, 315);
        connect(test, &QPushButton::clicked, this, [this, i] { toggleTestSound(i); });
        testButtons_[at(i)] = test;
    }

    auto* imageFrame = new QGroupBox(tr("時計のｲﾒｰｼﾞ"), this);
    place(imageFrame, 3180, 120, 1695, 2955);
    miniature_ = new MiniatureView(this);
    place(miniature_, 3360, 540, 1350, 2235);

    auto* colourFrame = new QGroupBox(tr("色の指定"), this);
    place(colourFrame, 4980, 120, 1515, 2955);
    const QString colourCaptions[] = {tr("背景..."), tr("文字..."), tr("時針..."),
                                      tr("分針..."), tr("秒針..."), QStringLiteral("Lomar..."),
                                      tr("紐...")};
    for (int i = 1; i <= 7; ++i) {
        auto* button = new QPushButton(colourCaptions[i - 1], colourFrame);
        place(button, 180, 300 + 360 * (i - 1), 1155, 315);
        connect(button, &QPushButton::clicked, this, [this, i] { chooseColour(i); });
        colourButtons_[at(i)] = button;
    }

    place(new QLabel(QStringLiteral("Designed by Velnor\u3000Version 1.00"), this), 180, 3180, 3375,
          195);
    auto* buttonBox = new QFrame(this);
    buttonBox->setFrameShape(QFrame::Box);
    place(buttonBox, 120, 3480, 6315, 555);
    ok_ = new QPushButton(tr("設定"), this);
    place(ok_, 180, 3540, 3135, 435);
    cancel_ = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    place(cancel_, 3360, 3540, 3015, 435);
    connect(ok_, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

void SettingsDialog::open() {
    // The whole window, its frame included, stands in the middle of the screen.
    const common::TwipsLayout layout(services_.screen.twipsPerPixelX(),
                                     services_.screen.twipsPerPixelY());
    move(layout
             .centredWindow(size(),
                            QSize(services_.screen.widthTwips(), services_.screen.heightTwips()))
             .topLeft());
    // Fills the controls and the miniature before the window can appear.
    load();
    // The window is shown inside the callback, so it stays hidden until the effect calls it.
    common::ZoomOpenEffect(*this, [this] {
        show();
        common::ApplyTopMost(*this, true);
        activateWindow();
    });
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsDialog::load() {
    EditColor = base_.Color;
    EditShape = base_.Shape;
    // A stored shape that is none of the three selects no option and draws no miniature until
    // the user picks one.
    if (DialScaleOf(base_.Shape)) {
        shapes_[at(base_.Shape)]->setChecked(true);
        // Checking the button from code does not emit idClicked, so the first miniature has to be
        // drawn explicitly.
        redrawPreview();
    }
    for (int i = 1; i <= kAlarmCount; ++i) {
        // An unavailable alarm shows an unchecked box and its whole row is disabled, the test
        // button included.
        const bool available = base_.Sound_c[at(i)] != kAlarmUnavailable;
        alarmBoxes_[at(i)]->setChecked(available && base_.Sound_c[at(i)] == kAlarmOn);
        for (QWidget* control :
             {static_cast<QWidget*>(alarmBoxes_[at(i)]), static_cast<QWidget*>(hourLists_[at(i)]),
              static_cast<QWidget*>(minuteLists_[at(i)]),
              static_cast<QWidget*>(testButtons_[at(i)])}) {
            control->setEnabled(available);
        }
        // A stored time outside the lists shows as "00".
        const int hour = base_.Sound_h[at(i)];
        const int minute = base_.Sound_m[at(i)];
        // The range check keeps the index valid: an hour of 24 selects entry 0, while 23 selects
        // the last one.
        hourLists_[at(i)]->setCurrentIndex(hour >= 0 && hour <= 23 ? hour : 0);
        minuteLists_[at(i)]->setCurrentIndex(minute >= 0 && minute <= 59 ? minute : 0);
    }
}

// The ids in the button group are 1 to 3, so the narrowing cast loses nothing.
void SettingsDialog::selectShape(int shape) {
    EditShape = static_cast<std::int16_t>(shape);
    redrawPreview();
}

void SettingsDialog::chooseColour(int role) {
    common::ChooseColour(*this, [this, role](std::optional<platform::BgrColour> chosen) {
        if (chosen) {
            EditColor[at(role)] = *chosen;
            redrawPreview();
        }
    });
}

void SettingsDialog::toggleTestSound(int alarm) {
    // Any of the three buttons stops a test sound; the caption changed is the clicked one's.
    TestPlaying = !TestPlaying;
    testButtons_[at(alarm)]->setText(TestPlaying ? kTestPlayingCaption : QString());
    if (TestPlaying) {
        // The path was fixed when the settings were loaded, and load() disables this button for an
        // alarm marked unavailable.
        services_.sound.playLooping(base_.AlarmSound[at(alarm)]);
    } else {
        services_.sound.stop();
    }
}

void SettingsDialog::redrawPreview() {
    const std::optional<ScaleFactors> scale = DialScaleOf(EditShape);
    if (!scale) {
        return; // no shape chosen yet
    }
    // The time is read at each redraw, so the hands show the moment of the last change and do not
    // run on. The numerals use the application's font, not the one set on this dialog.
    miniature_->setPicture(
        DrawMiniature(EditColor, *scale, services_.time.now(), QApplication::font()),
        EditColor[kBackground]);
}

// Starts from base_ so that fields without a control here are carried along. DialScale may then
// not match an edited Shape, but saveAndReload() loads the settings again, which derives it anew,
// and fills in the clock's current place and always-on-top choice.
PendulumSettings SettingsDialog::choices() const {
    PendulumSettings s = base_;
    s.Color = EditColor;
    s.Shape = EditShape;
    for (int i = 1; i <= kAlarmCount; ++i) {
        // An unavailable alarm has an unchecked box and so comes out as off; the unavailable state
        // is never handed on from here.
        s.Sound_c[at(i)] = alarmBoxes_[at(i)]->isChecked() ? kAlarmOn : kAlarmOff;
        // The index is the hour. A stored hour outside the list, shown as "00", is therefore saved
        // as 0.
        s.Sound_h[at(i)] = static_cast<std::int16_t>(hourLists_[at(i)]->currentIndex());
        s.Sound_m[at(i)] = static_cast<std::int16_t>(minuteLists_[at(i)]->currentIndex());
    }
    return s;
}

void SettingsDialog::accept() {
    // Lives until the function returns, so it spans both the saving and the rebuilding of the
    // clock window.
    const common::BusyCursor busy;
    app_.saveAndReload(choices());
    // Comes last because closing leads to the dialog's deletion, and choices() needs the controls.
    close();
}

} // namespace lomar
