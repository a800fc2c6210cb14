// Watches what widgets paint, from outside the toolkit layer: the paint events, the sum of their
// regions' areas and the bounding rectangle of the last one, in logical pixels.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>
#include <cstdint>

#include "graphics.h"

class TPaintProbe : public QObject {
 public:
  void Watch(QWidget* widget) { widget->installEventFilter(this); }
  void Reset() {
    Events = Pixels = 0;
    Last = {};
  }

  int64_t Events = 0;
  int64_t Pixels = 0;
  TRect Last;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const QRegion& region = static_cast<QPaintEvent*>(event)->region();
    ++Events;
    for (const QRect& r : region) Pixels += static_cast<int64_t>(r.width()) * r.height();
    const QRect box = region.boundingRect();
    Last = Rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    return false;
  }
};
