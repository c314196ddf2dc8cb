/*
 * Describes the code table windows as CodeTableSpec values and registers them, together with the
 * footer form, two pickers, the conversion list and the label screens. A plain table needs only a
 * spec and runs in CodeTableForm; the conversions derive a form from it to add an "=" column to
 * their cursor. SigForm edits one footer a record: openData opens the `sig` cursor, then binds the
 * number and the eight lines to it, and the command menu and pointer name the same alias.
 * LookUnitChg lists what conversionsOf reads and leaves its answer in pkeyvalue.
 */
#include "masters/codetables.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "framework/cmdmenu.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fielddisplay.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/kindscreens.h"
#include "masters/labelscreens.h"
#include "masters/masterscreens.h"
#include "framework/matchlist.h"
#include "masters/references.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/viewdef.h"
#include "store/decimalvalue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::masters {

namespace {

// The six values fill CodeTableSpec by position, so their order must follow the order of its
// members. The caption is Chinese and is read as UTF-8; the name, view, table and key are plain
// ASCII, for which Latin-1 is enough. What is not given here keeps the spec's default until the
// caller sets it.
CodeTableSpec codeTable(const char* name, const char* caption, const char* view, const char* master, const char* key,
                       QList<std::pair<QString, QString>> columns)
{
    CodeTableSpec s{QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(view),
                    QString::fromLatin1(master), QString::fromLatin1(key), std::move(columns)};
    return s;
}

CodeTableSpec kindsTable()
{
    CodeTableSpec s = codeTable("gkind", "貨品類別資料建立系統", "gkind_v", "st.gkind", "kindno",
                               {{"line_no", "項次"}, {"kindno", "類 別 名 稱 "}, {"pkno", "序"}});
    s.serialField = QStringLiteral("pkno");
    s.placeNumbers = true;
    // One digit for each listed column, in their order: line_no 1, kindno 1, pkno 0. Adding or
    // moving a column means changing the mask with it.
    s.editMask = QStringLiteral("110");
    return s;
}

CodeTableSpec warehousesTable()
{
    CodeTableSpec s = codeTable("stock", "庫別資料建立", "stock_v", "st.stock", "stno",
                               {{"stno", "庫別代號"}, {"stname", "庫   別   名   稱"}});
    s.help = QStringLiteral("CH08");
    return s;
}

CodeTableSpec currenciesTable()
{
    CodeTableSpec s = codeTable("curtype", "幣別資料建立", "cur_v", "st.currency", "curtype",
                               {{"curtype", "幣別代號"}, {"exrate", "匯        率"}, {"curname", "幣別名稱"},
                                {"datadate", "更新日期"}, {"pkno", "序"}});
    s.serialField = QStringLiteral("pkno");
    s.editMask = QStringLiteral("11100");
    // Pictures are kept by field name, so unlike the mask they do not depend on the column order.
    // This one has room for five digits before the point and four after.
    s.pictures.insert(QStringLiteral("exrate"), QStringLiteral("99999.9999"));
    s.help = QStringLiteral("CH09");
    return s;
}

CodeTableSpec unitsTable()
{
    return codeTable("gunit", "產品單位建立系統", "gunit_v", "st.gunit", "unit", {{"line_no", "項次"}, {"unit", "單 位 名 稱 "}});
}

// A row with pquan2 1, punit1 箱, pquan1 12 and unit 個 reads 1 箱 = 12 個. The field remchg is listed
// here but put into the cursor by ConversionTable::openTable, so this spec goes with that form and
// not with a plain CodeTableForm; its digit in the mask is the 0 in fourth place.
CodeTableSpec conversionsTable()
{
    // Read as one equation a row: 銷貨值 銷貨單位 = 庫存值 庫存單位.
    CodeTableSpec s = codeTable("unitchg", "產品單位換算建立系統", "unitchg_v", "st.unitchg", "punit1",
                               {{"line_no", "項次"}, {"pquan2", "銷貨值"}, {"punit1", "銷貨單位"}, {"remchg", "*"},
                                {"pquan1", "庫存值"}, {"unit", "庫存單位"}});
    s.editMask = QStringLiteral("111011");
    s.required = {QStringLiteral("punit1"), QStringLiteral("unit")};
    s.placeNumbers = true;
    s.unitColumns = {QStringLiteral("punit1"), QStringLiteral("unit")};
    return s;
}

// The "=" of every row, whatever the row holds.
class EqualsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes the painted text alone; the value in the cursor stays as it is.
    QString displayText(const QVariant&, const QLocale&) const override { return QStringLiteral("="); }
};

// No stored record names a conversion: its save checks nothing. Its grid
// reads as an equation, with an "=" column between the two sides.
class ConversionTable : public CodeTableForm {
public:
    explicit ConversionTable(framework::FormEnv& env) : CodeTableForm(env, conversionsTable())
    {
        // Cleared in the constructor body, after the base form is built, so nothing the base
        // constructor put there survives.
        cmdmenu()->inSave = nullptr;
    }

protected:
    // The extra field goes into a copy, so the catalog's own definition stays as it is for other
    // users of the view. A missing view or a failed open is returned as the failure, and the grid
    // is then left alone.
    store::Result<store::Cursor*> openTable() override
    {
        const store::ViewDef* stored = env().store.catalog().view(design().view);
        if (!stored)
            return store::Status::fail(QStringLiteral("no view %1").arg(design().view));
        store::ViewDef def = *stored;
        def.fields.append({QStringLiteral("remchg"), QStringLiteral("'='"), store::FieldDef::of(QStringLiteral("remchg"), "C(1)"), false,
                           false, {}});
        auto c = session().openViewDef(def, store::Buffering::Table, false, design().view);
        if (c) {
            // The grid's model holds the listed columns in cursor order.
            const int source = (*c)->fieldIndex(QStringLiteral("remchg"));
            // The delegate's column number follows the cursor's field order, not the design's.
            // Each listed field that stands before remchg in the cursor adds one; a field the
            // cursor lacks has a negative index and is passed over. As remchg is appended last,
            // proxy comes to 5 when the other five are present, although the design lists it
            // fourth.
            int proxy = 0;
            for (const auto& [field, heading] : design().columns)
                if (const int i = (*c)->fieldIndex(field); i >= 0 && i < source)
                    ++proxy;
            // A view does not own a delegate set for a column; the parent given here, the view
            // itself, is what deletes it.
            grid()->grid1()->setItemDelegateForColumn(proxy, new EqualsDelegate(grid()->grid1()));
        }
        return c;
    }
};

} // namespace

// ---- sig ----------------------------------------------------------------------

SigForm::SigForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("sig")), m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("單尾說明建立系統"));
    m_cmd->ptablename = QStringLiteral("sig");
    m_cmd->pmainfield = QStringLiteral("signo");
    m_cmd->pitemtables = {};
    m_cmd->seabtn()->forbid();
    m_cmd->prnbtn()->forbid();
    m_cmd->showbtn()->forbid();
    m_pointer->ptablename = QStringLiteral("sig");
    m_pointer->pmainkey = QStringLiteral("signo");
    m_pointer->pitemtables = {};
    // A footer a sales document still names stays, unless another footer
    // keeps its number.
    m_cmd->inDelete = [this](store::Store& st) {
        // Asks for the old value, not the one now in the field: documents carry the number as it
        // was stored, even if it has since been retyped on screen.
        const QString code = table()->oldValue(QStringLiteral("signo")).toString();
        store::Status s = refuseCodesInUse(st, QStringLiteral("st.sig"), QStringLiteral("signo"), {code});
        // A refusal goes back with a W in front of its message; a pass is returned unchanged.
        return s ? s : store::Status::fail(u'W' + s.message());
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cmd);
    layout->addWidget(m_pointer);
    m_number = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("單尾編號"));
    // Must match the name the footer picker is registered under in registerCodeTableScreens.
    m_number->rule().pshowform = QStringLiteral("seeksig");
    m_number->rule().pshowselect = QStringLiteral("sig");
    m_number->rule().pshowkey = QStringLiteral("signo");
    m_number->rule().pshoworder = QStringLiteral("sign");
    m_number->rule().pmainkey = true;
    layout->addWidget(m_number);
    // Names and captions count from 1, the list from 0: getkey3 is m_lines[2], and openData binds
    // it to the field line_3.
    for (int k = 1; k <= 8; ++k) {
        auto* line = new framework::GetKey(QStringLiteral("getkey%1").arg(k), this, QStringLiteral("說 明 %1").arg(k));
        line->options().penablephrase = true;
        m_lines.append(line);
        layout->addWidget(line);
    }
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH11");
    layout->addWidget(help);
    resize(820, 420);
}

store::Cursor* SigForm::table() const { return session().cursor(QStringLiteral("sig")); }

store::Status SigForm::openData()
{
    const store::TableDef* t = env().store.catalog().table(QStringLiteral("st.sig"));
    if (!t)
        return store::Status::fail(QStringLiteral("no table st.sig"));
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("sig"), QStringLiteral("st.sig"));
    b.allFieldsOf(*t);
    // The alias `sig` given here is the one that table(), the command menu, the pointer and the
    // field bindings use, so it can only be changed in all of them together.
    auto c = session().openViewDef(b.orderBy(QStringLiteral("signo")).updatable(QStringLiteral("st!sig")).key({QStringLiteral("signo")}),
                                   store::Buffering::Row, false, QStringLiteral("sig"));
    if (!c)
        return c.status();
    // The fields are bound only once the cursor is open; each failure above returns before this.
    m_number->text1()->bind(QStringLiteral("sig"), QStringLiteral("signo"));
    for (int k = 1; k <= 8; ++k)
        m_lines[k - 1]->text1()->bind(QStringLiteral("sig"), QStringLiteral("line_%1").arg(k));
    return store::Status::ok();
}

// ---- lookunitchg ----------------------------------------------------------------

store::Decimal storedDecimal(const QVariant& v)
{
    return store::decimalOfValue(v).value_or(store::Decimal());
}


store::Result<QList<UnitConversion>> conversionsOf(store::Store& st, const QString& unit)
{
    // Blanks around the given unit do not count, and it is bound as a parameter, never joined into
    // the SQL text. Rows with the same line_no fall back on _rid, which keeps their order steady.
    auto q = st.exec(QStringLiteral("SELECT punit1, pquan1, pquan2 FROM st.unitchg WHERE unit = :u ORDER BY line_no, _rid"),
                     {{QStringLiteral("u"), unit.trimmed()}});
    if (!q)
        return q.status();
    QList<UnitConversion> out;
    while (q->next())
        out.append({q->value(0).toString().trimmed(), storedDecimal(q->value(1)), storedDecimal(q->value(2))});
    return out;
}

QString conversionAnswer(const std::optional<UnitConversion>& chosen)
{
    const UnitConversion c = chosen.value_or(UnitConversion{QString(), store::Decimal(), store::Decimal()});
    // The unit takes four positions of the code page (a Chinese character two).
    const QString unit = core::leftCp950(c.salesUnit, 4);
    // Padding is counted in code page bytes, not characters: 箱 takes two, so two blanks follow.
    // With sales value 1 and stock value 12 the rest is "    1.0000" and "   12.0000", 24
    // positions in all but 23 characters in the QString, so a reader must cut it by code page
    // positions. rightJustified pads but does not cut: a value longer than 10 would push the rest
    // along.
    return unit + QString(4 - int(core::toCp950(unit).size()), u' ') + c.salesValue.toString(4).rightJustified(10, u' ')
        + c.stockValue.toString(4).rightJustified(10, u' ');
}

LookUnitChg::LookUnitChg(framework::FormEnv& env) : StdForms(env), m_grid(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("單位換算瀏覽視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("銷貨單位"), QStringLiteral("子換算值"), QStringLiteral("母換算值")});
    // A unit of four positions and two values of N(10,4).
    const store::FieldDef unit = store::FieldDef::of(QString(), "C(4)"), value = store::FieldDef::of(QString(), "N(10,4)");
    framework::shapeGrid(*m_grid, {framework::fullValueText(&unit), framework::fullValueText(&value), framework::fullValueText(&value)});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("command1"));
    auto* no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("command2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    // With no current row, as in an empty list, currentRow is -1, which pick ignores.
    connect(ok, &QPushButton::clicked, this, [this] { pick(m_grid->currentRow()); });
    connect(no, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column <= 1)
            pick(row);
    });
    // Enter on a row's sales unit.
    connect(m_grid, &QTableWidget::activated, this, [this](const QModelIndex& i) {
        if (i.column() == 0)
            pick(i.row());
    });
    resize(420, 320);
}

void LookUnitChg::afterStart(const QVariantList& args)
{
    // Set before the query, so a failed read, or a window left without a choice, still answers the
    // blank unit and two zeros.
    pkeyvalue = conversionAnswer(std::nullopt);
    auto rows = conversionsOf(env().store, args.isEmpty() ? QString() : args.first().toString());
    if (!showFailure(rows.status()))
        return;
    m_rows = *rows;
    m_grid->setRowCount(int(m_rows.size()));
    // Grid row r shows m_rows[r], and pick relies on that: sorting the grid alone would make it
    // answer another conversion. The stock value is shown before the sales value, the reverse of
    // their order in the answer.
    for (int r = 0; r < m_rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(m_rows[r].salesUnit));
        m_grid->setItem(r, 1, new QTableWidgetItem(m_rows[r].stockValue.toString(4)));
        m_grid->setItem(r, 2, new QTableWidgetItem(m_rows[r].salesValue.toString(4)));
    }
    // Makes the first row current, so OK can answer it at once.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
}

void LookUnitChg::pick(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    pkeyvalue = conversionAnswer(m_rows[row]);
    release();
}

void LookUnitChg::cancel()
{
    pkeyvalue = conversionAnswer(std::nullopt);
    release();
}

// ---- registration -----------------------------------------------------------

void registerCodeTableScreens(framework::ScreenRegistry& registry)
{
    using framework::MenuPosition;
    using framework::Modality;
    const QList<std::pair<CodeTableSpec, MenuPosition>> grids{
        {kindsTable(), {6, 4}}, {warehousesTable(), {16, 4}}, {currenciesTable(), {6, 5}}, {unitsTable(), {16, 49}}};
    // Each factory keeps its own copy of the spec, because `grids` is gone once this function
    // returns and the factories run later.
    for (const auto& [table, position] : grids)
        registry.add(table.formName, [s = table](framework::FormEnv& e) { return std::make_unique<CodeTableForm>(e, s); }, position,
                     Modality::Modal);
    registry.add(QStringLiteral("unitchg"), [](framework::FormEnv& e) { return std::make_unique<ConversionTable>(e); },
                 MenuPosition{16, 50}, Modality::Modal);
    registry.add(QStringLiteral("sig"), [](framework::FormEnv& e) { return std::make_unique<SigForm>(e); }, MenuPosition{6, 8},
                 Modality::Modal);
    registry.add(QStringLiteral("seeksig"), [](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<framework::PickerForm>(
                                   e, QStringLiteral("單尾選擇視窗"), QStringLiteral("sig_sv"),
                                   QList<framework::PickerColumn>{{"signo", "單尾編號"}, {"line_1", "說       明"}}),
                               QStringLiteral("NOSHOW"));
    });
    registry.add(QStringLiteral("seekgunit"), [](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<framework::PickerForm>(e, QStringLiteral("單位基本資料查詢視窗"),
                                                                       QStringLiteral("gunit_sv"),
                                                                       QList<framework::PickerColumn>{{"unit", "單位名稱"}}),
                               QStringLiteral("NOSHOW"));
    });
    // Registered by name alone, without a menu position: it expects the stock unit as its first
    // argument, and with none it looks up an empty unit.
    registry.add(QStringLiteral("lookunitchg"), [](framework::FormEnv& e) { return std::make_unique<LookUnitChg>(e); });
    registerLabelScreens(registry);
}

} // namespace vn::masters
