/*
 * Starts the program through FrameFixture, opens the channel window by triggering the "MDIEditCH"
 * action, makes it active and looks up the grid and the named line edit and combo boxes, so tests
 * can click cells and type as a user does. Cell contents are read through the codeplug, and
 * fillChannel fills a row directly without using the window. The pointers are null until SetUp
 * runs, and findChild gives null when no child of that name exists.
 */
#pragma once

#include "FrameFixture.h"
#include "PlanText.h"
#include "codeplug/ChannelTableModel.h"
#include "codeplug/Codeplug.h"
#include "codeplug/gui/ChannelWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The started program with the channel window open and active, driven by mouse and keys.
class ChannelWindowFixture : public FrameFixture {
protected:
    void SetUp() override {
        start();
        action("MDIEditCH")->trigger();
        window = frame->channelWindow();
        QApplication::setActiveWindow(window);
        // Stops the test if the window never becomes active, before any clicks or keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        grid = window->grid();
        // Focus on the grid, so key presses without a click reach it.
        grid->setFocus();
        editor = window->findChild<QLineEdit*>("TXTFin");
        tones = window->findChild<QComboBox*>("CboQT");
        options = window->findChild<QComboBox*>("Cbo2");
    }

    Codeplug& codeplug() { return frame->codeplug(); }
    QString cell(int row, int column) { return cellText(codeplug(), row, column); }

    // Scrolls first so that visualRect lies inside the viewport, then clicks the centre of the
    // cell.
    void click(int row, int column) {
        const QModelIndex index = window->model()->indexOf(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Opens the RX or TX cell, types the text and presses Enter.
    void typeFrequency(int row, int column, const QString& text) {
        click(row, column);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Bypasses the window: the codeplug fills the row from the frequency converted by mhz.
    void fillChannel(int row, const QString& frequency) {
        codeplug().fillNewChannel(row, mhz(frequency));
    }

    ChannelWindow* window = nullptr;
    QTableView* grid = nullptr;
    QLineEdit* editor = nullptr;
    QComboBox* tones = nullptr;
    QComboBox* options = nullptr;
};
