#include "settings/addressedit.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/transaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace vn::settings {

using store::Status;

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
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    auto kind = st.scalar(QStringLiteral("SELECT type FROM st.addr WHERE fatherno = :p ORDER BY serno DESC"),
                          {{QStringLiteral("p"), parent}});
    if (!kind)
        return kind.status();
    const QString type = kind->isValid() ? kind->toString() : QString();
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
            if (*changed > 0)
                continue;
        }
        if (!range) {
            auto r = rangeBelow(st, parent);
            if (!r)
                return r.status();
            range = *r;
            auto top = st.scalar(QStringLiteral("SELECT max(serno) FROM st.addr WHERE serno >= :lo AND serno <= :hi"),
                                 {{QStringLiteral("lo"), QString::number(range->first)}, {QStringLiteral("hi"), QString::number(range->last)}});
            if (!top)
                return top.status();
            next = top->isValid() && !top->isNull() && !top->toString().isEmpty() ? top->toString().toInt() + 1 : range->first;
        }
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

enum Column { Serno, Fatherno, Name, Areano, Tick, Scoop, Columns };

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> act) : QObject(parent), m_act(std::move(act)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_act();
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
    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序號"), QStringLiteral("上層代號"), QStringLiteral("名稱"),
                                       QStringLiteral("區域號碼"), QStringLiteral("更新"), QStringLiteral("備註")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(m_grid, row++, 0, 1, 6);
    auto* rowButtons = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (AddrEdit::*act)();
    } rowActs[] = {{"scmdbtn1", "插入", &AddrEdit::insertRow}, {"scmdbtn2", "刪除", &AddrEdit::deleteRow}, {"scmdbtn3", "複製", &AddrEdit::copyRow}};
    for (const auto& a : rowActs) {
        auto* b = new framework::SCmdBtn(QLatin1String(a.name), this, QString::fromUtf8(a.caption));
        connect(b, &QPushButton::clicked, this, a.act);
        rowButtons->addWidget(b);
    }
    grid->addLayout(rowButtons, row++, 0, 1, 6);
    auto* load = new framework::SCmdBtn(QStringLiteral("command1"), this, QStringLiteral("代入資料"));
    m_save = new framework::SCmdBtn(QStringLiteral("command2"), this, QStringLiteral("存檔"));
    auto* quit = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("離開"));
    auto* import = new framework::SCmdBtn(QStringLiteral("command4"), this, QStringLiteral("匯入地址"));
    auto* convert = new framework::SCmdBtn(QStringLiteral("command5"), this, QStringLiteral("地址轉檔"));
    m_save->setEnabled(false);
    int col = 0;
    for (QPushButton* b : {static_cast<QPushButton*>(load), static_cast<QPushButton*>(m_save), static_cast<QPushButton*>(quit),
                           static_cast<QPushButton*>(import), static_cast<QPushButton*>(convert)})
        grid->addWidget(b, row, col++);
    connect(load, &QPushButton::clicked, this, &AddrEdit::loadLevel);
    connect(m_save, &QPushButton::clicked, this, [this] { (void)save(); });
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    connect(import, &QPushButton::clicked, this, &AddrEdit::importTree);
    connect(convert, &QPushButton::clicked, this, &AddrEdit::convertFile);
    // The list starts with one blank row.
    setRows({AddressEditRow{}});
}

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
    const QList<AddressEditRow> list = rows();
    if (Status s = saveAddressRows(env().store, m_choice, list); !s) {
        // Nothing reached the table; the list keeps the edits and ticks.
        core::msgbox(g(), QStringLiteral("S存檔不成功,請重存!\n") + s.message());
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentCell(0, Name);
        return false;
    }
    if (core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == 6) {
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
    if (lnExitmark == 1)
        release();
}

void AddrEdit::convertFile()
{
    if (env().registry)
        (void)env().registry->openModal(env(), QStringLiteral("addrtran2"));
}

QList<AddressEditRow> AddrEdit::rows() const
{
    QList<AddressEditRow> out;
    auto text = [this](int r, int c) {
        const QTableWidgetItem* i = m_grid->item(r, c);
        return i ? i->text() : QString();
    };
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        AddressEditRow e;
        e.row = {text(r, Serno), text(r, Fatherno), text(r, Name), text(r, Areano), QString(), text(r, Scoop)};
        const QTableWidgetItem* tick = m_grid->item(r, Tick);
        e.tick = tick && tick->checkState() == Qt::Checked;
        out.append(e);
    }
    return out;
}

void AddrEdit::setRows(const QList<AddressEditRow>& list)
{
    m_grid->setRowCount(0);
    for (const AddressEditRow& e : list) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        const QString cells[] = {e.row.serno, e.row.fatherno, e.row.name, e.row.areano, QString(), e.row.scoop};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == Serno || c == Fatherno)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == Tick) {
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(e.tick ? Qt::Checked : Qt::Unchecked);
            }
            m_grid->setItem(r, c, item);
        }
    }
}

void AddrEdit::insertRow()
{
    QList<AddressEditRow> list = rows();
    const int at = m_grid->currentRow() < 0 ? int(list.size()) : m_grid->currentRow() + 1;
    list.insert(at, AddressEditRow{});
    setRows(list);
    m_grid->setCurrentCell(at, Name);
}

void AddrEdit::deleteRow()
{
    QList<AddressEditRow> list = rows();
    const int at = m_grid->currentRow();
    if (at < 0 || at >= list.size())
        return;
    list.removeAt(at);
    setRows(list);
}

void AddrEdit::copyRow()
{
    QList<AddressEditRow> list = rows();
    const int at = m_grid->currentRow();
    if (at < 0 || at >= list.size())
        return;
    list.append(list[at]);
    setRows(list);
    m_grid->setCurrentCell(int(list.size()) - 1, Name);
}

} // namespace vn::settings
