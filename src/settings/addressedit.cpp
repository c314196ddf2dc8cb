/*
 * Edits one level of the address tree: the boxes pick a city and a district, their serials decide
 * which parent's rows go into a scratch table, and the grid edits that table. Saving reads the
 * rows back in grid order and, in one transaction, updates ticked rows whose serial is stored and
 * inserts the other ticked ones under the chosen parent. The scratch table has to be opened by
 * openData before load binds the grid to it. Loading and saving a level work on the store alone,
 * without the widgets.
 */
#include "settings/addressedit.h"

#include "core/messages.h"
#include "core/workarea.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/transaction.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace vn::settings {

using store::Status;

// The district wins over the city. With neither chosen the answer is empty, which is also how the
// rows of the top level hold their `fatherno`.
QString AddressLevelChoice::parent() const
{
    if (!districtSerial.trimmed().isEmpty())
        return districtSerial.trimmed();
    return citySerial.trimmed();
}

store::Result<QList<AddressEditRow>> loadAddressLevel(store::Store& st, const AddressLevelChoice& choice)
{
    auto rows = addressLevel(st, choice.parent());
    if (!rows)
        return rows.status();
    QList<AddressEditRow> out;
    out.reserve(rows->size());
    for (const AddressRow& r : *rows)
        out.append({r, false});
    return out;
}

namespace {

struct SerialRange {
    int first;
    int last;
};

// The range of the level below `parent`: counted by the parent links, never
// by the digits of a serial.
store::Result<SerialRange> rangeBelow(store::Store& st, const QString& parent)
{
    if (parent.isEmpty())
        return SerialRange{100001, 199999};
    // A stored row with a blank `fatherno` is a city. Parent 100003 with a blank father therefore
    // gives the district range, and parent 200010 below 100003 gives the road range.
    auto father = st.scalar(QStringLiteral("SELECT fatherno FROM st.addr WHERE serno = :s"), {{QStringLiteral("s"), parent}});
    if (!father)
        return father.status();
    if (father->isValid() && father->toString().trimmed().isEmpty())
        return SerialRange{200001, 299999};
    return SerialRange{300001, 999999};
}

} // namespace

Status saveAddressRows(store::Store& st, const AddressLevelChoice& choice, const QList<AddressEditRow>& rows)
{
    const QString parent = choice.parent();
    // A return before the commit at the end leaves the transaction uncommitted, so rows already
    // handled in the loop are not kept.
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // The highest serial comes first, so the value read is the `type` of the parent's last row.
    // Below a parent without rows the new ones get an empty type.
    auto kind = st.scalar(QStringLiteral("SELECT type FROM st.addr WHERE fatherno = :p ORDER BY serno DESC"),
                          {{QStringLiteral("p"), parent}});
    if (!kind)
        return kind.status();
    const QString type = kind->isValid() ? kind->toString() : QString();
    // Filled at the first new row, so a save that only updates never asks for it. `next` then
    // counts on through the loop and gives several new rows consecutive serials.
    std::optional<SerialRange> range;
    int next = 0;
    for (const AddressEditRow& e : rows) {
        if (!e.tick)
            continue;
        const QString serno = e.row.serno.trimmed();
        if (!serno.isEmpty()) {
            auto changed = st.runCounted(QStringLiteral("UPDATE st.addr SET name = :n, areano = :a, scoop = :c WHERE serno = :s"),
                                         {{QStringLiteral("n"), e.row.name}, {QStringLiteral("a"), e.row.areano},
                                          {QStringLiteral("c"), e.row.scoop}, {QStringLiteral("s"), serno}});
            if (!changed)
                return changed.status();
            // With no row changed, the serial is no longer in the table; the row falls through and
            // is inserted under a new serial.
            if (*changed > 0)
                continue;
        }
        if (!range) {
            auto r = rangeBelow(st, parent);
            if (!r)
                return r.status();
            range = *r;
            // Serials are text, but six digits throughout make text order and number order the
            // same. If 200015 is the highest district, the next is 200016; an empty range starts
            // at its first number. The search covers the whole level and not just this parent,
            // because a serial alone identifies a row.
            auto top = st.scalar(QStringLiteral("SELECT max(serno) FROM st.addr WHERE serno >= :lo AND serno <= :hi"),
                                 {{QStringLiteral("lo"), QString::number(range->first)}, {QStringLiteral("hi"), QString::number(range->last)}});
            if (!top)
                return top.status();
            next = top->isValid() && !top->isNull() && !top->toString().isEmpty() ? top->toString().toInt() + 1 : range->first;
        }
        // With 199999 taken, `next` is 200000 and the save fails instead of running on into the
        // district range.
        if (next > range->last)
            return Status::fail(QStringLiteral("本層序號已用完(%1-%2)").arg(range->first).arg(range->last));
        if (Status s = st.run(QStringLiteral("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) "
                                             "VALUES (:s, :f, :n, :a, :t, :c)"),
                              {{QStringLiteral("s"), QString::number(next)}, {QStringLiteral("f"), parent},
                               {QStringLiteral("n"), e.row.name}, {QStringLiteral("a"), e.row.areano},
                               {QStringLiteral("t"), type}, {QStringLiteral("c"), e.row.scoop}});
            !s)
            return s;
        ++next;
    }
    return tx.commit();
}

// ---- the screen -------------------------------------------------------------------

namespace {

// Turns a double-click on the watched box into a call of `m_act`. The screen makes each filter a
// child of its box, so both are destroyed together.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> act) : QObject(parent), m_act(std::move(act)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_act();
            // Consumed here, so the line edit does not also select the word under the mouse.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_act;
};

} // namespace

AddrEdit::AddrEdit(framework::FormEnv& env) : StdForms(env, QStringLiteral("addredit"))
{
    setWindowTitle(QStringLiteral("全省地址維護處理"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    m_city = new QLineEdit(this);
    m_city->setObjectName(QStringLiteral("text1"));
    m_district = new QLineEdit(this);
    m_district->setObjectName(QStringLiteral("text2"));
    for (QLineEdit* box : {m_city, m_district})
        box->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料"));
    m_city->installEventFilter(new DoubleClickFilter(m_city, [this] { chooseCity(); }));
    m_district->installEventFilter(new DoubleClickFilter(m_district, [this] { chooseDistrict(); }));
    grid->addWidget(new QLabel(QStringLiteral("縣  市"), this), 0, 0);
    grid->addWidget(m_city, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("鄉鎮市區"), this), 0, 2);
    grid->addWidget(m_district, 0, 3);
    int row = 1;
    for (const char* help : {"代入資料說明：1.當[縣市][鄉鎮市區]空白,則代入[縣市]。",
                             "2.當[縣市]有輸入,而[鄉鎮市區]空白,則代入此[縣市]項下的[鄉鎮市區]。",
                             "3.當[縣市]及[鄉鎮市區]皆有輸入,則代入此[縣市]及[鄉鎮市區]項下的[路村街]。"})
        grid->addWidget(new QLabel(QString::fromUtf8(help), this), row++, 0, 1, 6);
    m_grid = new framework::XBrowse(*this, this);
    // The list edits names, area codes, ticks and remarks; serials and
    // parents are the tree's own.
    m_grid->pbrowmark = QStringLiteral("001111");
    grid->addWidget(m_grid, row++, 0, 1, 6);
    auto* load = new framework::SCmdBtn(QStringLiteral("command1"), this, QStringLiteral("代入資料"));
    m_save = new framework::SCmdBtn(QStringLiteral("command2"), this, QStringLiteral("存檔"));
    auto* quit = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("離開"));
    auto* import = new framework::SCmdBtn(QStringLiteral("command4"), this, QStringLiteral("匯入地址"));
    auto* convert = new framework::SCmdBtn(QStringLiteral("command5"), this, QStringLiteral("地址轉檔"));
    // Stays off until loadLevel has shown a level with rows.
    m_save->setEnabled(false);
    int col = 0;
    for (QPushButton* b : {static_cast<QPushButton*>(load), static_cast<QPushButton*>(m_save), static_cast<QPushButton*>(quit),
                           static_cast<QPushButton*>(import), static_cast<QPushButton*>(convert)})
        grid->addWidget(b, row, col++);
    connect(load, &QPushButton::clicked, this, &AddrEdit::loadLevel);
    connect(m_save, &QPushButton::clicked, this, [this] { (void)save(); });  // shown
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    connect(import, &QPushButton::clicked, this, &AddrEdit::importTree);
    connect(convert, &QPushButton::clicked, this, &AddrEdit::convertFile);
}

// `m_work` is set only once the table exists, so a screen whose openData failed before that has
// nothing to drop.
AddrEdit::~AddrEdit()
{
    if (m_areas && !m_work.isEmpty())
        m_areas->erasetemp(m_work);
}

store::Cursor* AddrEdit::workList() const { return m_work.isEmpty() ? nullptr : session().cursor(m_work); }

Status AddrEdit::openData()
{
    m_areas = std::make_unique<core::WorkAreas>(g(), session());
    const QString name = m_areas->tempfile(QStringLiteral("C"));
    m_areas->cFld = {"no I", "serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)", "scoop C(100)", "tranmk L(1)"};
    m_areas->nFldn = int(m_areas->cFld.size());
    if (Status s = m_areas->createdbf(name); !s)
        return s;
    // Set before the reopening below: should that fail, the destructor still finds the name and
    // drops the table.
    m_work = name;
    // Shown in the list's own order, which the row buttons keep in `no`.
    session().close(m_work);
    store::ViewDef view = store::DataSession::tableView(*env().store.catalog().table(QStringLiteral("temp.") + m_work));
    view.orderBy = QStringLiteral("no");
    // Opened under the same alias, because workList and the grid find the cursor by `m_work`.
    auto c = session().openViewDef(view, store::Buffering::Table, false, m_work);
    return c ? Status::ok() : c.status();
}

void AddrEdit::load()
{
    m_grid->pbrowselect = m_work;
    // The six columns stand in the order of the six marks in `pbrowmark`: in `001111` the zeros
    // fall on `serno` and `fatherno`. Moving a column without its mark would open a serial to
    // typing.
    m_grid->setColumns({{QStringLiteral("serno"), QStringLiteral("序號")},
                        {QStringLiteral("fatherno"), QStringLiteral("上層代號")},
                        {QStringLiteral("name"), QStringLiteral("名稱")},
                        {QStringLiteral("areano"), QStringLiteral("區域號碼")},
                        {QStringLiteral("tranmk"), QStringLiteral("更新")},
                        {QStringLiteral("scoop"), QStringLiteral("備註")}});
    // The list is always open for editing; it starts with one blank row,
    // and an empty list gets one when it takes the focus.
    pcondflag = framework::ScreenMode::Editing;
    setRows({AddressEditRow{}});
}

// A failed read, a missing registry and an empty answer from `seekcity1` all come back as kNoShow,
// so the callers have one case to handle. When `chooseRow` is set it replaces that screen, and its
// answer is passed on unchanged.
QString AddrEdit::pick(const QString& parent)
{
    auto rows = addressLevel(env().store, parent);
    if (!showFailure(rows.status()))
        return QString::fromLatin1(kNoShow);
    if (chooseRow)
        return chooseRow(*rows);
    if (!env().registry)
        return QString::fromLatin1(kNoShow);
    const QString chosen = env().registry->openModal(env(), QStringLiteral("seekcity1"), {addressRowsArgument(*rows)}).toString();
    return chosen.isEmpty() ? QString::fromLatin1(kNoShow) : chosen;
}

void AddrEdit::chooseCity()
{
    // An answer that cannot be read as a pick leaves both the text and the serial as they were.
    // The serial is what loading and saving use; the text is for the user.
    if (const auto p = readAddressPick(pick(QString()))) {
        m_city->setText(p->name);
        m_choice.citySerial = p->serno;
    }
    m_district->setFocus();
}

void AddrEdit::chooseDistrict()
{
    if (const auto p = readAddressPick(pick(m_choice.citySerial.trimmed()))) {
        m_district->setText(p->name);
        m_choice.districtSerial = p->serno;
    }
    m_district->setFocus();
}

void AddrEdit::loadLevel()
{
    auto rows = loadAddressLevel(env().store, m_choice);
    if (!showFailure(rows.status()))
        return;
    // Done before the test for an empty level, so that the rows of the level shown before do not
    // stay in the grid.
    setRows(*rows);
    if (rows->isEmpty()) {
        core::msgbox(g(), QStringLiteral("W無此期間資料"));
        m_city->setFocus();
        return;
    }
    m_save->setEnabled(true);
}

bool AddrEdit::save()
{
    core::msgbox(g(), QStringLiteral("C存檔中,請稍候!!!!"));
    // The grid's order matters: of two new rows, the upper one gets the lower serial.
    const QList<AddressEditRow> list = rows();
    if (Status s = saveAddressRows(env().store, m_choice, list); !s) {
        // Nothing reached the table; the list keeps the edits and ticks.
        core::msgbox(g(), QStringLiteral("S存檔不成功,請重存!\n") + s.message());
        m_grid->goPosition(1);
        return false;
    }
    // After a Yes the list is emptied and the button goes off. Rows just inserted still have blank
    // serials in the list, and saving it a second time would insert them again.
    if (core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == core::Answer::Yes) {
        setRows({});
        m_save->setEnabled(false);
    } else {
        release();
    }
    return true;
}

void AddrEdit::importTree()
{
    lnExitmark = 0;
    if (!env().registry)
        return;
    if (env().registry->openModal(env(), QStringLiteral("addrtran")).toInt() == 1)
        lnExitmark = 1;
    // In a replaced tree the serials in `m_choice` and in the list may belong to other addresses,
    // so the screen closes instead of going on with them.
    if (lnExitmark == 1)
        release();
}

void AddrEdit::convertFile()
{
    if (env().registry)
        (void)env().registry->openModal(env(), QStringLiteral("addrtran2"));  // unused
}

// The way back from setRows. `type` has no column in the grid but travels through the scratch
// table; `no` is left out, since the order of the list carries it.
QList<AddressEditRow> AddrEdit::rows() const
{
    QList<AddressEditRow> out;
    store::Cursor* c = workList();
    if (!c)
        return out;
    auto text = [c](int r, const char* field) { return c->valueAt(r, c->fieldIndex(QLatin1String(field))).toString(); };
    for (int r : m_grid->shownRows()) {
        AddressEditRow e;
        e.row = {text(r, "serno"), text(r, "fatherno"), text(r, "name"), text(r, "areano"), text(r, "type"), text(r, "scoop")};
        e.tick = c->valueAt(r, c->fieldIndex(QStringLiteral("tranmk"))).toBool();
        out.append(e);
    }
    return out;
}

// Replaces the whole list. `no` starts again at 1 and follows the order of `list`, and the view
// sorts by it: three rows get 1, 2 and 3. A failure stops the filling, with the rows added so far
// left in the table and the grid not refreshed.
void AddrEdit::setRows(const QList<AddressEditRow>& list)
{
    store::Cursor* c = workList();
    if (!c || !showFailure(c->deleteAll()))
        return;
    int no = 0;
    for (const AddressEditRow& e : list) {
        Status s = c->appendBlank();
        if (s)
            s = c->setValues({{QStringLiteral("no"), ++no}, {QStringLiteral("serno"), e.row.serno},
                              {QStringLiteral("fatherno"), e.row.fatherno}, {QStringLiteral("name"), e.row.name},
                              {QStringLiteral("areano"), e.row.areano}, {QStringLiteral("type"), e.row.type},
                              {QStringLiteral("scoop"), e.row.scoop}, {QStringLiteral("tranmk"), e.tick}});
        if (!showFailure(s))
            return;
    }
    m_grid->refreshValue();
}

void AddrEdit::insertRow() { m_grid->insertRow(); }

void AddrEdit::deleteRow() { m_grid->deleteRow(); }

void AddrEdit::copyRow() { m_grid->copyRow(); }

} // namespace vn::settings
