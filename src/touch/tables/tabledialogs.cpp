/*
 * Shows the table plan's windows on finger-sized screens and turns what the user enters into plain
 * values for the calling touch. Each window is shown through `run`, and its result and fields are
 * read straight after `run` returns, so a replacement for `run` must have answered the window by
 * then. Messages and the guest count are passed on to a TouchWindows object that borrows the same
 * `run`. The split form loops over `splitRows`, which checks the typed numbers and works out where
 * the new tables stand.
 */
#include "touch/tables/tabledialogs.h"

#include "core/messages.h"
#include "store/store.h"
#include "store/texts.h"
#include "touch/fingerrules.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/touchwindows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::touch {

using store::Result;
using store::Status;

namespace {

constexpr int kSplitFields = 4;
constexpr int kSplitGap = 4;

} // namespace

TableWindows::TableWindows(QWidget* parent, store::Store& store)
    : m_parent(parent), m_store(store)
{
    run = [](QDialog& d) { d.exec(); };
}

int TableWindows::message(const QString& text)
{
    TouchWindows windows(m_parent, m_store);
    // Handing `run` on lets one replacement drive these nested windows too.
    windows.run = run;
    return windows.message(text);
}

int TableWindows::peopleadd()
{
    TouchWindows windows(m_parent, m_store);
    windows.run = run;
    return windows.peopleadd();
}

void TableWindows::tell(const QString& message) { (void)this->message(message); }  // unused

bool TableWindows::ask(const QString& question) { return message(question) == core::Answer::Yes; }

// Returns the same empty answer for a cancelled window, no picked row, a blank number, a number
// not on file and a failed lookup, so callers need to test only `cUserno`.
StaffAnswer TableWindows::checkStaff(bool picker)
{
    const bool en = m_store.english();
    FingerWindow w(picker ? QStringLiteral("class3") : QStringLiteral("class2"), store::uiText(en, "桌位點餐確認", "Table check"), m_parent, true);
    QLineEdit* staff = nullptr;
    QListWidget* list = nullptr;
    if (picker) {
        list = new QListWidget(&w);
        list->setObjectName(QStringLiteral("staff"));
        auto q = m_store.exec(QStringLiteral("SELECT salesno, salesname FROM st.sales WHERE salesno <> '' ORDER BY salesno"));
        if (q)
            while (q->next()) {
                auto* item = new QListWidgetItem(q->value(0).toString().trimmed() + QStringLiteral("  ") + q->value(1).toString().trimmed(), list);
                // The shown text joins number and name, so the bare number is kept apart as item
                // data and read back on acceptance.
                item->setData(Qt::UserRole, q->value(0).toString().trimmed());
                item->setSizeHint(QSize(0, fingerPixels(kFingerMm + kFingerGapMm, &w)));
            }
        dragScroll(list);
        w.body()->addWidget(list);
    } else {
        staff = w.field(QStringLiteral("salesno"), store::uiText(en, "服務人員", "Staff"), QString());
    }
    QLineEdit* schno = w.field(QStringLiteral("schno"), store::uiText(en, "班別", "Shift"), QString());
    if (staff && w.keypad())
        w.keypad()->serve(staff);
    w.finish();
    run(w);
    if (w.result() != QDialog::Accepted)
        return {};
    QString no;
    if (list) {
        if (QListWidgetItem* item = list->currentItem())
            no = item->data(Qt::UserRole).toString();
    } else {
        no = staff->text().trimmed();
    }
    // Only staff on file serve at a table.
    auto known = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), no}});
    if (no.isEmpty() || !known || known->toInt() == 0)
        return {};
    return {no, schno->text().trimmed()};
}

Result<QList<SplitRow>> TableWindows::splitRows(store::Store& st, const SplitAsk& ask, const QStringList& numbers)
{
    const bool en = st.english();
    // The touched table's number opens the list, so typing it again counts as a repeat, and a list
    // still shorter than 2 at the end means no new number was typed.
    QStringList tables{ask.tableno.trimmed()};
    for (const QString& typed : numbers) {
        const QString no = typed.trimmed();
        if (no.isEmpty())
            continue;
        if (tables.contains(no))
            return Result<QList<SplitRow>>::fail(store::uiText(en, "W桌號 %1 重覆", "WTable number %1 is given twice").arg(no));
        auto clash = st.scalar(QStringLiteral("SELECT COUNT(*) FROM oi.tstable WHERE areano = :a AND tableno = :t"),
                               {{QStringLiteral("a"), ask.areano}, {QStringLiteral("t"), no}});
        if (!clash)
            return clash.status();
        if (clash->toInt() > 0)
            return Result<QList<SplitRow>>::fail(store::uiText(en, "W桌號 %1 已存在", "WTable number %1 is in use").arg(no));
        tables.append(no);
    }
    if (tables.size() < 2)
        return Result<QList<SplitRow>>::fail(store::uiText(en, "W請輸入拆出的桌號", "WEnter the numbers of the new tables"));
    // The tables share the place of the one split, in a grid of as many
    // columns as rows (one more column when needed), the touched one first.
    const int n = int(tables.size());
    int columns = 1;
    while (columns * columns < n)
        ++columns;
    const int rowsOf = (n + columns - 1) / columns;
    const QRect g = ask.geometry;
    // Three tables on a 160 by 110 place at left 20, top 20 give 2 columns and 2 rows. Each is
    // (160 - 4) / 2 = 78 wide and (110 - 4) / 2 = 53 high; the second stands at left 102, the
    // third at top 77. The floor of 1 keeps a tiny place from giving tables without size.
    const int w = std::max(1, (g.width() - (columns - 1) * kSplitGap) / columns);
    const int h = std::max(1, (g.height() - (rowsOf - 1) * kSplitGap) / rowsOf);
    QList<SplitRow> rows;
    for (int i = 0; i < n; ++i)
        rows.append({tables[i], g.top() + (i / columns) * (h + kSplitGap), g.left() + (i % columns) * (w + kSplitGap), w, h, Decimal(0)});
    return rows;
}

std::optional<QList<SplitRow>> TableWindows::sptable(const SplitAsk& ask)
{
    const bool en = m_store.english();
    // A refused entry is told and a fresh window built, its fields back at their defaults; only a
    // good entry or giving up leaves the loop.
    for (;;) {
        FingerWindow w(QStringLiteral("sptable"), store::uiText(en, "拆桌: ", "Split table: ") + ask.tableno, m_parent, true);
        QList<QLineEdit*> fields;
        // The first two fields carry a proposal, for table A1 the numbers A1-1 and A1-2. A field
        // left blank adds no table.
        for (int i = 1; i <= kSplitFields; ++i)
            fields.append(w.field(QStringLiteral("tableno%1").arg(i), store::uiText(en, "新桌號 %1", "New table %1").arg(i),
                                  i <= 2 ? ask.tableno + u'-' + QString::number(i) : QString()));
        w.keypad()->serve(fields.first());
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return std::nullopt;
        QStringList numbers;
        for (QLineEdit* f : fields)
            numbers.append(f->text());
        auto rows = splitRows(m_store, ask, numbers);
        if (rows)
            return *rows;
        tell(rows.message());
    }
}

} // namespace vn::touch
