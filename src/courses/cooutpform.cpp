/*
 * Builds the course service record's window and turns what the user does in it into calls on the
 * service object, which keeps the header, the service lines and the materials as cursors. The
 * constructor lays out toolbar, header fields, pages and buttons in that order, and the later
 * steps rely on members the earlier ones set. An edit runs a rule in the service, reports the
 * status through tell and then calls refreshForm. That refresh raises a signal which also refills
 * the labels beside the codes. Other windows are opened by name through the registry, and they
 * exchange values with the form through arguments, return values and its public members.
 */
#include "courses/cooutpform.h"
#include "courses/customerfield.h"
#include "courses/servicewindows.h"
#include "framework/browselist.h"

#include "courses/catalogue.h"
#include "courses/cooutpsform.h"
#include "courses/coursewindows.h"
#include "courses/servicepopups.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/pickforms.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentquery.h"
#include "trade/tradedoc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::courses {

using store::Status;

namespace {

// The toolbar, the navigator, the grids and the bound fields all name their cursors through these
// three constants, so a renamed view has to be changed only here.
const QString kHeader = QStringLiteral("cooutp_v");
const QString kLines = QStringLiteral("coopitem_v");
const QString kMaterials = QStringLiteral("coopitemg_v");

using framework::HeaderField;
using enum framework::FieldEntry;

// The record's header: the "warehouse" fields are shown only with 5:155
// "1", the "currency" ones only with main 278 "1".
const HeaderField kHeaderFields[] = {
    {"tradeno", "服務單號", Lookup, "seekcooutp", "cooutp", "tradeno"},
    {"datadate", "服務日期", Date},
    {"dtime", "服務時間", Text},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"addresss", "服務地址", Text},
    {"ssalesno", "服務人代號", Lookup, "seeksales", "sales", "salesno"},
    {"salesno", "業務代號", Lookup, "seeksales", "sales", "salesno"},
    {"stno", "庫別代號", Lookup, "seekstock", "stock", "stno", "warehouse"},
    {"prikno", "價格類別", PriceType},
    {"curtype", "幣　　別", Currency, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"recpno", "發票號碼", Text},
    {"titleno", "公司代號", Text},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"otradeno", "銷貨單號", Shown},
    {"remark", "備　　註", Text},
    {"taxmark", "加值稅別", TaxKind},
    {"amount", "金額小計", Total},
    {"tax", "外加稅金", Total},
    {"tamount", "總計金額", Total},
};

using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The columns with the first flag set (name, unit, bought and used quantities, the three totals)
// are the ones the callback in buildPages works out. A new one needs its own branch there, because
// a name the callback does not know falls through to the course name.
const LineColumn kLineColumns[] = {
    {"line_no", "項次", Pic::Number, false, true},
    {"salcno", "訂單單號", Pic::Text, false, true},
    {"scpkno", "訂單序", Pic::Number, false, true},
    {"cono", "療程代號", Pic::Text, false, true},
    {"coname", "療程名稱", Pic::Text, true},
    {"bought", "訂購數量", Pic::Quantity, true},
    {"unit", "單位", Pic::Text, true},
    {"shipped", "累用數量", Pic::Quantity, true},
    {"tradeqty", "本次數量", Pic::Quantity, false, true},
    {"saleprice2", "標準售價", Pic::Price, false, true},
    {"discrate", "折數%", Pic::Price, false, true},
    {"saleprice", "單價", Pic::Price, false, true},
    {"lineamount", "總價", Pic::Amount, true},
    {"aprice", "服務單位獎金", Pic::Price, false, true},
    {"bonusamount", "服務獎金總計", Pic::Amount, true},
    {"bonusprice", "業務單位獎金", Pic::Price, false, true},
    {"salesamount", "業務獎金總計", Pic::Amount, true},
    {"bomrem", "注意事項", Pic::Text, false, true},
    {"nextdate", "下次服務日", Pic::Text, false, true},
    {"clsmark", "指結", Pic::Text, false, true},   // a tick
    {"rem", "備註", Pic::Text, false, true},
    {"pkno", "序", Pic::Number},
};
// The flagged columns here are name, size and unit, which are looked up from the goods code. The
// callback in buildPages treats whatever is neither goodname nor gsize as the unit.
const LineColumn kMaterialColumns[] = {
    {"line_no", "項次", Pic::Number, false, true},
    {"goodno", "貨品代號", Pic::Text, false, true},
    {"goodname", "貨品名稱", Pic::Text, true},
    {"gsize", "規格", Pic::Text, true},
    {"tradeqty", "數量", Pic::Text, false, true},   // as its field's decimals
    {"unit", "單位", Pic::Text, true},
    {"rem", "備註", Pic::Text, false, true},
    {"pkno", "序", Pic::Number},
};

// Trims blanks at both ends, so padded codes compare and look up like unpadded ones. A null value
// gives an empty string.
QString cut(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// The service is made in the initializer list, after the base class, because it needs the session
// the base provides. The layout comes before the build functions, which find it again through
// DocumentLayout::of, and the navigator comes before buildButtons, which takes its browse button.
CooutpForm::CooutpForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cooutp")), m_service(std::make_unique<CourseService>(env.g, session()))
{
    setWindowTitle(QStringLiteral("療程服務管理系統"));
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 4);
    m_cmd = new framework::CmdMenu(*this, this);
    m_cmd->ptablename = kHeader;
    m_cmd->pitemtables = {kLines, kMaterials};
    m_cmd->pmainfield = QStringLiteral("tradeno");
    m_cmd->potom = true;
    m_cmd->pviewdbf = true;
    // The question before a delete is put by beforeDelete below, in this form's own words.
    m_cmd->pdelask = false;
    m_cmd->bind(*m_service);
    m_cmd->saveFailureText = QStringLiteral("S存檔不成功,請重存!");
    m_cmd->deleteFailureText = QStringLiteral("S刪除不成功,請重新刪除!");
    // A new record asks to go on whatever main setting 113 says; an edit
    // goes back to browsing without asking.
    m_cmd->askContinue = [this]() {
        return pcondflag == framework::ScreenMode::Adding && core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == core::Answer::Yes;
    };
    m_cmd->afterNew = [this]() {
        // With the setting at "1" the user types the record number, so the cursor starts there.
        // Otherwise the number field is disabled, and since a disabled field cannot take the
        // focus, the cursor starts at the date.
        const bool typed = g().get2mark(core::m2_363_cooutpmode, 1) == u"1";
        if (auto* key = qobject_cast<framework::FGetKey*>(field(QStringLiteral("tradeno"))))
            key->text1()->setEnabled(typed);
        refreshForm();
        focusObject(typed ? QStringLiteral("form1.tradeno.text1") : QStringLiteral("form1.datadate.text1"));
    };
    m_cmd->beforeDelete = [this]() {
        return core::msgbox(g(), QStringLiteral("Y 是否確定刪除")) == 6;
    };
    m_cmd->seekprg = [this]() { query(); };
    m_cmd->printprg = [this]() { print(); };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = kHeader;
    m_pointer->pmainkey = QStringLiteral("tradeno");
    m_pointer->pitemtables = {kLines, kMaterials};
    m_pointer->browseHandler = [this]() { browse(); };
    layout->setToolbar(m_cmd, m_pointer);
    buildHeader();
    buildPages();
    buildButtons();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH03");
    layout->setFooter(help);
    // Every refresh of the form ends up in showCustomer as well, so code that changes a customer,
    // staff or warehouse code only has to call refreshForm for the names beside it to follow.
    connect(this, &StdForms::refreshed, this, &CooutpForm::showCustomer);
}

// Defined here and not in the header, where BrowseList is only declared: the unique_ptr to it
// needs the complete type to destroy it.
CooutpForm::~CooutpForm() = default;

Status CooutpForm::openData() { return m_service->open(); }

// The title set in the constructor is provisional. It is replaced here by the fixed consumption
// title when the setting is "2", and otherwise by the course title passed through industryCaption.
void CooutpForm::load()
{
    setWindowTitle(g().getmark(m339_servicekind, 1) == u"2" ? QStringLiteral("服務消費管理系統")
                                                           : industryCaption(g(), QStringLiteral("療程服務管理系統")));
    enableByRegistry();
}

// One table drives the whole header. The first callback makes the widget for an entry, the second
// says whether a conditional entry applies, and the third adds the read-only rows that belong
// beside it. The handlers for the date and time come last because they look their fields up in
// m_fields, which the first callback fills.
void CooutpForm::buildHeader()
{
    framework::DocumentLayout& layout = *framework::DocumentLayout::of(*this);
    QWidget* box = layout.body();
    // Both settings are read once and captured by value, so a change to them shows only when the
    // form is built again.
    const bool currencies = g().getmark(trade::m278_currency, 1) == u"1";
    const bool warehouse = g().getNmark(QStringLiteral("5"), trade::m5_155_warehouse, 1) == u"1";
    const core::NumberPictures pictures = core::numberPictures(g());
    layout.addFields(
        kHeaderFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString name = f.fieldName();
            const QString caption = f.captionText();
            QWidget* w = nullptr;
            switch (f.entry) {
            case Lookup: {
                auto* key = framework::lookupField(box, kHeader, f, caption, name == u"tradeno");
                if (name == u"ctmno") {
                    // The record's own check (member cards, validity) replaces the field's.
                    key->text1()->checkOnLeave = false;
                    key->text1()->setMaxLength(30);
                    // Leaving this field is watched by eventFilter, which leads to customerLeft.
                    key->text1()->installEventFilter(this);
                }
                // Typing in either field refreshes the names. textEdited is sent for the user's
                // typing and not for setText, so a value written by the program does not come
                // through here.
                if (name == u"ssalesno" || name == u"stno")
                    connect(key->text1(), &QLineEdit::textEdited, this, &CooutpForm::showCustomer);
                w = key;
                break;
            }
            case PriceType:
            case Currency: {
                const auto [line, h] = captionRow(box, name, caption);
                auto* combo = new framework::Combo(name + QStringLiteral("box"), line);
                if (f.entry == PriceType) {
                    combo->addItems(priceTypeNames(g()));
                    // activated is sent only when the user chooses an entry, not when the program
                    // sets one. Moving through records therefore does not reprice their lines. The
                    // currency box below relies on the same rule for its rate.
                    connect(combo, &QComboBox::activated, this, [this]() {
                        if (editing())
                            tell(m_service->priceTypeChosen());
                        refreshForm();
                    });
                } else if (auto q = env().store.exec(QStringLiteral("SELECT curtype FROM st.currency ORDER BY curtype"))) {
                    while (q->next())
                        combo->addItem(cut(q->value(0)));
                    connect(combo, &QComboBox::activated, this, [this]() {
                        if (editing())
                            tell(trade::rateFromCurrency(env().store, m_service->header()));
                        refreshForm();
                    });
                }
                combo->bind(kHeader, name);
                h->addWidget(combo, 1);
                w = line;
                break;
            }
            case TaxKind: {
                const char* const options[] = {"三聯", "二聯", "免稅"};
                // Choosing a tax type applies the tax rule to the amount.
                auto* kind = taxKindRow(box, name, options, this, [this]() {
                    if (editing())
                        tell(m_service->recomputeTotals());
                    refreshForm();
                });
                kind->bind(kHeader, name);
                w = kind;
                break;
            }
            default: {
                auto* entry = framework::entryField(box, kHeader, f, caption);
                if (f.entry == Total)
                    entry->text1()->picture = pictures.cAmopic;
                if (name == u"exrate")
                    entry->text1()->picture = QStringLiteral("99999.9999");
                // Only text and date entries take typing, plus the tax when its setting is other
                // than "0". The remaining entries made here, such as the subtotal, the grand total
                // and the sales order number, are marked as taking no input. With the setting at
                // "0" the tax is marked like them.
                const bool typed = f.entry == Text || f.entry == Date
                    || (name == u"tax" && g().get2mark(trade::m2_121_typedtax, 1) != u"0");
                entry->text1()->setProperty(framework::kNoInput, !typed);
                w = entry;
                break;
            }
            }
            // field() hands out what is stored here. For the price type and the currency that is
            // the whole caption row and not the combo inside it, so a cast to the combo type would
            // give null.
            m_fields.insert(name, w);
            return w;
        },
        [currencies, warehouse](const QString& when) { return when == u"currency" ? currencies : when == u"warehouse" && warehouse; },
        [&](const HeaderField& f, QWidget*) {
            // The labels made for these rows are kept in m_shown under their field names, the same
            // names showCustomer uses to fill them.
            const QString name = f.fieldName();
            const QList<std::pair<const char*, const char*>> beside =
                name == u"ctmno"      ? QList<std::pair<const char*, const char*>>{{"ctmname", "客戶名稱"}, {"tel1", "電　　話"}, {"fax1", "傳　　真"}}
                : name == u"ssalesno" ? QList<std::pair<const char*, const char*>>{{"salesname", "服務人名稱"}}
                : name == u"stno"     ? QList<std::pair<const char*, const char*>>{{"stname", "庫別名稱"}}
                                      : QList<std::pair<const char*, const char*>>{};
            for (const auto& [shownField, shownCaption] : beside) {
                QWidget* row = shownBeside(box, QLatin1String(shownField), QString::fromUtf8(shownCaption), 100, m_shown);
                // The warehouse name row is hidden and not left out, because showCustomer writes
                // to its label without testing for null.
                if (name == u"stno")
                    row->setVisible(warehouse);
                layout.addField(row);
            }
            if (name == u"ctmno") {
                // The code the customer says, checked against the stored one.
                const auto [row, h] = captionRow(box, QStringLiteral("password"), QStringLiteral("驗  証  碼"));
                m_code = new QLineEdit(row);
                m_code->setObjectName(QStringLiteral("passwordcheck"));
                m_code->setEchoMode(QLineEdit::Password);
                m_code->setMaxLength(25);
                h->addWidget(m_code, 1);
                m_codeAnswer = new QLabel(row);
                m_codeAnswer->setObjectName(QStringLiteral("passwordanswer"));
                h->addWidget(m_codeAnswer);
                // editingFinished comes on Enter or on leaving the field, so the answer appears
                // for a complete entry and not after each character.
                connect(m_code, &QLineEdit::editingFinished, this, [this]() { m_codeAnswer->setText(checkCode(m_code->text())); });
                layout.addField(row);
            }
        });
    // The date is checked only in mode 1, one of the two modes editing() accepts. A failed check
    // shows its message, and the answer 1 takes the cursor back to the date. The refresh follows
    // in either case, so changes the check made to the record appear.
    if (auto* date = qobject_cast<framework::GetKey*>(field(QStringLiteral("datadate")))) {
        connect(date->text1(), &QLineEdit::editingFinished, this, [this]() {
            if (pcondflag != 1)
                return;
            const Status s = m_service->dateLeft();
            if (!s && core::msgbox(g(), s.message()) == 1)
                focusObject(QStringLiteral("form1.datadate.text1"));
            refreshForm();
        });
    }
    // Needed for eventFilter to see the focus arrive and fill in an empty time.
    if (auto* time = qobject_cast<framework::GetKey*>(field(QStringLiteral("dtime"))))
        time->text1()->installEventFilter(this);
}

// Builds the three pages. Both grids take their columns and their edit mask from the same table,
// so the two cannot drift apart. The service lines are edited cell by cell through cellLeft, while
// the materials only report that a row was entered.
void CooutpForm::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pageframe1"));
    const core::NumberPictures pictures = core::numberPictures(g());
    // Service lines.
    m_lines = new framework::XBrowse(*this, m_pages, QStringLiteral("xbrowse1"));
    m_lines->pbrowselect = kLines;
    m_lines->pbrowmark = framework::editMask(kLineColumns);
    QList<framework::GridColumn> columns = framework::gridColumns(
        kLineColumns, pictures,
        [this](int row, const QString& name) -> QVariant {
            store::Cursor& l = m_service->lines();
            // Rows are counted from 0 here, and a row outside the cursor, as in an empty grid,
            // shows blank.
            if (row < 0 || row >= l.reccount())
                return {};
            // The totals are worked out for display from the line's own fields. With a quantity of
            // 3, a price of 1200, a service bonus of 50 and a sales bonus of 20, the line shows
            // 3600, 150 and 60.
            auto at = [&](const char* f) { return trade::decimalOf(l.valueAt(row, l.fieldIndex(QLatin1String(f)))); };
            if (name == u"lineamount")
                return QVariant::fromValue(at("tradeqty") * at("saleprice"));
            if (name == u"bonusamount")
                return QVariant::fromValue(at("tradeqty") * at("aprice"));
            if (name == u"salesamount")
                return QVariant::fromValue(at("tradeqty") * at("bonusprice"));
            if (name == u"bought" || name == u"shipped") {
                // The service counts records from 1, so grid row 0 is asked for as record 1.
                const auto [bought, used] = m_service->rowQuantities(row + 1);
                return QVariant::fromValue(name == u"bought" ? bought : used);
            }
            const auto [coname, unit] = m_service->courseNameUnit(l.valueAt(row, l.fieldIndex(QStringLiteral("cono"))).toString());
            return name == u"unit" ? unit : coname;
        },
        [this](const QString& caption) { return industryCaption(g(), caption); });
    for (framework::GridColumn& col : columns) {
        const QString name = col.field;
        // Keeps the field names in grid order. cellLeft and the right click below turn a column
        // number into a name through this list, so it must be filled in the same loop order as the
        // columns that are set.
        m_lineFields << name;
        if (name == u"cono") {
            framework::LookupSpec course;
            setCourseLookup(course);
            col.lookup = course;
        }
        if (name == u"aprice")
            col.tip = QStringLiteral("按右鍵可輸入其他服務人員獎金");
        col.tick = name == u"clsmark";
    }
    m_lines->setRowHeight(28);
    m_lines->setColumns(columns);
    connect(m_lines, &framework::XBrowse::cellCommitted, this, [this](int row, int column) { cellLeft(row, column); });
    // The service hears of a row change only while editing and only when there is a current
    // record, as the number is not above 0 otherwise.
    connect(m_lines, &framework::XBrowse::afterRowColChange, this, [this](int) {
        if (editing() && m_lines->pnowrecno > 0)
            tell(m_service->lineEntered(m_lines->pnowrecno));
    });
    m_lines->grid1()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table view the position arrives in viewport coordinates, which is what indexAt
    // expects. Grid columns count from 1 and the list from 0, hence the added 1: a field at index
    // 13 is column 14. A click outside the cells gives an invalid index and is ignored.
    connect(m_lines->grid1(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_lines->grid1()->indexAt(at);
        if (index.isValid() && m_lines->columnAt(index) == int(m_lineFields.indexOf(QStringLiteral("aprice"))) + 1)
            bonuses();
    });
    routeLineButtons(*this, *m_lines, [this]() -> store::Cursor& { return m_service->lines(); },
                     [this](int row) { return m_service->removeLine(row); }, [this](int row) { return m_service->copyLine(row); });
    m_pages->addTab(m_lines, QStringLiteral("服務明細"));

    // Materials.
    m_materials = new framework::XBrowse(*this, m_pages, QStringLiteral("xbrowse2"));
    m_materials->pbrowselect = kMaterials;
    m_materials->pbrowmark = framework::editMask(kMaterialColumns);
    // Each cell runs its own query by the row's goods code. A code that is not found, or a failed
    // query, leaves the cell blank.
    QList<framework::GridColumn> goods = framework::gridColumns(kMaterialColumns, pictures, [this](int row, const QString& name) -> QVariant {
        store::Cursor& m = m_service->materials();
        if (row < 0 || row >= m.reccount())
            return {};
        auto q = env().store.exec(QStringLiteral("SELECT goodname, gsize, unit FROM st.goods WHERE goodno = :g"),
                                  {{QStringLiteral("g"), cut(m.valueAt(row, m.fieldIndex(QStringLiteral("goodno"))))}});
        if (!q || !q->next())
            return {};
        // The numbers follow the order of the SELECT above, so the two must be changed together.
        return cut(q->value(name == u"goodname" ? 0 : name == u"gsize" ? 1 : 2));
    });
    for (framework::GridColumn& col : goods) {
        const QString name = col.field;
        if (name == u"goodno") {
            framework::LookupSpec lookup;
            lookup.pshowform = QStringLiteral("seekgood");
            lookup.pshowselect = QStringLiteral("goods");
            lookup.pshowkey = QStringLiteral("goodno");
            col.lookup = lookup;
        }
    }
    m_materials->setRowHeight(28);
    m_materials->setColumns(goods);
    connect(m_materials, &framework::XBrowse::afterRowColChange, this, [this](int) {
        if (editing() && m_materials->pnowrecno > 0)
            tell(m_service->materialEntered(m_materials->pnowrecno));
    });
    m_pages->addTab(m_materials, QStringLiteral("用料明細"));

    // The memo.
    auto* memoPage = new QWidget(m_pages);
    auto* v = new QVBoxLayout(memoPage);
    auto* memo = new framework::TextGet(QStringLiteral("rem"), memoPage);
    memo->options.penablephrase = true;
    // This is the rem field of the header, separate from the rem column of each grid and from the
    // header's one-line remark.
    memo->bind(kHeader, QStringLiteral("rem"));
    v->addWidget(memo);
    m_pages->addTab(memoPage, QStringLiteral("備註"));
    framework::DocumentLayout::of(*this)->setLines(m_pages);
}

// Runs the rule that belongs to the cell just committed. Row and column both count from 1: column
// 9 reads index 8 of the list, and if that is tradeqty the quantity rule runs. A column outside
// the list gives an empty name, so no rule runs.
void CooutpForm::cellLeft(int row, int column)
{
    if (row <= 0 || !editing())
        return;
    const QString name = m_lineFields.value(column - 1);
    if (name == u"cono")
        tell(m_service->courseLeft(row));
    else if (name == u"saleprice2" || name == u"discrate")
        tell(m_service->priceLeft(row));
    else if (name == u"tradeqty")
        tell(m_service->quantityLeft(row));
    else if (name == u"saleprice")
        tell(m_service->recomputeTotals());
    // Done for every column, since fields without a rule feed computed cells too: a new aprice
    // changes the bonus total of its line.
    refreshForm();
}

// The opens argument is the registry name of the window behind the button. It has to match the
// name the click handler passes to the registry, because enableByRegistry goes by the one and the
// handler by the other.
QPushButton* CooutpForm::addButton(const QString& name, const QString& caption, const QString& opens, void (CooutpForm::*click)())
{
    return framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, [this, click] { (this->*click)(); });
}

void CooutpForm::buildButtons()
{
    // This button belongs to the navigator, so it is entered in both tables by hand and is then
    // enabled by the same rule as the form's own buttons.
    m_buttons.insert(QStringLiteral("browbtn"), m_pointer->browbtn());
    m_opens.insert(QStringLiteral("browbtn"), QStringLiteral("lookcooutpbrs"));
    addButton(QStringLiteral("ctmquery"), QStringLiteral("..."), QStringLiteral("ctmsfmt"), &CooutpForm::customerQuery)
        ->setToolTip(QStringLiteral("查詢客戶資料"));
    addButton(QStringLiteral("addrbtn"), QStringLiteral("地址"), QStringLiteral("getaddr"), &CooutpForm::address)
        ->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
    addButton(QStringLiteral("staffbtn"), QStringLiteral("服務人員"), QStringLiteral("moresales"), &CooutpForm::staff);
    addButton(QStringLiteral("calendar"), QStringLiteral("萬年曆"), QStringLiteral("vncalendar"), &CooutpForm::calendar);
    addButton(QStringLiteral("importbtn"), industryCaption(g(), QStringLiteral("療程代入")), QStringLiteral("cooutps"), &CooutpForm::importBalances);
    // The window name is empty because the conversion runs in the service and opens no window.
    addButton(QStringLiteral("salebtn"), QStringLiteral("轉銷貨單"), QString(), &CooutpForm::convert)->setToolTip(QStringLiteral("結帳"));
    addButton(QStringLiteral("paybtn"), QStringLiteral("付款單"), QStringLiteral("cashin"), &CooutpForm::payment);
}

void CooutpForm::enableByRegistry()
{
    enableRegisteredOpeners(m_buttons, m_opens);
}

QString CooutpForm::customerShown() const { return shownCustomer(m_shown); }

// Refills the read-only labels from the header cursor, not from the text in the fields. Without a
// current record the keys are empty and so are the labels.
void CooutpForm::showCustomer()
{
    store::Cursor& h = m_service->header();
    // Always returns as many strings as were asked for, left empty when the key is empty, the
    // query fails or no row is found. That is why the callers may take element 0 without a test.
    auto one = [this](const QString& sql, const QString& key, int columns) {
        QStringList values(columns);
        if (!key.isEmpty())
            if (auto q = env().store.exec(sql, {{QStringLiteral("k"), key}}); q && q->next())
                for (int i = 0; i < columns; ++i)
                    values[i] = cut(q->value(i));
        return values;
    };
    showCustomerLabels(env().store, h.hasCurrent() ? cut(h.value(QStringLiteral("ctmno"))) : QString(), m_shown);
    m_shown.value(QStringLiteral("salesname"))
        ->setText(one(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :k"), h.hasCurrent() ? cut(h.value(QStringLiteral("ssalesno"))) : QString(), 1)[0]);
    m_shown.value(QStringLiteral("stname"))
        ->setText(one(QStringLiteral("SELECT stname FROM st.stock WHERE stno = :k"), h.hasCurrent() ? cut(h.value(QStringLiteral("stno"))) : QString(), 1)[0]);
    // The typed code and its answer are cleared on every refresh, so an answer given for one
    // customer does not stay on screen beside the next.
    if (m_codeAnswer)
        m_codeAnswer->clear();
    if (m_code)
        m_code->clear();
}

// Compares through the service, so the form gets only a yes or no and not the stored code. An
// empty entry gives an empty answer. The outer result tells whether the check could be made, and
// the value inside it whether the codes agree, so a failed check shows its own message and not
// "does not match".
QString CooutpForm::checkCode(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QString();
    auto matches = m_service->codeMatches(typed);
    if (!matches)
        return matches.message();
    return *matches ? store::uiText(g().english(), "驗證碼正確", "The code matches") : store::uiText(g().english(), "驗證碼不符", "The code does not match");
}

// Hands the field and the service's check to the shared customer routine. The check is passed as a
// function, so the routine decides when to run it.
bool CooutpForm::customerLeft()
{
    return customerFieldLeft(*this, qobject_cast<framework::FGetKey*>(field(QStringLiteral("ctmno"))),
                             [this](const QString& typed) { return m_service->customerLeft(typed); });
}

bool CooutpForm::eventFilter(QObject* watched, QEvent* event)
{
    watchCustomerField(watched, event, qobject_cast<framework::FGetKey*>(field(QStringLiteral("ctmno"))), [this] { return customerLeft(); });
    // The service time takes the time of day when it is entered empty.
    if (event->type() == QEvent::FocusIn && editing())
        if (auto* time = qobject_cast<framework::GetKey*>(field(QStringLiteral("dtime"))); time && watched == time->text1()
            && cut(m_service->header().value(QStringLiteral("dtime"))).isEmpty()) {
            tell(m_service->header().setValue(QStringLiteral("dtime"), QTime::currentTime().toString(QStringLiteral("HH:mm"))));
            refreshForm();
        }
    // The event is passed on in every case, so the fields still handle focus and keys as usual.
    return StdForms::eventFilter(watched, event);
}

// Opens the search window and moves to the record it returns. A blank answer, or the one isNoShow
// recognises, leaves the form where it is.
void CooutpForm::query()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("cooutpsfmt")))
        return;
    cTradeno = QString(10, u' ');
    const QString answer = env().registry->openModal(env(), QStringLiteral("cooutpsfmt")).toString();
    if (answer.trimmed().isEmpty() || trade::isNoShow(answer))
        return;
    // When the record cannot be reached, the form goes to the first one.
    if (!m_service->goTo(answer.trimmed()))
        tell(m_service->header().first());
    refreshForm();
}

// Picks a record from the browse list. Unlike query, it leaves the chosen key in cTradeno; after a
// cancelled list cTradeno holds ten blanks. The list is kept in m_browse, a member, so it can
// outlast this call.
void CooutpForm::browse()
{
    cTradeno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookcooutpbrs"), framework::BrowseList::sortable(serviceBrowseSet()),
                                                  m_browse);
    if (key.trimmed().isEmpty())
        return;
    cTradeno = key;
    if (!m_service->goTo(key.trimmed()))
        tell(m_service->header().first());
    refreshForm();
}

void CooutpForm::print()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("pcooutp")))
        return;
    // With no current record the print window still opens, with an empty number.
    lcTradeno = m_service->header().hasCurrent() ? m_service->header().value(QStringLiteral("tradeno")).toString().trimmed() : QString();
    env().registry->openModal(env(), QStringLiteral("pcooutp"), {lcTradeno});
}

void CooutpForm::customerQuery()
{
    const QString ctmno = askCustomerQuery(*this);
    if (ctmno.isEmpty())
        return;
    // The code goes through the same service check as one typed in the field. The answer can
    // succeed and still carry a message, so that is shown first, and a failure is then reported
    // through the status.
    auto answer = m_service->customerLeft(ctmno);
    if (answer && !answer->message.isEmpty())
        core::msgbox(g(), answer->message);
    tell(answer.status());
    refreshForm();
    focusObject(QStringLiteral("form1.ctmno.text1"));
}

void CooutpForm::address()
{
    if (!editing() || !env().registry || !env().registry->contains(QStringLiteral("getaddr")))
        return;
    const QString added = env().registry->openModal(env(), QStringLiteral("getaddr")).toString();
    if (added.isEmpty())
        return;
    store::Cursor& h = m_service->header();
    // The stored address is trimmed before the new part is added, so padding does not use up room.
    // The result is cut at 50 characters: 45 stored and 10 added keep the first 5 of the new ones.
    tell(h.setValue(QStringLiteral("addresss"), QString(cut(h.value(QStringLiteral("addresss"))) + added).left(50)));
    refreshForm();
}

// The window receives the current mode and this form as a plain QObject pointer, so it can work on
// the form's data. The refresh afterwards shows what it changed.
void CooutpForm::staff()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("moresales")))
        return;
    env().registry->openModal(env(), QStringLiteral("moresales"), {pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

// Works on the current record of the lines cursor and does nothing when there is none. No row is
// passed along, so the right line must already be current.
void CooutpForm::bonuses()
{
    if (!m_service->lines().hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("moreaprice")))
        return;
    env().registry->openModal(env(), QStringLiteral("moreaprice"), {pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

void CooutpForm::calendar() { pickHeaderDate(*this, m_service->header()); }

// The customer is checked before the window opens, since the balances to import are his. The
// window gets the form itself and can read lcCtmno and lnOk there, so both must be set before
// openModal.
void CooutpForm::importBalances()
{
    if (!editing())
        return;
    lcCtmno = cut(m_service->header().value(QStringLiteral("ctmno")));
    if (lcCtmno.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 客戶代號不可為空白"));
        return;
    }
    lnOk = 0;
    if (!env().registry || !env().registry->contains(QStringLiteral("cooutps")))
        return;
    env().registry->openModal(env(), QStringLiteral("cooutps"), {QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

// Works only on a record being browsed, not on one still being edited. The form is refreshed
// before the message, so the box stands over the record's new state. A failure without a text of
// its own gets the general one.
void CooutpForm::convert()
{
    if (editing() || !m_service->header().hasCurrent())
        return;
    auto made = m_service->convert();
    refreshForm();
    core::msgbox(g(), made ? QStringLiteral("S 轉入銷貨單成功") : made.message().isEmpty() ? QStringLiteral("S 轉入銷貨單失敗") : made.message());
}

void CooutpForm::payment()
{
    if (editing() || !m_service->header().hasCurrent())
        return;
    // The right is looked at only when the password setting is "1". With the setting at "1" and a
    // right that does not begin with 1, the user is refused; with any other setting the window
    // opens whatever the right says.
    if (g().getmark(core::m40_password, 1) == u"1" && !g().urAt(5, 7).startsWith(u'1')) {
        core::msgbox(g(), store::uiText(g().english(), "S 使用權限不足,不可使用此功能", "S You have no right to use this function"));
        return;
    }
    if (env().registry && env().registry->contains(QStringLiteral("cashin")))
        env().registry->openModal(env(), QStringLiteral("cashin"), {5, 7, cut(m_service->header().value(QStringLiteral("ctmno")))});
}

// newForPartner gives an empty string when it started no record for a customer, and then there is
// nothing to redraw.
void CooutpForm::afterStart(const QVariantList& args)
{
    enableByRegistry();
    // A customer passed in (the front counter) starts a new record for him.
    if (!m_cmd->newForPartner(args, m_service->header(), QStringLiteral("ctmno")).isEmpty())
        refreshForm();
}

// Ties window names to the functions that make them. The names are the same strings the form
// passes to openModal and keeps in m_opens, so one changed only here leaves its button disabled or
// its command returning without effect. Only the main record is given a menu position; the others
// are opened from other windows by name.
void registerCourseServiceScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cooutp"), [](framework::FormEnv& e) { return std::make_unique<CooutpForm>(e); },
                 framework::MenuPosition{kCoursePad, kCooutpBar});
    registry.add(QStringLiteral("moresales"), [](framework::FormEnv& e) { return std::make_unique<MoreSales>(e); });
    registry.add(QStringLiteral("moreaprice"), [](framework::FormEnv& e) { return std::make_unique<MoreAprice>(e); });
    registry.add(QStringLiteral("cooutps"), [](framework::FormEnv& e) { return std::make_unique<CooutpsForm>(e); });
    // The picker behind the record number field, which names it in kHeaderFields. It needs no
    // class of its own: a general picker is given the view and two columns.
    registry.add(QStringLiteral("seekcooutp"), [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, serviceCaption(e.g, QStringLiteral("查詢視窗")), QStringLiteral("cooutp_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("服務單號")}, {QStringLiteral("datadate"), QStringLiteral("服務日期")}});
    });
}

} // namespace vn::courses
