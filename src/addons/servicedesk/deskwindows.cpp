/*
 * Finds service-desk records by one search key and shows the past messages of a party. The query
 * form is built from the queryFields table; confirm() either hands back a typed number directly or
 * has deskMatches turn the filled key into a bound condition for a list to pick from. The answer
 * is left in pkeyvalue before release(): a number, blanks when nothing was picked, or empty text
 * after a cancel. The history list is normally reached through showHistory, which first makes sure
 * that there are rows to show.
 */
#include "addons/servicedesk/deskwindows.h"

#include "core/cp950.h"

#include "core/globals.h"
#include "framework/browselist.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "schema/cr.h"
#include "store/store.h"
#include "store/viewdef.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

// The number must stay the first entry: confirm() treats box 0 as the record number and takes the
// width of the returned key from this entry. The order here is also the order of the boxes on the
// form.
const QList<QueryField>& queryFields(DeskSeries series)
{
    static const QList<QueryField> messages{{"留言單號", "tradeno", QueryKey::Number, 10},
                                            {"客戶代號", "ctmno", QueryKey::Customer, 10},
                                            {"客戶名稱", "ctmname", QueryKey::Text, 40},
                                            {"電　　話", "tel", QueryKey::Text, 40}};
    // The number at its full width: a long typed number is found too.
    static const QList<QueryField> todos{{"待辦單號", "tradeno", QueryKey::Number, 20},
                                         {"建檔人員", "tsalesno", QueryKey::Staff, 10},
                                         {"待辦主旨", "wksub", QueryKey::Text, 40},
                                         {"待辦內容", "wkmemo", QueryKey::Text, 40}};
    return series == DeskSeries::Message ? messages : todos;
}

// Builds the list's view and, for the first non-blank key, its condition with the value bound. A
// message search for customer "A01" gives "svevent.ctmno = :crit_ctmno" with crit_ctmno set to
// "A01". When every key is blank no condition is added, and the list is not narrowed.
framework::MatchSet deskMatches(const store::Store& st, DeskSeries series, const QList<QPair<QString, QString>>& keys)
{
    const bool messages = series == DeskSeries::Message;
    const QString t = messages ? QStringLiteral("svevent") : QStringLiteral("wkmsg");
    // The list shows the name of the staff member who entered the item.
    store::ViewBuilder b("cr", messages ? "svevent_matches" : "wkmsg_matches", QStringLiteral("cr.") + t);
    // A record whose staff code finds no partner shows an empty name, since COALESCE replaces the
    // null.
    b.from(QStringLiteral("cr.") + t
           + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"), t + QStringLiteral(".tsalesno")))
        .allFieldsOf(messages ? schema::MakeTable_SVEVENT() : schema::MakeTable_WKMSG())
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .orderBy(t + QStringLiteral(".tradeno"));
    // The question's opening: the list shows its first 100 bytes, which
    // its first 100 characters always hold.
    if (messages)
        b.field(QStringLiteral("vx_ask"), "M", QStringLiteral("substr(trim(svevent.askmemo), 1, 100)"));
    const store::ViewDef view = b.build();
    framework::MatchSet set;
    set.view = view;
    for (const auto& [field, text] : keys) {
        if (text.trimmed().isEmpty())
            continue;
        // The first filled key alone: codes and numbers whole, texts contained.
        QueryKey kind = QueryKey::Text;
        // The kind decides between whole and contained comparison; a field that isn't in the table
        // keeps the Text default and is searched as contained text.
        for (const QueryField& f : queryFields(series))
            if (field == QLatin1String(f.field))
                kind = f.key;
        const QString param = QStringLiteral("crit_") + field;
        if (kind == QueryKey::Text)
            set.view.where = st.dialect().containsSql(t + u'.' + field, u':' + param);
        else
            set.view.where = t + u'.' + field + QStringLiteral(" = :") + param;
        set.values.insert(param, text.trimmed());
        break;
    }
    return set;
}

DeskQueryForm::DeskQueryForm(framework::FormEnv& env, DeskSeries series) : StdForms(env), m_series(series)
{
    const bool messages = series == DeskSeries::Message;
    setWindowTitle(messages ? QStringLiteral("留言記錄查詢視窗") : QStringLiteral("待辦事項查詢視窗"));
    // These flags give the window a title but no close button, leaving the two buttons below as
    // the visible ways out, both of which set pkeyvalue.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Each pass appends one entry to m_keys and one to m_lookups, so an index means the same field
    // in both lists and in queryFields. A text field puts a null in m_lookups, by which confirm()
    // knows there is nothing to look up.
    for (const QueryField& f : queryFields(series)) {
        QLineEdit* box = nullptr;
        if (f.key == QueryKey::Text) {
            box = new QLineEdit(this);
            framework::limitBytes(box, f.width);
            grid->addWidget(new QLabel(QString::fromUtf8(f.caption), this), row, 0);
            grid->addWidget(box, row, 1);
            m_lookups.append(nullptr);
        } else {
            auto* key = new framework::FGetKey(QStringLiteral("fgetkey%1").arg(row + 1), this, QString::fromUtf8(f.caption));
            // Staff and number keys get their own picker, table, key and order; a customer key
            // keeps the lookup rule that FGetKey brings along.
            if (f.key == QueryKey::Staff) {
                key->rule().pshowform = QStringLiteral("seeksales");
                key->rule().pshowselect = QStringLiteral("sales");
                key->rule().pshowkey = QStringLiteral("salesno");
                key->rule().pshoworder = QStringLiteral("salesn");
            }
            if (f.key == QueryKey::Number) {
                key->rule().pshowform = messages ? QStringLiteral("seeksvevent") : QStringLiteral("seekwkmsg");
                key->rule().pshowselect = messages ? QStringLiteral("cr.svevent") : QStringLiteral("cr.wkmsg");
                key->rule().pshowkey = QStringLiteral("tradeno");
                key->rule().pshoworder = messages ? QStringLiteral("traden") : QStringLiteral("wkmsgn");
            }
            key->rule().pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
            box = key->text1();
            box->setMaxLength(f.width);
            grid->addWidget(key, row, 0, 1, 2);
            m_lookups.append(key);
        }
        box->setObjectName(QLatin1String(f.field));
        m_keys.append(box);
        // textChanged also fires when code sets or clears a box, so the enabling follows those
        // changes as well as typing.
        connect(box, &QLineEdit::textChanged, this, [this] { keysFollow(); });
        ++row;
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("確定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("okbtn"));
    cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(cancelButton, &QPushButton::clicked, this, &DeskQueryForm::cancel);
    layout->addWidget(buttons);
}

// An index outside the list gives a null pointer.
QLineEdit* DeskQueryForm::key(int index) const { return m_keys.value(index); }

// Resets the answer and the boxes, so that nothing from an earlier use remains. The closing
// keysFollow() is needed because clearing an already empty box sends no signal.
void DeskQueryForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    pkeyvalue = QString();
    for (QLineEdit* k : m_keys)
        k->clear();
    keysFollow();
}

void DeskQueryForm::keysFollow()
{
    // One key at a time: typing into one disables the others.
    int filled = -1;
    // The first filled box in form order wins. Text in box 1 makes filled 1 and disables 0, 2 and
    // 3; emptying it brings filled back to -1 and enables them all. Blanks alone don't count as
    // filled.
    for (int i = 0; i < m_keys.size(); ++i)
        if (!m_keys[i]->text().trimmed().isEmpty() && filled < 0)
            filled = i;
    for (int i = 0; i < m_keys.size(); ++i)
        m_keys[i]->setEnabled(filled < 0 || filled == i);
}

// Returns false only when a typed number or code fails its lookup; release() is then not reached
// and pkeyvalue stays as it was. Otherwise the answer is set first and the form released after it.
bool DeskQueryForm::confirm()
{
    // The returned key has the full width of the number field, 10 for messages and 20 for to-dos,
    // also when it is blank.
    const int width = queryFields(m_series).first().width;
    const QString blanks(width, u' ');
    QList<QPair<QString, QString>> keys;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString text = m_keys[i]->text();
        if (text.trimmed().isEmpty())
            continue;
        if (framework::FGetKey* lookup = m_lookups.value(i)) {
            // A number or code must be on file.
            if (!lookup->text1()->valid())
                return false;
        }
        // A number identifies the record by itself, so no list is opened. For messages "A12" is
        // returned with seven blanks behind it; text beyond the width would be cut.
        if (i == 0) {
            pkeyvalue = text.trimmed().leftJustified(width, u' ', true);
            release();
            return true;
        }
        // The field name is taken by the box's index. The loop stops here, as one key is all a
        // search uses.
        keys.append({QLatin1String(queryFields(m_series)[i].field), text});
        break;
    }
    // With no box filled, keys is empty and the list opens without a condition.
    const framework::MatchSet set = deskMatches(env().store, m_series, keys);
    const QString window = m_series == DeskSeries::Message ? QStringLiteral("looksvev") : QStringLiteral("lookwkmsg");
    const QVariant picked = framework::openMatchList(*this, window, set);
    const QString k = picked.toString();
    // No pick and the answer "NOSHOW" both become blanks, which differ from the zero-length text
    // that cancel() leaves.
    pkeyvalue = k.trimmed().isEmpty() || k == u"NOSHOW" ? blanks : k;
    release();
    return true;
}

// Leaves a zero-length key, so a caller can tell a cancel from a search that ended without a pick,
// where the key is a row of blanks.
void DeskQueryForm::cancel()
{
    pkeyvalue = QString();
    release();
}

// ---- the history list -------------------------------------------------------------------

HistoryList::HistoryList(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("歷史客服記錄瀏覽視窗"));
    auto* layout = new QVBoxLayout(this);
    // The six columns must keep the order in which afterStart fills its cells.
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("留言日期"), QStringLiteral("留言時間"), QStringLiteral("留言"), QStringLiteral("回覆日期"),
                                       QStringLiteral("轉交人員"), QStringLiteral("回覆")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);
    auto* close = new QPushButton(QStringLiteral("關閉"), this);
    close->setObjectName(QStringLiteral("closebtn"));
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(900, 420);
}

// Takes the kind of key and its value. "name" searches by name and "supno" by supplier; any other
// kind, a missing one included, is taken as a customer code.
void HistoryList::afterStart(const QVariantList& args)
{
    const QString by = args.value(0).toString();
    const QString value = args.value(1).toString();
    auto rows = by == u"name" ? messageHistoryByName(env().store, value)
                              : messageHistory(env().store, by == u"supno" ? PartyKind::Supplier : PartyKind::Customer, value);
    // Emptied before the result is checked, so a failed read leaves no rows of an earlier search
    // under the message.
    m_grid->setRowCount(0);
    if (!rows) {
        core::msgbox(g(), QStringLiteral("W") + rows.message());
        return;
    }
    // The rows must exist before the items are set, since QTableWidget doesn't add rows for
    // setItem.
    m_grid->setRowCount(int(rows->size()));
    for (int i = 0; i < rows->size(); ++i) {
        const HistoryRow& r = rows->at(i);
        const QStringList cells{g().dateText(r.tradedate), r.tradetime, core::leftCp950(r.askmemo, 150), g().dateText(r.svokdate), r.salesno,
                                core::leftCp950(r.wksos, 150)};
        // The table takes ownership of each item and deletes it when the rows are removed.
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

// Reads the history once to decide whether to open the window, which then reads it again from the
// same by and value. The choice of search here must therefore match HistoryList::afterStart, or
// the window could show other rows than those checked. A failed read and an empty result each give
// a message and false; true means that rows were found.
bool showHistory(framework::StdForms& caller, const QString& by, const QString& value, const QString& emptyMessage)
{
    auto rows = by == u"name" ? messageHistoryByName(caller.env().store, value)
                              : messageHistory(caller.env().store, by == u"supno" ? PartyKind::Supplier : PartyKind::Customer, value);
    if (!rows) {
        core::msgbox(caller.g(), QStringLiteral("W") + rows.message());
        return false;
    }
    if (rows->isEmpty()) {
        core::msgbox(caller.g(), emptyMessage);
        return false;
    }
    // Without a registry no window opens, yet the result is still true.
    if (caller.env().registry)
        caller.env().registry->openModal(caller.env(), QStringLiteral("looksvev1"), {by, value});
    return true;
}

} // namespace vn::addons
