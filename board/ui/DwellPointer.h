// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widget side of dwelling: which target the pointer is over, told to the
// selector from the pointer's own events, and the progress bar drawn over the
// target. Nothing here runs while the pointer is still.
#include "board/Dwell.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace vekora {

// A bar along the bottom of a target, filling in the selection colour from the
// left, edged in the text colour so that it reads on every colour set. Only its
// own small rectangle is ever repainted.
class DwellIndicator final : public QWidget {
public:
    explicit DwellIndicator(QWidget* window);
    void setColours(const QColor& fill, const QColor& track, const QColor& edge);
    // Over `target` (a widget of the same window), `fraction` 0..1 filled.
    void showOn(QWidget* target, double fraction);
    int filledPixels() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect inner() const;
    QColor fill_, track_, edge_;
    int filled_ = -1;
};

class DwellPointer final : public QObject {
public:
    explicit DwellPointer(DwellSelector& selector);
    ~DwellPointer() override;

    // The widget (with everything in it) is the target t.
    void addTarget(QWidget* w, const DwellTarget& t);
    // A window, or a part of one that comes and goes (a keypad): the pointer is
    // followed over it, and its opening, closing or moving counts as a change
    // under the pointer.
    void addWindow(QWidget* w);
    QWidget* widgetFor(const DwellTarget& t) const;

    // The indicator on the target's window, in that window's colours.
    void showProgress(const DwellTarget& t, double fraction, const QColor& fill, const QColor& track,
                      const QColor& edge);
    void hideProgress();
    DwellIndicator* indicator() const { return shown_; }

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The target under the global point in the receiver's window.
    DwellTarget targetAt(QObject* receiver, QPoint global) const;
    bool watched(QObject* receiver) const;

    DwellSelector& selector_;
    QHash<const QObject*, DwellTarget> targets_;
    QSet<const QObject*> windows_;
    QHash<const QWidget*, DwellIndicator*> indicators_;  // one per top-level window
    QPointer<DwellIndicator> shown_;
};

}  // namespace vekora
