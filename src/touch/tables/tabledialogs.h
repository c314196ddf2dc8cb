#pragma once
// The table plan's modal windows, one method each, answering exactly what
// the calling touch takes back: messages and questions, the table check
// (`class2` staff by keypad, `class3` staff by picker) and the split form
// `sptable`. The plan screen implements them on finger-sized windows
// (TableWindows); tests script them.

#include "touch/tables/tableplan.h"

#include <QList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace vn::touch {

struct StaffAnswer {
    QString cUserno;   // staff number; empty: none given
    QString cSchno;    // a second code (the shift); may be empty
};

class TableDialogs {
public:
    virtual ~TableDialogs() = default;
    // A message of any kind: "S…" information, "W…" warning.
    virtual void tell(const QString& message) = 0;
    // A yes/no question ("Y…"): true for yes.
    virtual bool ask(const QString& question) = 0;
    // The table check: `picker` chooses class3 (staff from a list) over
    // class2 (staff number typed on the keypad).
    virtual StaffAnswer checkStaff(bool picker) = 0;
    // The guests seated at a free table; 0 when the user gave up.
    virtual int peopleadd() = 0;
    // The split form: the tables the touched one becomes (its own number
    // among them); nullopt when the user gave up.
    virtual std::optional<QList<SplitRow>> sptable(const SplitAsk& ask) = 0;
};

// The windows on the touch keypad.
class TableWindows : public TableDialogs {
public:
    TableWindows(QWidget* parent, store::Store& store);
    // Shows a window until it closes (exec); tests touch its buttons instead.
    std::function<void(QDialog&)> run;

    void tell(const QString& message) override;
    bool ask(const QString& question) override;
    StaffAnswer checkStaff(bool picker) override;
    int peopleadd() override;
    std::optional<QList<SplitRow>> sptable(const SplitAsk& ask) override;

    // The split form's rows from its fields: one table per filled number
    // (the touched table's own first); nullopt after telling what is wrong
    // (a number twice, a number of another table of the area, a size under 1).
    static store::Result<QList<SplitRow>> splitRows(store::Store& st, const SplitAsk& ask, const QStringList& numbers);

private:
    int message(const QString& text);
    QWidget* m_parent;
    store::Store& m_store;
};

} // namespace vn::touch
