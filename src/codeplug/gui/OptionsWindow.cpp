/*
 * Builds the six drop-down lists from the Placements table, fills each from its feature's list
 * definition and keeps it under the feature's number, where list() finds it. Picking an item
 * records an undoable step that sets that feature in the codeplug. The codeplug's featuresChanged
 * signal runs showFeatures, which moves every list to the codeplug's current index. That call
 * fires currentIndexChanged again, so the handler compares the index with the codeplug's value and
 * records a step only when they differ; redisplaying after undo or a load adds no steps.
 */
#include "codeplug/gui/OptionsWindow.h"

#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "ui/ProgramClosing.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Where each list sits in the frame: row and column pair (label, list).
struct Placement {
    Feature feature;
    int row;
    int column;
};
// A column of 0 puts the pair in grid columns 0 and 1, and a column of 1 puts it in grid columns 2
// and 3.
constexpr Placement Placements[] = {
    {Feature::Squelch, 0, 0},      {Feature::BatterySave, 1, 0}, {Feature::SideButton3, 2, 0},
    {Feature::TimeOutTimer, 0, 1}, {Feature::Voice, 1, 1},       {Feature::VoiceLevel, 2, 1},
};
} // namespace

OptionsWindow::OptionsWindow(Session& session, const ProgramClosing& closing, QWidget* parent)
    : ChildWindow(parent), m_session(session), m_closing(closing), m_codeplug(session.codeplug()) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Optional Features"));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(12);
    for (const Placement& place : Placements) {
        const FeatureList& def = featureList(place.feature);
        auto* label =
            new QLabel(QCoreApplication::translate("OptionalFeatures", def.label.toUtf8()), frame);
        auto* combo = new QComboBox(frame);
        combo->setObjectName(def.controlName);
        combo->addItems(def.items);
        label->setBuddy(combo);
        grid->addWidget(label, place.row, place.column * 2);
        grid->addWidget(combo, place.row, place.column * 2 + 1);
        // The array is sized FeatureCount, so each Feature's numeric value must lie below
        // FeatureCount.
        m_lists[static_cast<int>(place.feature)] = combo;
        const Feature feature = place.feature;
        // The feature is copied into the lambda, so each list's handler keeps its own feature.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, feature](int index) {
            // An index of -1 comes from a list with no current item and is ignored. An index equal
            // to the codeplug's value comes from showFeatures, or from a repeated pick, and
            // records nothing.
            if (index >= 0 && index != m_codeplug.features().index(feature))
                m_session.history().record(PlanSteps::changeFeature(feature),
                                           [&] { m_codeplug.setFeature(feature, index); });
        });
    }
    // Grid column 2 holds the labels of the right-hand pairs; its minimum width keeps them apart
    // from the left-hand lists.
    grid->setColumnMinimumWidth(2, 24);

    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("CmdOK"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The handlers are already connected, so this first display also runs them; they find every
    // index equal to the codeplug's value and record nothing.
    showFeatures();
    connect(&m_codeplug, &Codeplug::featuresChanged, this, &OptionsWindow::showFeatures);
}

void OptionsWindow::showFeatures() {
    // Every feature in AllFeatures needs an entry in Placements; otherwise list(f) is null here.
    for (Feature f : AllFeatures)
        list(f)->setCurrentIndex(m_codeplug.features().index(f));
}

bool OptionsWindow::programClosing() const { return m_closing.isClosing(); }
