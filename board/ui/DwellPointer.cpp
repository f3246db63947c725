// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/DwellPointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

namespace vekora {

// The bar is a child of the window, not of the target, so it can be placed over any target in that
// window. It stays hidden until showOn.
DwellIndicator::DwellIndicator(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("DwellIndicator"));
    // A press on the bar is a press on the target beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // MainWindow sets this attribute when panels are windows of their own. The bar then becomes a
    // native window that lets input through.
    if (QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings)) {
        // Panels shown by the display server are windows: what stands over them must be one too.
        setWindowFlag(Qt::WindowTransparentForInput);
        setAttribute(Qt::WA_NativeWindow);
    }
    hide();
}

void DwellIndicator::setColours(const QColor& fill, const QColor& track, const QColor& edge) {
    // The bar repaints only when a colour really changes.
    if (fill == fill_ && track == track_ && edge == edge_) return;
    fill_ = fill;
    track_ = track;
    edge_ = edge;
    update();
}

// The 2-pixel border all round is painted in the edge colour. The fill and track lie inside it.
QRect DwellIndicator::inner() const { return rect().adjusted(2, 2, -2, -2); }

void DwellIndicator::showOn(QWidget* target, double fraction) {
    QWidget* win = parentWidget();
    const QRect r(target->mapTo(win, QPoint(0, 0)), target->size());
    // The bar height is a sixth of the target's height, clamped to 8..24, and the margin is a
    // third of that, but at least 3. For example, a target of 120×90 at (10,20) gives h = 15 and m
    // = 5, so the bar is (15, 90, 110, 15).
    const int h = std::clamp(r.height() / 6, 8, 24);
    const int m = std::max(3, h / 3);
    const QRect bar(r.left() + m, r.bottom() - m - h + 1, std::max(8, r.width() - 2 * m), h);
    if (geometry() != bar) {
        setGeometry(bar);
        // A new geometry forgets the old fill, so the next step repaints the whole inside.
        filled_ = -1;
    }
    // For example, with an inner width of 106 and a fraction of 0.5, 53 pixels are filled.
    // Fractions outside 0..1 are clamped.
    const int filled = static_cast<int>(std::lround(inner().width() * std::clamp(fraction, 0.0, 1.0)));
    if (filled != filled_) {
        // Only the part that changed is drawn again.
        const QRect in = inner();
        // Only the strip between the old and new fill is repainted: going from 53 to 60 updates 7
        // columns. A forgotten fill (-1) repaints the whole inner width.
        const int from = filled_ < 0 ? 0 : std::min(filled, filled_);
        const int to = filled_ < 0 ? in.width() : std::max(filled, filled_);
        filled_ = filled;
        update(QRect(in.left() + from, in.top(), to - from, in.height()));
    }
    if (isHidden()) {
        // On first showing, the whole bar is updated, edge included.
        update();
        show();
    }
    // The bar is raised on every call, so it stays above siblings that may have been raised since.
    raise();
}

void DwellIndicator::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect in = inner();
    // The edge fills whatever part of the exposed area lies outside the inner rectangle. The
    // inside splits at filled_, and max(0, …) makes -1 draw as no fill.
    for (const QRect& part : QRegion(e->rect()) - QRegion(in)) p.fillRect(part, edge_);
    const QRect done(in.left(), in.top(), std::max(0, filled_), in.height());
    p.fillRect(done & e->rect(), fill_);
    p.fillRect(QRect(in.left() + std::max(0, filled_), in.top(), in.width() - std::max(0, filled_), in.height()) & e->rect(),
               track_);
}

DwellPointer::DwellPointer(DwellSelector& selector) : selector_(selector) {
    // As an application-wide filter, it sees the events of every widget. The destructor removes
    // it.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

DwellPointer::~DwellPointer() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void DwellPointer::addTarget(QWidget* w, const DwellTarget& t) {
    targets_.insert(w, t);
    // When the widget is destroyed, its entry goes with it.
    connect(w, &QObject::destroyed, this, [this, w] { targets_.remove(w); });
}

void DwellPointer::addWindow(QWidget* w) {
    windows_.insert(w);
    connect(w, &QObject::destroyed, this, [this, w] { windows_.remove(w); });
}

// This is a linear search. If several widgets share a target, the first one in hash order is
// returned, and null if there is none.
QWidget* DwellPointer::widgetFor(const DwellTarget& t) const {
    for (auto it = targets_.cbegin(); it != targets_.cend(); ++it)
        if (it.value() == t) return const_cast<QWidget*>(static_cast<const QWidget*>(it.key()));
    return nullptr;
}

void DwellPointer::showProgress(const DwellTarget& t, double fraction, const QColor& fill, const QColor& track,
                                const QColor& edge) {
    // An unknown target does nothing, and any bar already shown stays.
    QWidget* target = widgetFor(t);
    if (!target) return;
    QWidget* win = target->window();
    // There is one indicator per top-level window, made on first use and owned by that window as
    // its Qt parent. Only one is shown at a time: one on another window is hidden first.
    DwellIndicator*& ind = indicators_[win];
    if (!ind) ind = new DwellIndicator(win);
    if (shown_ && shown_ != ind) shown_->hide();
    shown_ = ind;
    ind->setColours(fill, track, edge);
    ind->showOn(target, fraction);
}

void DwellPointer::hideProgress() {
    if (shown_) shown_->hide();
    shown_ = nullptr;
}

bool DwellPointer::watched(QObject* receiver) const {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    // A receiver counts if it, or any of its ancestors, was added with addWindow.
    for (QWidget* o = w; o; o = o->parentWidget())
        if (windows_.contains(o)) return true;
    return false;
}

DwellTarget DwellPointer::targetAt(QObject* receiver, QPoint global) const {
    // Found from the point, not from the receiver: a move that no widget takes is
    // handed on to each parent in turn, up to the window, which is no target.
    QWidget* win = static_cast<QWidget*>(receiver)->window();
    // childAt gives null over the window's own background. The walk then finds nothing and the
    // target is empty.
    QWidget* under = win->childAt(win->mapFromGlobal(global));
    for (QObject* o = under; o; o = o->parent()) {
        if (auto it = targets_.constFind(o); it != targets_.cend()) return it.value();
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) break;
    }
    return {};
}

bool DwellPointer::eventFilter(QObject* receiver, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Moves with a button held are not reported.
        if (me->buttons() == Qt::NoButton && watched(receiver))
            selector_.pointerAt(targetAt(receiver, me->globalPosition().toPoint()), me->globalPosition().toPoint());
        break;
    }
    case QEvent::Enter:
        if (watched(receiver)) {
            const QPoint at = static_cast<QEnterEvent*>(e)->globalPosition().toPoint();
            selector_.pointerAt(targetAt(receiver, at), at);
        }
        break;
    case QEvent::Leave:
        // Off a whole window (not from one of its widgets onto another).
        if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow() && windows_.contains(w)) selector_.pointerGone();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Both a press and a double click report one press to the selector.
        if (watched(receiver)) selector_.pressed();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
        // Where the pointer is, asked of the display: it may not have moved since it was last seen.
        if (windows_.contains(receiver)) selector_.windowChanged(QCursor::pos());
        break;
    default:
        break;
    }
    // The filter never consumes an event: each one goes on to its receiver.
    return false;
}

}  // namespace vekora
