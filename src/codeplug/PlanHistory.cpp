#include "codeplug/PlanHistory.h"

#include "codeplug/Codeplug.h"

#include <QUndoCommand>

#include <vector>

namespace {

// One step: the rows and features a change changed, before and after it. Only what differs
// is kept, so a step of one cell holds one row however large the plan.
class PlanStep : public QUndoCommand {
public:
    PlanStep(const QString& name, Codeplug& codeplug, int& depth, const ChannelTable& channels,
             const FeatureSettings& features)
        : QUndoCommand(name), m_codeplug(codeplug), m_depth(depth) {
        for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
            const Channel& before = channels.channel(row);
            const Channel& after = codeplug.channel(row);
            if (before != after)
                m_rows.push_back({row, before, after});
        }
        for (Feature feature : AllFeatures) {
            const int before = features.index(feature);
            const int after = codeplug.features().index(feature);
            if (before != after)
                m_features.push_back({feature, before, after});
        }
    }

    bool isEmpty() const { return m_rows.empty() && m_features.empty(); }

    void undo() override { apply(false); }

    void redo() override {
        // The change itself made the first state: pushing the step only records it.
        if (m_recorded) {
            m_recorded = false;
            return;
        }
        apply(true);
    }

private:
    struct RowChange {
        int row;
        Channel before;
        Channel after;
    };
    struct FeatureChange {
        Feature feature;
        int before;
        int after;
    };

    void apply(bool after) {
        // What the windows do in answer to these changes is part of this step, not a new one.
        ++m_depth;
        for (const RowChange& change : m_rows)
            m_codeplug.setChannel(change.row, after ? change.after : change.before);
        for (const FeatureChange& change : m_features)
            m_codeplug.setFeature(change.feature, after ? change.after : change.before);
        --m_depth;
    }

    Codeplug& m_codeplug;
    int& m_depth;
    std::vector<RowChange> m_rows;
    std::vector<FeatureChange> m_features;
    bool m_recorded = true;
};

} // namespace

PlanHistory::PlanHistory(Codeplug& codeplug, QObject* parent)
    : QObject(parent), m_codeplug(codeplug) {
    connect(&m_stack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
    connect(&m_stack, &QUndoStack::indexChanged, this, [this] { ++m_generation; });
}

PlanHistory::~PlanHistory() = default;

bool PlanHistory::record(const QString& name, const std::function<void()>& change) {
    if (m_depth > 0) {
        change();
        return false;
    }
    // An editor still open over a cell lands its text first, as a step of its own.
    m_codeplug.settle();
    const ChannelTable channels = m_codeplug.channels();
    const FeatureSettings features = m_codeplug.features();
    ++m_depth;
    change();
    --m_depth;
    auto step = std::make_unique<PlanStep>(name, m_codeplug, m_depth, channels, features);
    if (step->isEmpty())
        return false;
    m_stack.push(step.release());
    return true;
}
