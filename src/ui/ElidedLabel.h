#pragma once

#include <QLabel>

// A one-line label that never asks for the width of its text: a text longer than the room it
// is given ends in "…", and the whole text is its tooltip. A status-bar note of any length
// therefore never widens the window it sits in.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    // The text as it is drawn at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
