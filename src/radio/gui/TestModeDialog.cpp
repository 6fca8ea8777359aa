/*
 * Lays out a field and label for each alignment value that has a test-mode name, then runs two
 * kinds of job through RadioDialog. A read-out fills the fields and enables writing once it
 * succeeds; a write sends the values in the fields. While a write runs, each edit is passed to the
 * port worker so frames not yet built carry it. Each field is kept with the value it maps to, so
 * reading out and writing walk the same list.
 */
#include "radio/gui/TestModeDialog.h"

#include "radio/AlignFields.h"
#include "radio/PortWorker.h"
#include "radio/TestMode.h"
#include "radio/gui/AlignField.h"
#include "radio/gui/AlignFieldLabels.h"
#include "radio/gui/WriteMessages.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using MemoryImage::AlignValues;

// The place of the fields (twips): the levels in pairs on the left, a gap between the pairs,
// the deviation points on the right.
constexpr int LeftLabel = 360, LeftField = 2040, RightLabel = 3600, RightField = 5160;
constexpr int FieldWidth = 735, FieldHeight = 285, RowStep = 480, PairGap = 240;
constexpr int FirstLeftTop = 360, FirstDeviationTop = 240;
// The field area has this fixed size in twips, converted to pixels per axis for this dialog.
constexpr int AreaWidth = 6240, AreaHeight = 4080;

} // namespace

TestModeDialog::TestModeDialog(SettingsFile& settings, QWidget* parent)
    : RadioDialog(settings, &WriteMessages::cannotOpenPort, parent) {
    setObjectName(QStringLiteral("dlgtest1"));
    setWindowTitle(tr("调整参数"));

    m_readOut = new QPushButton(tr("读出"), this);
    m_readOut->setObjectName(QStringLiteral("Command1"));
    connect(m_readOut, &QPushButton::clicked, this, &TestModeDialog::onReadOut);
    m_start = new QPushButton(tr("写入(&W)"), this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    // Disabled until a read-out succeeds, so nothing is written from this dialog before values
    // have come from the radio.
    m_start->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, &TestModeDialog::onWrite);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Fields"));
    area->setFixedSize(twipsToPixelsX(*this, AreaWidth), twipsToPixelsY(*this, AreaHeight));
    buildFields(area);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_readOut);
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TestModeDialog::buildFields(QWidget* area) {
    const auto x = [this](int twips) { return twipsToPixelsX(*this, twips); };
    const auto y = [this](int twips) { return twipsToPixelsY(*this, twips); };
    int left = 0, right = 0;
    for (const AlignFields::Field& value : AlignFields::all()) {
        const AlignFieldLabel& shown = alignFieldLabel(value.address);
        // Values without a test-mode name get no field and advance neither column's row count.
        if (!shown.testModeName)
            continue;
        const bool deviation = AlignFields::isDeviation(value);
        // Deviation rows step 480 twips down from 240. Level rows step 480 down from 360, with 240
        // more after each pair, so the third level field sits at 360 + 960 + 240 = 1560.
        const int top = deviation ? FirstDeviationTop + RowStep * right++
                                  : FirstLeftTop + RowStep * left + PairGap * (left / 2);
        if (!deviation)
            ++left;
        const int labelLeft = deviation ? RightLabel : LeftLabel;
        const int fieldLeft = deviation ? RightField : LeftField;
        // Until the first read-out the fields show 0, the deviation points 255.
        auto* field = new AlignField(QLatin1String(shown.testModeName),
                                     deviation ? QStringLiteral("255") : QStringLiteral("0"), area);
        field->setGeometry(x(fieldLeft), y(top), x(FieldWidth), y(FieldHeight));
        auto* label = new QLabel(shown.label, area);
        label->setObjectName(QStringLiteral("Lbl") + QLatin1String(shown.testModeName));
        label->setGeometry(x(labelLeft), y(top), x(fieldLeft - labelLeft), y(FieldHeight));
        m_fields.push_back({field, &value});
        connect(field, &QLineEdit::textChanged, this, &TestModeDialog::fieldChanged);
    }
}

MemoryImage::AlignValues TestModeDialog::fieldValues() const {
    AlignValues values;
    // The fields hold digits only and clamp above 255, so every text is a value; an empty
    // field counts as 0, as it reads once left.
    for (const FieldSlot& slot : m_fields)
        slot.value->value(values) = slot.field->value().value_or(0);
    return values;
}

void TestModeDialog::onReadOut() {
    RadioJob job;
    job.kind = RadioJob::Kind::TestReadOut;
    // No widgets are disabled and only the finished handler is set; a click while a job runs is
    // ignored by startJob.
    startJob(job, {}, {{}, {}, [this](const JobResult& result) { showReadOut(result); }});
}

void TestModeDialog::showReadOut(const JobResult& result) {
    if (result.readOut) {
        AlignValues values = result.readOut->values;
        for (const FieldSlot& slot : m_fields)
            if (TestMode::readOutBlock(slot.value->address) <= result.readOut->blocksRead)
                slot.field->setText(QString::number(slot.value->value(values)));
    }
    // Once a read-out has succeeded, writing stays enabled; a later failed read-out does not
    // disable it again.
    if (result.ok())
        m_start->setEnabled(true);
    // Called for every result; a successful one has no message.
    tellOutcome(result, WriteMessages::ReadOutOutcomes);
}

void TestModeDialog::onWrite() {
    RadioJob job;
    job.kind = RadioJob::Kind::TestWrite;
    // The values are taken from the fields at the click; later edits reach the running write only
    // through fieldChanged.
    job.alignValues = fieldValues();
    startJob(job, {}, {{}, {}, [this](const JobResult& result) {
                           tellOutcome(result, WriteMessages::WriteOutcomes);
                       }});
}

void TestModeDialog::fieldChanged() {
    // The fields stay editable while a write runs; its frames not yet built take the change.
    if (isBusy())
        worker().setAlignValues(fieldValues());
}
