#pragma once

#include <QImage>
#include <QVariantMap>
#include <QWidget>

#include <array>

// A segmented progress bar: a sunken frame filled from the left with separate 8-pixel blocks
// cut from one of eight colour skins. Out-of-range settings are refused with a message and
// change nothing. With Style 0 the blocks grow with Value; any other Style shows a short
// moving group of blocks instead.
class SegmentedProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedProgressBar(QWidget* parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int value() const { return m_value; }
    int barStyle() const { return m_style; }
    int progressLook() const { return m_look; }

    void setMinimum(int min);
    void setMaximum(int max);
    void setValue(int value);
    void setBarStyle(int style) { m_style = style; }
    // 0..7 picks a skin; any other number keeps the current one.
    void setProgressLook(int look);

    // The five properties under "Min", "Max", "Value", "Style" and "ProgressLook"; values
    // equal to their defaults are not written. Reading applies ProgressLook through its setter.
    void writeProperties(QVariantMap& store) const;
    void readProperties(const QVariantMap& store);

    // What the bar shows, in device-independent pixels.
    QImage picture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void updateBlocks();
    void moveGroup();
    void drawPiece(const QImage& piece, int x);
    int scale() const;

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_style = 0;
    int m_look = 0;

    std::array<QImage, 3> m_pc; // the active skin's pieces
    QImage m_surface;
    int m_nextBlock = 4;
    int m_groupPosition = 4;
    qint64 m_lastDrawn = 0;
    bool m_barFull = false;
};
