#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

class Codeplug;

// The undo history of the plan (the channel rows and the six optional features). Every change
// a user makes runs through record(), which keeps what the change did as one step of the
// stack; undoing a step puts back exactly the rows and features it changed. The band, the
// caption and the settings file are not part of the plan and never change by undo.
//
// The stack is never cleared while the program runs; its clean mark says whether the plan
// still equals the file last saved or opened.
class PlanHistory : public QObject {
    Q_OBJECT
public:
    explicit PlanHistory(Codeplug& codeplug, QObject* parent = nullptr);
    ~PlanHistory() override;

    // Runs `change` on the codeplug and keeps what it changed as one step called `name`.
    // Editors still open over a cell commit first, as their own steps. A change that changes
    // nothing leaves no step; a change made inside another one, or while a step is being
    // undone or redone, belongs to that one. Returns whether the plan changed.
    bool record(const QString& name, const std::function<void()>& change);

    void undo() { m_stack.undo(); }
    void redo() { m_stack.redo(); }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }

    // The plan now equals a file: it was saved into it or opened from it.
    void markSaved() { m_stack.setClean(); }
    bool isModified() const { return !m_stack.isClean(); }

    // Counts every change of the plan's state through the history (a step recorded, undone or
    // redone), so that a holder can tell whether the plan changed since it last looked.
    quint64 generation() const { return m_generation; }

    QUndoStack& stack() { return m_stack; }

signals:
    void modifiedChanged(bool modified);

private:
    Codeplug& m_codeplug;
    QUndoStack m_stack;
    int m_depth = 0; // record() calls under way
    quint64 m_generation = 0;
};
