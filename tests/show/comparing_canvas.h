// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/show/stage_back_buffer.h"
#include "queloclock/show/stage_state.h"

#include <QImage>
#include <array>
#include <memory>

namespace showtest {

// A stage canvas that draws into two back buffers, one updating only what changed and one
// repainting the whole stage, each with a screen that gets only the regions its presents hand on.
// After every present the two screens and the two back buffers must be the same.
class ComparingCanvas final : public quelo::StageCanvas {
  public:
    ComparingCanvas(QSize size, const quelo::StageGeometry& s,
                    const std::array<platform::Raster, quelo::kBallCount + 1>& sprites,
                    const platform::Raster& photograph);

    void clear() override;
    void drawSprite(int sprite, QPoint topLeft) override;
    void drawZoomedSprite(int sprite, QPoint topLeft, int size) override;
    void present() override;
    void showPhotographIn(const QRect& ellipseBounds) override;
    void hidePhotograph() override;

    int frames = 0;
    int screenMismatches = 0;
    int bufferMismatches = 0;

  private:
    template <typename F> void each(F f) {
        f(*buffers_[0]);
        f(*buffers_[1]);
    }

    std::array<std::unique_ptr<quelo::StageBackBuffer>, 2> buffers_;
    // What a window showing each buffer holds: everything painted once, then only what the
    // presents hand on.
    std::array<QImage, 2> screens_;
};

// A photograph whose every pixel differs from its neighbours.
platform::Raster Gradient(QSize size);

} // namespace showtest
