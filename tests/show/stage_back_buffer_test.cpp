#include "queloclock/face/ball_picture.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage_back_buffer.h"
#include "show_test_support.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace showtest;
using quelo::OpeningEffect;
using quelo::StageBackBuffer;

// What a window showing the buffer holds: it starts with everything painted once and then gets
// only the regions each present hands on.
struct ScreenCopy {
    void repaint(const StageBackBuffer& buffer, const QRegion& region) {
        QPainter painter(&image);
        buffer.paint(painter, region);
    }
    QImage image;
};

// Draws into both buffers; after every present the two screens and back buffers must match.
class ComparingCanvas final : public quelo::StageCanvas {
  public:
    ComparingCanvas(QSize size, const quelo::StageState& s,
                    const std::array<platform::Raster, quelo::kBallCount + 1>& sprites,
                    const platform::Raster& photograph) {
        for (int k = 0; k < 2; ++k) {
            const auto updates = k == 0 ? StageBackBuffer::Updates::ChangedAreas
                                        : StageBackBuffer::Updates::WholeStage;
            auto& screen = screens_[static_cast<std::size_t>(k)];
            screen.image = QImage(size, QImage::Format_RGB32);
            buffers_[static_cast<std::size_t>(k)] = std::make_unique<StageBackBuffer>(
                size, s.M_Color_B, s.Ball_Size, sprites, photograph, updates,
                [this, k, &screen](const QRegion& region) {
                    screen.repaint(*buffers_[static_cast<std::size_t>(k)], region);
                });
            screen.repaint(*buffers_[static_cast<std::size_t>(k)], QRect(QPoint(), size));
        }
    }

    void clear() override {
        each([](StageBackBuffer& b) { b.clear(); });
    }
    void drawSprite(int i, QPoint at) override {
        each([&](StageBackBuffer& b) { b.drawSprite(i, at); });
    }
    void drawZoomedSprite(int i, QPoint at, int size) override {
        each([&](StageBackBuffer& b) { b.drawZoomedSprite(i, at, size); });
    }
    void showPhotographIn(const QRect& e) override {
        each([&](StageBackBuffer& b) { b.showPhotographIn(e); });
    }
    void hidePhotograph() override {
        each([](StageBackBuffer& b) { b.hidePhotograph(); });
    }
    void present() override {
        each([](StageBackBuffer& b) { b.present(); });
        ++frames;
        if (screens_[0].image != screens_[1].image) {
            ++screenMismatches;
        }
        if (buffers_[0]->backBuffer().image() != buffers_[1]->backBuffer().image()) {
            ++bufferMismatches;
        }
    }

    int frames = 0;
    int screenMismatches = 0;
    int bufferMismatches = 0;

  private:
    template <typename F> void each(F f) {
        f(*buffers_[0]);
        f(*buffers_[1]);
    }

    std::array<std::unique_ptr<StageBackBuffer>, 2> buffers_;
    std::array<ScreenCopy, 2> screens_;
};

platform::Raster Gradient(QSize size) {
    platform::Raster picture(size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.image().setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        }
    }
    return picture;
}

TEST(StageBackBuffer, UpdatingOnlyWhatChangedShowsWhatAFullRepaintShows) {
    struct Case {
        OpeningEffect effect;
        QPoint form; // twips
    };
    const Case cases[] = {
        {OpeningEffect::Zoom, {3000, 2250}},   {OpeningEffect::Spiral, {3000, 2250}},
        {OpeningEffect::Orbit1, {3000, 2250}}, {OpeningEffect::Orbit2, {3000, 2250}},
        {OpeningEffect::Orbit2, {-200, 4300}}, // a clock partly off the screen
    };
    for (const Case& c : cases) {
        ClockSetup setup;
        setup.screenPx = QSize(400, 300);
        setup.loop = 2;
        setup.formTwips = c.form;
        quelo::StageInput input = quelo::ClockSetupInput(setup);
        input.settings.M_Color_B = 0x203040;
        quelo::StageState state;
        quelo::LoadStage(state, input);
        ComparingCanvas canvas(setup.screenPx, state, DistinctSprites(25, state.M_Color_B),
                               Gradient(setup.screenPx));
        platform::ScriptedRandom random({0.13, 0.71, 0.42, 0.97, 0.05, 0.58});
        quelo::WaitingClock clock(QTime(3, 0));
        quelo::Stage stage(state, canvas, random, clock, clock);
        stage.IrisToClock();
        stage.HidePhotograph();
        quelo::PlayShowFromRedraw(stage, c.effect);

        EXPECT_GT(canvas.frames, 67 + 60 + 100);
        EXPECT_EQ(canvas.screenMismatches, 0) << static_cast<int>(c.effect);
        EXPECT_EQ(canvas.bufferMismatches, 0) << static_cast<int>(c.effect);
    }
}

TEST(StageBackBuffer, SpritesAreOredOntoTheShowColour) {
    quelo::ClockSettings settings;
    settings.Ball_Size = 25;
    settings.M_Color_B = 0x404040;
    settings.M_Color[quelo::kNumerals] = 0x800000;
    const platform::Raster ball = quelo::PlainBall(settings, quelo::kNumerals);
    std::array<platform::Raster, quelo::kBallCount + 1> sprites;
    sprites[1] = ball;
    StageBackBuffer buffer(QSize(100, 80), settings.M_Color_B, 25, sprites, platform::Raster(),
                           StageBackBuffer::Updates::ChangedAreas, {});
    buffer.clear();
    buffer.drawSprite(1, {10, 20});
    const platform::Raster& back = buffer.backBuffer();
    // The corners are the show colour OR-ed with itself; the ball is lightened by it.
    EXPECT_EQ(back.pixel(10, 20), 0x404040u);
    EXPECT_EQ(back.pixel(10 + 12, 20 + 12), ball.pixel(12, 12) | 0x404040u);
    EXPECT_EQ(back.pixel(50, 50), 0x404040u);
}

TEST(StageBackBuffer, ThePhotographShowsWholeThenInsideTheIrisThenNotAtAll) {
    const QSize size(120, 90);
    const platform::Raster photograph = Gradient(size);
    StageBackBuffer buffer(size, 0x000010, 10, {}, photograph,
                           StageBackBuffer::Updates::ChangedAreas, {});
    const auto seen = [&](int x, int y) {
        QImage screen(size, QImage::Format_RGB32);
        QPainter painter(&screen);
        buffer.paint(painter, QRect(QPoint(), size));
        painter.end();
        return platform::fromRgb(screen.pixel(x, y));
    };
    EXPECT_EQ(seen(2, 2), photograph.pixel(2, 2));
    buffer.showPhotographIn(QRect(20, 10, 60, 40));
    EXPECT_EQ(seen(50, 30), photograph.pixel(50, 30));
    EXPECT_EQ(seen(21, 11), 0x000010u); // inside the bounds, outside the ellipse
    EXPECT_EQ(seen(2, 2), 0x000010u);
    buffer.hidePhotograph();
    EXPECT_EQ(seen(50, 30), 0x000010u);
}

} // namespace
