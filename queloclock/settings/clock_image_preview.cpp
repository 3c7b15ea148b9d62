// SPDX-License-Identifier: MIT
#include "queloclock/settings/clock_image_preview.h"

#include "common/busy_cursor.h"
#include "common/topmost.h"
#include "common/twips_layout.h"
#include "common/zoom_open_effect.h"
#include "queloclock/settings/preview_picture.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

namespace quelo {

namespace {

// Builds a fixed-size window that shows a miniature clock, laid out in twips and converted to
// pixels by one TwipsLayout. The constructor places the controls first, because the display's
// pixel size decides the geometry of the picture, and composes the raster after that. The display
// holds a reference to the dialog's raster, so it paints whatever was composed last without being
// told. Nothing redraws the clock later: each paint copies the same image.
constexpr int kPanelWidth = 3435;
constexpr int kPanelHeight = 3915;
constexpr platform::BgrColour kWindowGrey = 0xC0C0C0;

// The picture box the miniature is drawn in, with a sunken border round it.
class PreviewDisplay final : public QFrame {
  public:
    PreviewDisplay(const platform::Raster& picture, QWidget* parent)
        : QFrame(parent), picture_(picture) {
        setObjectName(QStringLiteral("Display"));
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner scope ends this painter before QFrame::paintEvent opens its own, since Qt
            // allows one active painter on a widget at a time.
            QPainter painter(this);
            painter.drawImage(contentsRect().topLeft(), picture_.image());
        }
        QFrame::paintEvent(event);
    }

  private:
    const platform::Raster& picture_;
};

} // namespace

ClockImagePreview::ClockImagePreview(const ClockSettings& choices, platform::Services services,
                                     QWidget* settingsDialog)
    : QDialog(settingsDialog) {
    const common::BusyCursor busy;
    setObjectName(QStringLiteral("Quelo_Im"));
    setWindowTitle(tr("時計のｲﾒｰｼﾞ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::toQColor(kWindowGrey));
    setPalette(grey);
    setAutoFillBackground(true);

    const common::TwipsLayout layout(services.screen.twipsPerPixelX(),
                                     services.screen.twipsPerPixelY());
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Pic_b0"));
    layout.place(*panel, 0, 0, kPanelWidth, kPanelHeight);
    auto* frame = new QGroupBox(panel);
    frame->setObjectName(QStringLiteral("Frame1"));
    layout.place(*frame, 120, 60, 3135, 3255);
    auto* close = new QPushButton(tr("閉じる"), panel);
    close->setObjectName(QStringLiteral("cmd_can"));
    QFont captionFont(QStringLiteral("ＭＳ Ｐゴシック"));
    captionFont.setPointSizeF(9.75);
    close->setFont(captionFont);
    layout.place(*close, 2100, 3420, 1155, 315);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* display = new PreviewDisplay(picture_, this);
    layout.place(*display, 360, 420, 2715, 2715);
    display->raise();

    const QSize client = layout.toPixels(kPanelWidth, kPanelHeight);
    resize(client);
    move(layout
             .centredWindow(client,
                            QSize(services.screen.widthTwips(), services.screen.heightTwips()))
             .topLeft());

    const PreviewGeometry geometry =
        PreviewGeometryOf(choices, services.screen.twipsPerPixelX(), display->size());
    picture_ = ComposePreview(choices, geometry, services.time.now(),
                              display->contentsRect().size(), QApplication::font());
    common::ApplyTopMost(*this, true);
}

// The window is shown from the callback given to the effect. It is already a child of the settings
// dialog by then, which lets openPreview() find it before it is visible.
void ClockImagePreview::openZoomed() {
    common::ZoomOpenEffect(*this, [this] {
        show();
        raise();
        activateWindow();
    });
}

} // namespace quelo
