#pragma once
// A panel of the board: a QLabel that keeps its caption drawn. The board's
// captions are large, and Qt draws glyphs that large from their outlines on
// every paint; a scanning board repaints panels each step, so each panel keeps
// the pixels of its caption for every background it has shown (the scan uses
// two or three) and paints them again as they are.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <array>

namespace vekora {

class PanelLabel final : public QLabel {
public:
    explicit PanelLabel(QWidget* parent);

    // How many times a caption was drawn from the font (tests).
    int captionRenders() const { return renders_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Drawn {
        QColor background;
        QImage pixels;  // the caption's box on that background; null: none in the panel
        QRectF target;  // where they go, in the label's coordinates
    };
    // The caption on `background` as QLabel itself draws it, in the caption's box.
    Drawn draw(const QColor& background) const;
    // What the drawn pixels depend on besides the background.
    struct Key {
        QString text;
        QFont font;
        QSize size;
        Qt::Alignment alignment;
        QColor ink;
        qreal dpr = 0;
        bool enabled = true;
        bool operator==(const Key&) const = default;
    };
    Key key() const;
    bool cacheable() const;

    Key key_;
    std::array<Drawn, 3> drawn_{};
    std::size_t next_ = 0;  // the entry replaced when a fourth background comes
    int renders_ = 0;
};

}  // namespace vekora
