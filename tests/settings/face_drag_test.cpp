// SPDX-License-Identifier: MIT
#include "queloclock/ball_numbers.h"
#include "queloclock/face/clock_face.h"
#include "queloclock/quelo_app.h"
#include "tests/settings/dialog_fixture.h"

#include <gtest/gtest.h>

namespace {

// Where each numeral stands from numeral 12: the ring's shape.
std::vector<QPoint> RingShape(quelo::ClockFace& face) {
    std::vector<QPoint> shape;
    for (int k = 1; k <= quelo::kNumeralCount; ++k) {
        shape.push_back(face.ball(k).position() - face.ball(12).position());
    }
    return shape;
}

// A drag whose release never reached the clock (its ball was shown again meanwhile, as a window
// the window manager manages, which ends the pointer's grab) must not leave the dragged numeral
// off the ring and every later press ignored: the next press ends it where it stands.
TEST(ClockFaceDrag, APressAfterADragWhoseReleaseNeverCameEndsThatDragFirst) {
    tests::DialogFixture fixture;
    quelo::QueloApp app(fixture.services());
    app.start();
    quelo::ClockFace& face = app.face();
    const std::vector<QPoint> round = RingShape(face);
    const QPoint six = face.ball(6).position() + QPoint(12, 12);
    emit face.ball(6).pressed(6, Qt::LeftButton, six);
    emit face.ball(6).moved(6, six + QPoint(40, 0));
    ASSERT_NE(RingShape(face), round) << "the dragged numeral did not move";

    const QPoint three = face.ball(3).position() + QPoint(12, 12);
    emit face.ball(3).pressed(3, Qt::LeftButton, three);
    emit face.ball(3).moved(3, three + QPoint(0, 30));
    emit face.ball(3).released(3, Qt::LeftButton, three + QPoint(0, 30));

    EXPECT_EQ(RingShape(face), round) << "the ring is not round after the next drag";
}

} // namespace
