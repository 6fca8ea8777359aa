/*
 * Builds the write dialog: mode buttons, alignment fields placed in twips and coloured by pair, a
 * progress bar, and the start and burn-in buttons. The chosen mode sets the start button's caption
 * and colour and is stored in the settings; load restores the stored mode once the port has
 * opened. A write plans its requests from the session and the mode, adding the field values only
 * in the initialising mode. It then runs as one job through RadioDialog with the mode buttons
 * disabled. A burn-in that gets no usable answer switches the dialog to the initialising mode.
 */
#include "radio/gui/WriteDialog.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "codeplug/Session.h"
#include "radio/AlignFields.h"
#include "radio/AlignText.h"
#include "radio/gui/AlignField.h"
#include "radio/gui/AlignFieldLabels.h"
#include "radio/gui/WriteMessages.h"
#include "ui/SegmentedProgressBar.h"
#include "ui/Twips.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

using WriteOperation::Mode;

// How one write mode's button looks; the array index is the mode's number, so entry i belongs to
// Mode(i).
struct ModeLook {
    const char* button;
    const char* caption;          // translated where shown
    std::optional<QColor> colour; // nothing: the system's button-text colour
    bool shown;
};

// Two of the four buttons are built hidden; a hidden mode can still be checked when the stored
// mode names it.
const std::array<ModeLook, 4>& modeLooks() {
    static const std::array<ModeLook, 4> looks = {{
        {"Option1", QT_TRANSLATE_NOOP("WriteDialog", "写频"), std::nullopt, true},
        {"Option2", QT_TRANSLATE_NOOP("WriteDialog", "写频+老化"), QColor(0, 0, 255), false},
        {"Option3", QT_TRANSLATE_NOOP("WriteDialog", "初始化写频"), QColor(255, 0, 0), true},
        {"Option4", QT_TRANSLATE_NOOP("WriteDialog", "频率递增"), QColor(0, 192, 0), false},
    }};
    return looks;
}

// The start button's caption before a mode is chosen, and the mnemonic its every caption has.
const char* const DesignCaption = QT_TRANSLATE_NOOP("WriteDialog", "写入(&W)");
// Appended to every mode caption on the start button, so the button keeps the same mnemonic
// whichever mode is chosen.
const char* const StartMnemonic = QT_TRANSLATE_NOOP("WriteDialog", "(&W)");

// The place of the alignment fields in Frame1 (twips): the levels in pairs on the left, a gap
// between the pairs, the deviation points on the right; and their colours, one per pair.
constexpr int LeftLabel = 360, LeftField = 2040, RightLabel = 3720, RightField = 5280;
constexpr int FieldWidth = 735, NarrowFieldWidth = 495, FieldHeight = 285, RowStep = 480;
constexpr int PairGap = 240, FirstTop = 360;
constexpr int FrameWidth = 6375, FrameHeight = 4965;
// One colour per pair of level rows, indexed by row / 2: rows 0 and 1 take the first, rows 2 and 3
// the second.
const QColor PairColours[] = {QColor(0, 0, 0), QColor(0, 0, 128), QColor(0, 128, 0),
                              QColor(0, 128, 128)};
const QColor DeviationColour(128, 128, 0);

// Changes one colour role on a copy of the widget's palette, leaving its other roles as they were.
void paintText(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

WriteDialog::WriteDialog(Session& session, QWidget* parent)
    : RadioDialog(session.settings(), &WriteMessages::cannotOpenPort, parent), m_session(session) {
    setObjectName(QStringLiteral("dlgWRITE1"));
    setWindowTitle(tr("向对讲机写数据"));

    m_start = new QPushButton(tr(DesignCaption), this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &WriteDialog::onWrite);
    m_burnIn = new QPushButton(tr("老化(&A）"), this);
    m_burnIn->setObjectName(QStringLiteral("Command1"));
    connect(m_burnIn, &QPushButton::clicked, this, &WriteDialog::onBurnIn);
    // Both frames are built here, before the layout below adds them; the frame members are null
    // until then.
    buildModes();
    buildAlignFields();
    m_bar = new SegmentedProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbar"));
    m_bar->setMinimumWidth(320);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_burnIn);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_modeFrame, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_alignFrame);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void WriteDialog::buildModes() {
    m_modeFrame = new QGroupBox(this);
    m_modeFrame->setObjectName(QStringLiteral("Frame2"));
    auto* layout = new QHBoxLayout(m_modeFrame);
    // Each mode button, when clicked, checks its mode and stores it in the settings.
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        const ModeLook& look = modeLooks()[i];
        auto* button = new QRadioButton(tr(look.caption), m_modeFrame);
        button->setObjectName(QLatin1String(look.button));
        button->setVisible(look.shown);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { chooseMode(Mode(i), true); });
        m_modes[i] = button;
    }
}

void WriteDialog::buildAlignFields() {
    m_alignFrame = new QGroupBox(this);
    m_alignFrame->setObjectName(QStringLiteral("Frame1"));
    const auto x = [this](int twips) { return twipsToPixelsX(*this, twips); };
    const auto y = [this](int twips) { return twipsToPixelsY(*this, twips); };
    m_alignFrame->setFixedSize(x(FrameWidth), y(FrameHeight));
    int left = 0, right = 0;
    for (const AlignFields::Field& value : AlignFields::all()) {
        const bool deviation = AlignFields::isDeviation(value);
        const int row = deviation ? right++ : left++;
        // Both columns start at 360 twips and step 480; level rows add 240 per finished pair. The
        // third deviation row sits at 360 + 960 = 1320, the third level row at 360 + 960 + 240 =
        // 1560.
        const int top = FirstTop + RowStep * row + (deviation ? 0 : PairGap * (row / 2));
        const int labelLeft = deviation ? RightLabel : LeftLabel;
        const int fieldLeft = deviation ? RightField : LeftField;
        // The battery-low field is narrower, leaving room for its up-down arrows just to its
        // right.
        const bool batteryLow = value.address == MemoryImage::BatteryLowAddress;
        const int width = batteryLow ? NarrowFieldWidth : FieldWidth;
        const QColor colour = deviation ? DeviationColour : PairColours[row / 2];
        const AlignFieldLabel& shown = alignFieldLabel(value.address);
        auto* field = new AlignField(QLatin1String(shown.writeName),
                                     QString::number(value.designValue), m_alignFrame);
        field->setGeometry(x(fieldLeft), y(top), x(width), y(FieldHeight));
        paintText(field, QPalette::Text, colour);
        // Kept in m_fields even when hidden below, so alignValues still collects the hidden
        // field's design value.
        m_fields.push_back({field, &value});
        auto* label = new QLabel(shown.label, m_alignFrame);
        label->setObjectName(QStringLiteral("Lbl") + QLatin1String(shown.writeName));
        label->setGeometry(x(labelLeft), y(top), x(fieldLeft - labelLeft), y(FieldHeight));
        paintText(label, QPalette::WindowText, colour);
        // The transmit-frequency value is written as its default and cannot be edited.
        if (value.address == MemoryImage::TxFrequencyValueAddress) {
            field->hide();
            label->hide();
        }
        if (batteryLow) {
            auto* upDown = new QWidget(m_alignFrame);
            upDown->setObjectName(QStringLiteral("UpDown1"));
            // The arrows fill a 240-twip column that starts where the narrow field ends.
            upDown->setGeometry(x(fieldLeft + width), y(top), x(240), y(FieldHeight));
            auto* arrows = new QVBoxLayout(upDown);
            arrows->setContentsMargins(0, 0, 0, 0);
            arrows->setSpacing(0);
            for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
                auto* button = new QToolButton(upDown);
                button->setObjectName(arrow == Qt::UpArrow ? QStringLiteral("UpDown1Up")
                                                           : QStringLiteral("UpDown1Down"));
                button->setArrowType(arrow);
                button->setAutoRepeat(true);
                button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
                arrows->addWidget(button);
                const int step = arrow == Qt::UpArrow ? 1 : -1;
                connect(button, &QToolButton::clicked, field, [field, step] {
                    // An empty field counts as 0, and the sum is clamped to 0..AlignText::Highest,
                    // so stepping down from 0 stays at 0.
                    const int stepped = int(field->value().value_or(0)) + step;
                    field->setText(QString::number(std::clamp(stepped, 0, AlignText::Highest)));
                });
            }
        }
    }
}

bool WriteDialog::load(int port) {
    if (!RadioDialog::load(port))
        return false;
    // Read only after the port opened; a stored text that names no mode leaves no button checked
    // and the design caption on the start button.
    const std::optional<Mode> stored = WriteOperation::modeOfText(
        m_session.settings().value(SettingsKeys::OptionSection, SettingsKeys::WriteMode));
    if (stored)
        chooseMode(*stored, false);
    return true;
}

void WriteDialog::chooseMode(Mode mode, bool store) {
    const auto i = std::size_t(mode);
    m_mode = mode;
    m_modes[i]->setChecked(true);
    const ModeLook& look = modeLooks()[i];
    m_start->setText(tr(look.caption) + tr(StartMnemonic));
    // The palette is reset first, so a colour from the previous mode does not stay on a mode that
    // has none.
    m_start->setPalette(QPalette());
    if (look.colour)
        paintText(m_start, QPalette::ButtonText, *look.colour);
    if (store) {
        // A mode that cannot be stored still holds while the dialog is open.
        QString error;
        if (!m_session.settings().setValue(SettingsKeys::OptionSection, SettingsKeys::WriteMode,
                                           QString::number(int(mode)), &error))
            m_session.noteSettingsProblem(error);
    }
}

std::optional<MemoryImage::AlignValues> WriteDialog::alignValues() {
    MemoryImage::AlignValues values;
    // Stops at the first field whose text is not a value, names that field in a message and
    // returns nothing.
    for (const FieldSlot& slot : m_fields) {
        const std::optional<uint8_t> value = slot.field->value();
        if (!value) {
            tell(WriteMessages::badAlignValue(
                QLatin1String(alignFieldLabel(slot.value->address).writeName)));
            return std::nullopt;
        }
        slot.value->value(values) = *value;
    }
    return values;
}

void WriteDialog::onWrite() {
    if (isBusy())
        return;
    // With no mode chosen yet, the click writes in the plain write mode.
    const Mode mode = m_mode.value_or(Mode::Write);
    std::optional<MemoryImage::AlignValues> align;
    // Only the initialising mode takes values from the fields; the other modes plan with an empty
    // AlignValues{}.
    if (mode == Mode::Initialise && !(align = alignValues()))
        return;
    const auto planned = WriteOperation::requests(WriteOperation::sourceOf(
        m_session, mode, align.value_or(MemoryImage::AlignValues{}), QDate::currentDate()));
    // The plan is either a refusal, which is told with the session's band text and starts no job,
    // or the list of requests for the job.
    if (const auto* refusal = std::get_if<WriteOperation::Refusal>(&planned)) {
        tell(WriteMessages::refused(*refusal, m_session.bandText()));
        return;
    }
    RadioJob job;
    job.kind = RadioJob::Kind::Write;
    job.requests = std::get<QList<WriteOperation::Request>>(planned);
    // The mode buttons are disabled for the run and get their earlier state back after the
    // finished handler has returned.
    startJob(
        job, QList<QWidget*>(m_modes.begin(), m_modes.end()),
        {[this](JobStage, int step, int steps) { showStep(*m_bar, step, steps); },
         {},
         [this](const JobResult& result) { tellOutcome(result, WriteMessages::WriteOutcomes); }});
}

// There is no busy check here because startJob ignores a click while a job runs. Success and the
// outcomes not listed below show nothing; only the listed ones change the mode or show a message.
void WriteDialog::onBurnIn() {
    RadioJob job;
    job.kind = RadioJob::Kind::BurnIn;
    startJob(job, {}, {{}, {}, [this](const JobResult& result) {
                           // A reply that is not the radio's identification is no answer to the
                           // burn-in either.
                           if (result.outcome == RadioOutcome::NoAnswer ||
                               result.outcome == RadioOutcome::Refused ||
                               result.outcome == RadioOutcome::NotUnderstood)
                               chooseMode(Mode::Initialise, true);
                           else if (result.outcome == RadioOutcome::PortLost)
                               tell(WriteMessages::connectionFailed(result.reason));
                       }});
}
