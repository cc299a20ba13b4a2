// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseView.h"

#include "sim/World.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace stiromat::course_window {

namespace {

// Paints the simulated world from above in two layers. A change of size fits the course into the
// widget, which sets scale_ and origin_, and paints the parts that stand still into floor_. A
// repaint copies that picture and draws the model over it from the world's present pose, outputs
// and lamp. toScreen uses the same scale_ and origin_, so its answers hold only once drawFloor has
// run for the present size.
constexpr double PreferredScale = 2;
constexpr int MaxPreferredWidth = 900;
constexpr int MaxPreferredHeight = 700;

const QColor BodyColour(40, 90, 200);
const QColor ForwardColour(40, 170, 60);
const QColor BackwardColour(230, 120, 20);
const QColor StoppedColour(90, 90, 90);

QColor wheelColour(const sim::Output& output) {
    if (!output.on)
        return StoppedColour;
    return output.forward ? ForwardColour : BackwardColour;
}

} // namespace

CourseView::CourseView(const sim::World& world, QWidget* parent) : QWidget(parent), world_(world) {
    // Qt then leaves out clearing the background, which works because paintEvent begins by
    // covering the whole widget with floor_.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

QSize CourseView::sizeHint() const {
    const sim::Course& course = world_.course();
    // The scale drops below 2 only where a limit would be passed: 300 by 200 cells give 600 by
    // 400, while 600 by 400 cells take min(2, 1.5, 1.75) and give 900 by 600.
    const double fit = std::min({PreferredScale, double(MaxPreferredWidth) / course.width(),
                                 double(MaxPreferredHeight) / course.height()});
    return {static_cast<int>(course.width() * fit), static_cast<int>(course.height() * fit)};
}

QPointF CourseView::toScreen(sim::Point point) const {
    return origin_ + QPointF(point.x * scale_, point.y * scale_);
}

void CourseView::resizeEvent(QResizeEvent*) {
    drawFloor();
}

void CourseView::drawFloor() {
    const sim::Course& course = world_.course();
    // The smaller ratio keeps the whole course in sight, with bars on the other two sides. A 400
    // by 300 view of a 200 by 100 course gets min(2, 3) = 2, a 400 by 200 picture and the origin
    // (0, 50).
    scale_ = std::min(double(width()) / course.width(), double(height()) / course.height());
    const QSize size(std::max(1, static_cast<int>(course.width() * scale_)),
                     std::max(1, static_cast<int>(course.height() * scale_)));
    origin_ = QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);

    QImage floor(course.width(), course.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < course.height(); ++y) {
        // Filled row by row because QImage pads its rows to whole 32-bit words while the cells lie
        // packed. A reading of 50 becomes 50 * 255 / 100 = 127.
        uchar* row = floor.scanLine(y);
        const std::uint8_t* cells =
            course.floor().data() + static_cast<std::size_t>(y) * course.width();
        for (int x = 0; x < course.width(); ++x)
            row[x] = static_cast<uchar>(cells[x] * 255 / 100);
    }
    QPixmap picture(this->size());
    picture.fill(QColor(30, 30, 30));
    QPainter painter(&picture);
    painter.drawImage(QRectF(origin_, QSizeF(size)), floor);
    painter.setRenderHint(QPainter::Antialiasing);
    const sim::Gate& gate = course.finish();
    const QRectF gateRect(toScreen({gate.x, gate.y}),
                          QSizeF(gate.width * scale_, gate.height * scale_));
    painter.fillRect(gateRect, QBrush(QColor(220, 40, 40, 150), Qt::BDiagPattern));
    painter.setPen(QPen(QColor(220, 40, 40), 2));
    painter.drawRect(gateRect);
    painter.setPen(QPen(QColor(40, 170, 60), 2));
    const sim::Pose& start = course.start();
    painter.drawEllipse(toScreen({start.x, start.y}), sim::World::BodyRadius * scale_,
                        sim::World::BodyRadius * scale_);
    floor_ = picture;
}

void CourseView::paintEvent(QPaintEvent*) {
    // Only the size is checked, so the course is taken to stay the same while the view shows it.
    if (floor_.size() != size())
        drawFloor();
    QPainter painter(this);
    painter.drawPixmap(0, 0, floor_);
    painter.setRenderHint(QPainter::Antialiasing);

    const sim::Pose& pose = world_.pose();
    const QPointF centre = toScreen({pose.x, pose.y});
    // From here on the model is drawn in its own frame and in centimetres, with x pointing ahead
    // and y to its right.
    painter.translate(centre);
    // The floor's y grows downwards, so a counter-clockwise heading turns the
    // painter the other way.
    painter.rotate(-pose.heading * 180 / std::numbers::pi);
    painter.scale(scale_, scale_);

    const double r = sim::World::BodyRadius;
    const sim::Outputs& outputs = world_.outputs();
    painter.setPen(Qt::NoPen);
    // Wheels on the model's right (A) and left (B) side.
    painter.setBrush(wheelColour(outputs[0]));
    painter.drawRect(QRectF(-r * 0.5, r * 0.6, r, r * 0.4));
    painter.setBrush(wheelColour(outputs[1]));
    painter.drawRect(QRectF(-r * 0.5, -r, r, r * 0.4));

    painter.setBrush(BodyColour);
    QPainterPath body;
    body.moveTo(sim::World::FrontAhead, 0);
    body.lineTo(-r * 0.7, r * 0.6);
    body.lineTo(-r * 0.7, -r * 0.6);
    body.closeSubpath();
    painter.drawPath(body);

    painter.setBrush(world_.lampLit() ? QColor(255, 230, 40) : QColor(60, 60, 40));
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawEllipse(QPointF(-r * 0.3, 0), r * 0.22, r * 0.22);

    // Left unfilled, so that the floor under the sensor stays visible.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(230, 30, 30), 1));
    painter.drawEllipse(QPointF(sim::World::SensorAhead, 0), 1.5, 1.5);
}

} // namespace stiromat::course_window
