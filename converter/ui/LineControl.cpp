/*
 * A child widget that fills the rectangle spanned by two end points, both ends included, with its
 * colour and lets mouse events pass through.
 */
#include "LineControl.h"

#include <QPainter>

#include <algorithm>

LineControl::LineControl(const QString& name, QColor colour, QWidget* parent)
    : QWidget(parent), Colour(colour) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::SetEnds(int x1, int y1, int x2, int y2) {
    StartX = x1;
    StartY = y1;
    EndX = x2;
    EndY = y2;
    // Both ends fall inside the box: from (10,5) to (3,5) gives a box at (3,5), 8 wide and 1 high.
    setGeometry(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Colour);
}
