#pragma once

#include "platform/ui/collection/ScrollView.h"
#include "platform/ui/text/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

namespace platform::ui {

class Label;

// A read-only text of any length: wrapped to the view's width from its top, never shortened.
// When the text is taller than the view, a drag scrolls it up and down. Plain text takes the
// view's font and colour; an attributed text brings its own where it sets them. The background
// is clear unless set.
class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(const QRectF& frame);
    ~TextView() override;

    QString text() const;
    // Replaces any attributed text.
    void setText(const QString& text);
    AttributedText attributedText() const;
    void setAttributedText(const AttributedText& text);
    // The system font at 12 points and black, unless set.
    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);

    // The size the whole text takes at `size`'s width (no width: one line per paragraph),
    // however tall that is.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;

private:
    void setUpText();
    void textChanged();

    std::shared_ptr<Label> label_;
};

} // namespace platform::ui
