#pragma once

#include <QColor>
#include <QWidget>

/** A horizontal line drawn between two end points, one pixel thick; ignores the mouse. */
class LineControl : public QWidget {
    Q_OBJECT

  public:
    LineControl(const QString& name, QColor colour, QWidget* parent);

    void SetEnds(int x1, int y1, int x2, int y2);
    int X1() const { return StartX; }
    int Y1() const { return StartY; }
    int X2() const { return EndX; }
    int Y2() const { return EndY; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor Colour;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};
