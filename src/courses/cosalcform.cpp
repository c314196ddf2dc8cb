/*
 * Builds the course order screen and registers it with its line window, number picker, query
 * windows and browse list. One CourseOrder, m_order, holds the header and line cursors and does
 * the calculating; the form calls it when a field or cell is left, passes the returned Status to
 * tell and then calls refreshForm. pcondflag says whether the screen is browsing, adding or
 * editing, and many handlers return early outside the mode they serve. The class serves two
 * variants of the screen, and earlier() chooses between them in fields, wording and order of
 * messages.
 */
#include "courses/cosalcform.h"
#include "courses/customerfield.h"
#include "courses/coursepayment.h"
#include "core/messages.h"

#include "courses/catalogue.h"
#include "courses/cosalciform.h"
#include "courses/coursewindows.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "schema/oi.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "framework/pickforms.h"
#include "trade/tradedoc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <utility>

namespace vn::courses {

using store::Status;

namespace {

// These two names tie the toolbar, the record pointer, the bound fields and the grid to the same
// header and line tables.
const QString kHeader = QStringLiteral("cosalc_v");
const QString kLines = QStringLiteral("cositem_v");

using framework::HeaderField;
using enum framework::FieldEntry;

// The order's header as a table: field, caption, what it is. 療程 in a
// caption follows the industry word; the "currency" ones are shown only with
// main 278 "1".
const HeaderField kHeaderFields[] = {
    {"salcno", "訂單單號", Lookup, "seekcosalc", "cosalc", "salcno"},
    {"datadate", "下單日期", Date},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"dsalesno", "醫生代號", Shown},
    {"tradeno", "銷貨單號", Shown},
    {"prikno", "價格類別", PriceType},
    {"curtype", "幣        別", Currency, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"titleno", "公司代號", Text, {}, {}, {}, "currency"},
    {"payment", "付款條件", Text, {}, {}, {}, "currency"},
    {"salesno", "業務代號", Lookup, "seeksales", "sales", "salesno"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"amount", "金額小計", Total},
    {"tax", "加  值  稅", Total},
    {"tamount", "金額總計", Total},
    {"taxmark", "", TaxKind},
    {.field = "remark", .caption = "備       註", .entry = Memo, .span = 2},
};

using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The fourteen columns in display order.
const LineColumn kLineColumns[] = {
    {"line_no", "項次", Pic::Number, false, true},
    {"cono", "療程代號", Pic::Text, false, true},
    {"coname", "療程名稱", Pic::Text, true, false, 12},
    {"rem", "療程內容", Pic::Text, false, false, 16},
    {"rowsbtn", "*", Pic::Text, true, false, 4},
    {"shipdate", "有效期限", Pic::Text, false, true},
    {"tradeqty", "數量", Pic::Quantity, false, true},
    {"unit", "單位", Pic::Text, true, false, 4},
    {"saleprice2", "標準售價", Pic::Price, false, true},
    {"discrate", "折數％", Pic::Price, false, true},
    {"saleprice", "單價", Pic::Price, false, true},
    {"lineamount", "總價", Pic::Amount, true},
    {"rem1", "註記事項", Pic::Text, false, true, 12},
    {"pkno", "識別序", Pic::Number},
};

// A null value becomes an empty text and surrounding blanks go, so a field holding only blanks
// counts as empty in the isEmpty tests below.
QString cut(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// The order of the steps matters. The layout comes first because buildHeader and buildGrid fetch
// it with DocumentLayout::of, the pointer comes before buildButtons, which takes the browse button
// from it, and the fields exist before the refreshed signal is connected.
CosalcForm::CosalcForm(framework::FormEnv& env, OrderForm form)
    : StdForms(env, QStringLiteral("cosalc")), m_order(std::make_unique<CourseOrder>(env.g, session(), form))
{
    setWindowTitle(industryCaption(g(), QStringLiteral("療程訂單管理系統")));
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 3);
    m_cmd = new framework::CmdMenu(*this, this);
    m_cmd->ptablename = kHeader;
    m_cmd->pitemtables = {kLines, QStringLiteral("cositem2_v"), QStringLiteral("coscpay_v")};
    m_cmd->pmainfield = QStringLiteral("salcno");
    m_cmd->potom = true;
    m_cmd->pviewdbf = true;
    // The question before a delete is put by the beforeDelete handler further down, in the wording
    // of the variant.
    m_cmd->pdelask = false;
    m_cmd->bind(*m_order);
    // Notes the sales document number the order has before the save, for askContinue to compare
    // with the one after it. It returns true in each case, so it does not stop a save.
    m_cmd->beforeSave = [this]() {
        m_saleBefore = m_order->header().hasCurrent() ? cut(m_order->header().value(QStringLiteral("tradeno"))) : QString();
        return true;
    };
    m_cmd->saveFailureText = QStringLiteral("S存檔不成功,請重存!");
    m_cmd->deleteFailureText = QStringLiteral("S刪除不成功,請重新刪除!");
    // Only a new order asks to go on, whatever main setting 113 says; an
    // edit returns to browsing. A save that made the order's sales document
    // (main 340 "0") tells its number, as the conversion button does: the
    // earlier form before it asks to go on, this one after.
    m_cmd->askContinue = [this]() {
        // If the number was empty before the save and is A0001 after it, the save made a document
        // and the message names it. If it was A0001 both times, made stays empty and nothing is
        // told.
        const QString after = m_order->header().hasCurrent() ? cut(m_order->header().value(QStringLiteral("tradeno"))) : QString();
        const QString made = !after.isEmpty() && after != m_saleBefore ? QStringLiteral("S 存檔完成,成功 銷貨單號為:") + after : QString();
        if (earlier() && !made.isEmpty())
            core::msgbox(g(), made);
        // The mode is tested first, so after an edit the question is not shown and goOn is false.
        const bool goOn = pcondflag == framework::ScreenMode::Adding && core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == core::Answer::Yes;
        if (!earlier() && !made.isEmpty())
            core::msgbox(g(), made);
        return goOn;
    };
    m_cmd->afterNew = [this]() {
        // A typed number (2:367 "1") takes the focus; a previewed one is not typed.
        const bool typed = g().get2mark(367, 1) == u"1";
        // The box is enabled or disabled before the focus is set at the end, since a disabled box
        // cannot take the focus.
        if (auto* key = qobject_cast<framework::FGetKey*>(field(QStringLiteral("salcno"))))
            key->text1()->setEnabled(typed);
        refreshForm();
        focusObject(typed ? QStringLiteral("form1.salcno.text1") : QStringLiteral("form1.datadate.text1"));
    };
    // A posted sales document: the edit goes on, but what reaches the
    // document will not be saved; the user hears it before typing.
    m_cmd->beforeEdit = [this]() {
        // Two different results come back. A failed status stops the edit; a text is only shown,
        // and the edit goes on after it. An empty text means there is nothing to tell.
        auto notice = m_order->editNotice();
        if (!tell(notice.status()))
            return false;
        if (!notice->isEmpty())
            core::msgbox(g(), *notice);
        return true;
    };
    // Any answer other than Yes returns false.
    m_cmd->beforeDelete = [this]() {
        return core::msgbox(g(), earlier() ? QStringLiteral("Y是否確定刪除?") : QStringLiteral("Y 是否確定刪除")) == core::Answer::Yes;
    };
    m_cmd->seekprg = [this]() { query(); };
    // The calls go through this-> because the constructor's own parameter is also named env and
    // would be found first. If no print window is registered, nothing happens.
    m_cmd->printprg = [this]() {
        // The print window reads the number of the order on screen.
        if (this->env().registry && this->env().registry->contains(QStringLiteral("pcosalc")))
            this->env().registry->openModal(this->env(), QStringLiteral("pcosalc"), {m_order->header().value(QStringLiteral("salcno"))});
    };
    // The pointer gets the same header table, key and item tables as the toolbar above, so a
    // change to one list belongs in the other too.
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = kHeader;
    m_pointer->pmainkey = QStringLiteral("salcno");
    m_pointer->pitemtables = {kLines, QStringLiteral("cositem2_v"), QStringLiteral("coscpay_v")};
    m_pointer->browseHandler = [this]() { browse(); };
    layout->setToolbar(m_cmd, m_pointer);
    buildHeader();
    buildGrid();
    buildButtons();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    // X and Y belong to 銷貨 and 付款 here: the calculator and the calendar take free keys.
    help->cacul()->setText(QStringLiteral("計算(&Q)"));
    help->cale()->setText(QStringLiteral("日曆(&W)"));
    help->ptopic = QStringLiteral("CH66");
    layout->setFooter(help);
    // The names and telephone numbers beside the codes are plain labels, not bound fields, so they
    // are filled again after each refresh.
    connect(this, &StdForms::refreshed, this, &CosalcForm::showCustomer);
}

CosalcForm::~CosalcForm() = default;

Status CosalcForm::openData() { return m_order->open(); }

// The buttons are enabled here and once more in afterStart.
void CosalcForm::load() { enableByRegistry(); }

// The layout receives three callbacks: the first makes the widget for a row of kHeaderFields, the
// second says whether a row with a condition is shown, and the third adds the labels that stand
// beside a finished field. Once the fields exist, the date and the tax get their own handlers.
void CosalcForm::buildHeader()
{
    framework::DocumentLayout& layout = *framework::DocumentLayout::of(*this);
    QWidget* box = layout.body();
    // Read once while the screen is built, so a change of the setting shows only in a screen
    // opened afterwards.
    const bool currencies = g().getmark(trade::m278_currency, 1) == u"1";
    const core::NumberPictures pictures = core::numberPictures(g());
    layout.addFields(
        kHeaderFields,
        [&](const HeaderField& row) -> QWidget* {
            // A copy, because the entry kind may be changed just below for the earlier form, while
            // the table is constant and shared by both variants.
            HeaderField f = row;
            const QString name = f.fieldName();
            // The earlier form has no doctor; its department and project are
            // plain texts shown with the currency fields.
            if (earlier() && name == u"dsalesno")
                return nullptr;
            // For the earlier form these two rows turn from Lookup into Text and so reach the
            // default branch of the switch, without a picker.
            const bool plainCurrency = earlier() && (name == u"deptno" || name == u"caseno");
            if (plainCurrency)
                f.entry = Text;
            const QString caption = industryCaption(g(), f.captionText());
            QWidget* w = nullptr;
            switch (f.entry) {
            case Lookup: {
                auto* key = framework::lookupField(box, kHeader, f, caption, name == u"salcno");
                // In the earlier form the field keeps its own check, and the screen is only
                // refreshed once a code has passed it.
                if (name == u"ctmno" && earlier()) {
                    connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { refreshForm(); });
                } else if (name == u"ctmno") {
                    // The order's own check (member cards, validity) replaces the field's.
                    key->text1()->checkOnLeave = false;
                    key->text1()->setMaxLength(30);
                    key->text1()->installEventFilter(this);
                }
                // textEdited comes from the user's typing and not from a text set by the program,
                // so a refresh that fills the box does not start this lookup again.
                if (name == u"salesno")
                    connect(key->text1(), &QLineEdit::textEdited, this, &CosalcForm::showCustomer);
                w = key;
                break;
            }
            case PriceType:
            case Currency: {
                // w becomes the whole row with its caption, so m_fields holds the row for these
                // names and not the combo inside it.
                const auto [line, h] = captionRow(box, name, caption);
                auto* combo = new framework::Combo(name + QStringLiteral("box"), line);
                // Price types are plain names. A currency item shows the code with its rate but
                // carries the code alone as its data. If the currency query fails, the combo stays
                // empty and is bound all the same.
                if (f.entry == PriceType) {
                    combo->addItems(priceTypeNames(g()));
                } else if (auto q = env().store.exec(QStringLiteral("SELECT curtype, exrate FROM st.currency ORDER BY curtype"))) {
                    // Each code with its rate; the code is what the order stores.
                    while (q->next())
                        combo->addItem(cut(q->value(0)) + QStringLiteral("  ") + trade::decimalOf(q->value(1)).toString(4), cut(q->value(0)));
                }
                combo->bind(kHeader, name);
                // activated is sent for a choice made by the user, not for an index set by the
                // program, so a refresh does not recalculate the order.
                if (f.entry == Currency)
                    connect(combo, &QComboBox::activated, this, [this]() {
                        // While browsing, the choice is not passed on to the order, but the
                        // refresh still runs.
                        if (editing())
                            tell(m_order->currencyLeft());
                        refreshForm();
                    });
                h->addWidget(combo, 1);
                w = line;
                break;
            }
            case TaxKind: {
                const char* const options[] = {"三聯", "二聯", "零稅"};
                // Choosing a tax type applies the tax rule to the amount.
                auto* kind = taxKindRow(box, name, options, this, [this]() {
                    // The same rule as for the currency: the order recalculates only while adding
                    // or editing, and the screen is refreshed in both cases.
                    if (editing())
                        tell(m_order->recomputeTotals());
                    refreshForm();
                });
                kind->bind(kHeader, name);
                w = kind;
                break;
            }
            case Memo: {
                auto* line = new QWidget(box);
                line->setObjectName(name);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                // Aligned to the top so that the caption stands beside the first line of a memo
                // several lines high.
                h->addWidget(new QLabel(caption, line), 0, Qt::AlignTop);
                auto* memo = new framework::TextGet(name + QStringLiteral("box"), line);
                memo->options.penablephrase = true;
                memo->setMaximumHeight(48);
                memo->bind(kHeader, name);
                h->addWidget(memo, 1);
                w = line;
                break;
            }
            default: {
                auto* entry = framework::entryField(box, kHeader, f, caption);
                // Only the three totals get the amount picture from the settings; other fields of
                // this branch keep their own.
                if (f.entry == Total)
                    entry->text1()->picture = pictures.cAmopic;
                // Shown values and totals are never typed; the tax only with 2:121 "1".
                const bool typed = f.entry == Text || f.entry == Date
                    || (name == u"tax" && g().get2mark(trade::m2_121_typedtax, 1) == u"1");
                // The same setting is tested again where the tax box is left and in taxDialog. The
                // three tests have to agree, or a tax could be typed without reaching the total.
                entry->text1()->setProperty(framework::kNoInput, !typed);
                w = entry;
                break;
            }
            }
            // Their rows in kHeaderFields carry no "currency" mark, so the condition callback
            // below does not cover them and they are hidden here instead.
            if (plainCurrency)
                w->setVisible(currencies);
            // A row that returned null above, the doctor in the earlier form, does not get this
            // far and has no entry in m_fields.
            m_fields.insert(name, w);
            return w;
        },
        [currencies](const QString& when) { return when == u"currency" && currencies; },
        [&](const HeaderField& f, QWidget*) {
            // The customer's name, telephone and fax beside the code; the
            // salesperson's name beside his.
            const QString name = f.fieldName();
            // Other fields get an empty list, and the loop below adds nothing for them. The
            // salesname label has to stay in this list because showCustomer writes to it on each
            // call.
            const QList<std::pair<const char*, const char*>> beside =
                name == u"ctmno"      ? QList<std::pair<const char*, const char*>>{{"ctmname", "客戶名稱"}, {"tel1", "電        話"}, {"fax1", "傳        真"}}
                : name == u"salesno" ? QList<std::pair<const char*, const char*>>{{"salesname", "業務名稱"}}
                                      : QList<std::pair<const char*, const char*>>{};
            for (const auto& [shownField, shownCaption] : beside)
                layout.addField(shownBeside(box, QLatin1String(shownField), QString::fromUtf8(shownCaption), 120, m_shown));
        });
    // Leaving the date while adding previews the number again.
    if (auto* date = qobject_cast<framework::GetKey*>(field(QStringLiteral("datadate")))) {
        // editingFinished comes when Enter is pressed or the box loses the focus. In an edit of an
        // existing order the handler does nothing.
        connect(date->text1(), &QLineEdit::editingFinished, this, [this]() {
            if (pcondflag != framework::ScreenMode::Adding)
                return;
            const Status s = m_order->dateLeft();
            // The message is shown only if dateLeft failed, as the left side is tested first.
            // Answering it with OK puts the user back in the date box.
            if (!s && core::msgbox(g(), s.message()) == core::Answer::Ok)
                focusObject(QStringLiteral("form1.datadate.text1"));
            refreshForm();
        });
    }
    if (auto* tax = qobject_cast<framework::GetKey*>(field(QStringLiteral("tax")))) {
        tax->text1()->setToolTip(QStringLiteral("按右鍵可自行輸入稅率"));
        // Without this policy Qt would open the box's own cut and paste menu and would not send
        // the signal connected on the next line.
        tax->text1()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tax->text1(), &QWidget::customContextMenuRequested, this, [this]() { taxDialog(); });
        // Takes a tax typed by hand into the total, while adding or editing and only where the
        // setting allows it.
        connect(tax->text1(), &QLineEdit::editingFinished, this, [this]() {
            if (!editing() || g().get2mark(trade::m2_121_typedtax, 1) != u"1")
                return;
            store::Cursor& h = m_order->header();
            // Only the total is made again: an amount of 1000 and a typed tax of 48 give 1048.
            // recomputeTotals is not used here because it applies the tax rule, which would work
            // against the typed value.
            tell(h.setValue(QStringLiteral("tamount"), QVariant::fromValue(trade::decimalOf(h.value(QStringLiteral("amount")))
                                                                            + trade::decimalOf(h.value(QStringLiteral("tax"))))));
            refreshForm();
        });
    }
}

void CosalcForm::buildGrid()
{
    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = kLines;
    // The edit mask and the columns come from the same table, so a column added to kLineColumns
    // changes both in step.
    m_grid->pbrowmark = framework::editMask(kLineColumns);
    QList<framework::GridColumn> columns = framework::gridColumns(
        kLineColumns, core::numberPictures(g()),
        [this](int row, const QString& name) -> QVariant {
            // This callback supplies the four columns that have no field of their own to show:
            // course name, unit, the button text and the line amount. They are the ones marked
            // true in the fourth place of kLineColumns.
            store::Cursor& l = m_order->lines();
            // The row counts from 0 here, while cellLeft and the order's line calls count from 1.
            // A row outside the cursor gives an empty value.
            if (row < 0 || row >= l.reccount())
                return {};
            if (name == u"rowsbtn")
                return QStringLiteral("明細");
            // Worked out each time it is shown and not read from the line: a quantity of 3 at a
            // price of 500 shows 1500. It follows the net price, not the standard one.
            if (name == u"lineamount")
                return QVariant::fromValue(trade::decimalOf(l.valueAt(row, l.fieldIndex(QStringLiteral("tradeqty"))))
                                           * trade::decimalOf(l.valueAt(row, l.fieldIndex(QStringLiteral("saleprice")))));
            // One call returns both the name and the unit, and the column asked for picks one. Any
            // column not named above would get the course name.
            const auto [coname, unit] = m_order->courseNameUnit(l.valueAt(row, l.fieldIndex(QStringLiteral("cono"))).toString());
            return name == u"unit" ? unit : coname;
        },
        [this](const QString& caption) { return industryCaption(g(), caption); });
    // m_gridFields is filled in the order of the columns, and grid columns count from 1, so column
    // 2 is m_gridFields[1], the course code. The handlers below depend on that offset of one.
    for (framework::GridColumn& col : columns) {
        m_gridFields << col.field;
        // Only the course code column gets a picker.
        if (col.field == u"cono") {
            framework::LookupSpec course;
            setCourseLookup(course);
            col.lookup = course;
        }
        col.enterMovesDown = col.field == u"pkno";
    }
    m_grid->setRowHeight(28);
    // The list is given to the grid after the loop, since the lookup and the Enter rule are set on
    // its entries there.
    m_grid->setColumns(columns);
    // Quantity and price move the totals when they are taken.
    connect(m_grid, &framework::XBrowse::cellCommitted, this, [this](int row, int column) {
        // value() gives an empty name for a column outside the list, which matches none of the
        // names below.
        const QString name = m_gridFields.value(column - 1);
        if (!editing())
            return;
        // The five columns that cellLeft acts on. A new case there needs its name here too, or its
        // commit will not arrive.
        if (name == u"cono" || name == u"saleprice2" || name == u"discrate" || name == u"tradeqty" || name == u"saleprice")
            cellLeft(row, column);
    });
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        // The position is remembered while browsing too. The order hears of it only while adding
        // or editing and when the pointer is on a line, which means a number above 0.
        m_lastColumn = column;
        m_lastRow = m_grid->pnowrecno;
        if (editing() && m_lastRow > 0)
            tell(m_order->lineEntered(m_lastRow));
    });
    // The line's balance rows from the "*" column.
    connect(m_grid->grid1(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // rowsbtn has index 4 in m_gridFields, so with the offset of one this is grid column 5. It
        // is looked up by name and so survives a change in the order of the columns.
        if (m_grid->columnAt(index) == int(m_gridFields.indexOf(QStringLiteral("rowsbtn"))) + 1)
            lineRows();
    });
    // Deleting and copying a row are the order's: a deleted line takes its
    // balance rows along, a copy takes a key of its own.
    routeLineButtons(*this, *m_grid, [this]() -> store::Cursor& { return m_order->lines(); },
                     [this](int row) { return m_order->removeLine(row); }, [this](int row) { return m_order->copyLine(row); });
    framework::DocumentLayout::of(*this)->setLines(m_grid);
}

// Passes a finished cell to the order rule that belongs to its column, and then refreshes the
// screen, because one value can change others in the line and the header.
void CosalcForm::cellLeft(int row, int column)
{
    if (row <= 0 || !editing())
        return;
    const QString name = m_gridFields.value(column - 1);
    // Each column has one rule at most in this chain. The net price has none: it changes only the
    // totals below. A quantity runs lineChanged first, so liveTotals then works with the line
    // already brought up to date.
    if (name == u"cono")
        tell(m_order->courseLeft(row));
    else if (name == u"saleprice2" || name == u"discrate")
        tell(m_order->discountLeft(row));
    else if (name == u"tradeqty")
        tell(m_order->lineChanged(row));
    // The quantity and the net price move the totals as they are shown
    // while typing; the save and a tax type chosen round the tax.
    if (name == u"tradeqty" || name == u"saleprice")
        tell(m_order->liveTotals());
    refreshForm();
}

// Takes a pointer to the member function to run, and gives both button maps to the helper along
// with the name of the window the button opens. The button is returned so that the caller can add
// a tooltip or hide it.
QPushButton* CosalcForm::addButton(const QString& name, const QString& caption, const QString& opens, void (CosalcForm::*click)())
{
    return framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, [this, click] { (this->*click)(); });
}

void CosalcForm::buildButtons()
{
    // The browse button is made by the pointer, not by addButton, so it is entered in both maps by
    // hand. enableByRegistry then handles it like the others.
    m_buttons.insert(QStringLiteral("browbtn"), m_pointer->browbtn());
    m_opens.insert(QStringLiteral("browbtn"), QStringLiteral("lookcosalcbrs"));
    addButton(QStringLiteral("ctmquery"), QStringLiteral("..."), QStringLiteral("ctmsfmt"), &CosalcForm::customerQuery)
        ->setToolTip(QStringLiteral("按右鍵可查詢客戶資料"));
    addButton(QStringLiteral("calendar"), QStringLiteral("萬年曆"), QStringLiteral("vncalendar"), &CosalcForm::calendar);
    addButton(QStringLiteral("rowsbtn"), QStringLiteral("明細"), QStringLiteral("cosalci"), &CosalcForm::lineRows);
    addButton(QStringLiteral("paybtn"), QStringLiteral("付款(&Y)"), QStringLiteral("getcomoney"), &CosalcForm::payment);
    // Only the value "0" hides the button; an empty setting leaves it in view.
    addButton(QStringLiteral("prepaybtn"), QStringLiteral("預收"), QStringLiteral("preout"), &CosalcForm::prepayment)
        ->setVisible(g().getNmark(QStringLiteral("5"), m5_147_prepay, 1) != u"0");
    // The instalments button follows the same rule with a setting of its own.
    addButton(QStringLiteral("instbtn"), QStringLiteral("分期"), QStringLiteral("coscpay"), &CosalcForm::instalments)
        ->setVisible(g().getNmark(QStringLiteral("5"), m5_151_instal, 1) != u"0");
    // The name of the window is empty because the conversion is done by the order itself and opens
    // nothing.
    addButton(QStringLiteral("salebtn"), QStringLiteral("銷貨(&X)"), QString(), &CosalcForm::convert);
}

// Turns the order on screen into a sales document. While adding or editing it refuses with a
// message; without a current order, or with an empty number, it returns without one.
void CosalcForm::convert()
{
    const QString number = m_order->header().hasCurrent() ? cut(m_order->header().value(QStringLiteral("salcno"))) : QString();
    if (editing()) {
        core::msgbox(g(), QStringLiteral("S 新增或修改狀態，無法轉銷貨單"));
        return;
    }
    if (number.isEmpty())
        return;
    // Logged before the conversion, so an attempt that fails is in the log as well.
    writeLog(number, QStringLiteral("Scmdbtn6"));
    auto made = m_order->convert();
    // Refreshed before the result is tested, so the screen is up to date behind either message.
    refreshForm();
    if (!made) {
        tell(made.status());
        return;
    }
    core::msgbox(g(), QStringLiteral("S 存檔完成,成功 銷貨單號為:") + *made);
}

// Joins the customer box with the order's check: the helper receives the box and a call to
// m_order->customerLeft for the typed text. The answer goes back to the event filter.
bool CosalcForm::customerLeft()
{
    return customerFieldLeft(*this, qobject_cast<framework::FGetKey*>(field(QStringLiteral("ctmno"))),
                             [this](const QString& typed) { return m_order->customerLeft(typed); });
}

bool CosalcForm::eventFilter(QObject* watched, QEvent* event)
{
    // The constructor's path installs this filter on the customer box in the later variant only.
    // The event is not held back here: the base class sees it next and decides the result.
    watchCustomerField(watched, event, qobject_cast<framework::FGetKey*>(field(QStringLiteral("ctmno"))), [this] { return customerLeft(); });
    return StdForms::eventFilter(watched, event);
}

// Needs the maps filled by buildButtons, where each button is listed with the name of the window
// it opens.
void CosalcForm::enableByRegistry()
{
    enableRegisteredOpeners(m_buttons, m_opens);
}

QString CosalcForm::customerShown() const { return shownCustomer(m_shown); }

// Fills the labels beside the customer and salesperson codes. It runs after each refresh and at
// each keystroke in the salesperson box. Without a current order both codes are empty, and the
// salesperson's name is cleared.
void CosalcForm::showCustomer()
{
    store::Cursor& h = m_order->header();
    showCustomerLabels(env().store, h.hasCurrent() ? cut(h.value(QStringLiteral("ctmno"))) : QString(), m_shown);
    // The salesperson's name follows the box as it is typed.
    QString salesno = h.hasCurrent() ? cut(h.value(QStringLiteral("salesno"))) : QString();
    // While the box has the focus, its text may be ahead of the header, so the typed text wins.
    // Otherwise the stored code is used.
    if (auto* key = qobject_cast<framework::FGetKey*>(field(QStringLiteral("salesno"))); key && key->text1()->hasFocus())
        salesno = key->text1()->text().trimmed();
    QString salesname;
    // An empty code saves the query. If the code is unknown, or only half typed, salesname stays
    // empty and the name shown before is removed.
    if (!salesno.isEmpty())
        if (auto q = env().store.exec(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), salesno}});
            q && q->next())
            salesname = cut(q->value(0));
    m_shown.value(QStringLiteral("salesname"))->setText(salesname);
}

void CosalcForm::goToAnswer(const QString& number)
{
    // An order deleted meanwhile leaves the form on the first order.
    if (!m_order->goTo(number.trimmed()))
        tell(m_order->header().first());
    refreshForm();
}

void CosalcForm::query()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("cosalcsfmt")))
        return;
    // Emptied first, so that after a cancelled query cSalcno does not still hold the number of an
    // earlier one.
    cSalcno.clear();
    const QString answer = env().registry->openModal(env(), QStringLiteral("cosalcsfmt")).toString();
    // A blank answer and the one isNoShow recognises both leave the order on screen as it is.
    if (answer.trimmed().isEmpty() || trade::isNoShow(answer))
        return;
    cSalcno = answer;
    goToAnswer(answer);
}

void CosalcForm::browse()
{
    cSalcno.clear();
    // The set given here is built by the same function that the registered list uses, so both have
    // the same fields.
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookcosalcbrs"),
                                                  framework::BrowseList::sortable(courseOrderBrowseSet()), m_browse);
    if (key.trimmed().isEmpty())
        return;
    // Kept as it was returned; goToAnswer trims its own copy for the search.
    cSalcno = key;
    goToAnswer(key);
}

void CosalcForm::customerQuery()
{
    if (!editing() || !env().registry)
        return;
    // Starts as ten blanks and keeps them if nothing is chosen, which the trimmed test below takes
    // as no answer.
    cCtmno = QString(10, u' ');
    if (const QString chosen = askCustomerQuery(*this); !chosen.isEmpty())
        cCtmno = chosen;
    if (cCtmno.trimmed().isEmpty())
        return;
    // The code goes straight into the header, without customerLeft. The focus then lands in the
    // customer box, which has its own check.
    tell(m_order->header().setValue(QStringLiteral("ctmno"), cCtmno.trimmed()));
    refreshForm();
    focusObject(QStringLiteral("form1.ctmno.text1"));
}

void CosalcForm::calendar() { pickHeaderDate(*this, m_order->header()); }

void CosalcForm::payment()
{
    // Browse mode only: while adding or editing it does nothing.
    if (pcondflag != framework::ScreenMode::Browsing || !m_order->header().hasCurrent())
        return;
    // The result can say no in two ways: a failed status goes to tell, while a text is the reason
    // for refusing and is shown as it is. Only an empty text lets the payment go on.
    auto refusal = m_order->paymentRefusal();
    if (!tell(refusal.status()))
        return;
    if (!refusal->isEmpty()) {
        core::msgbox(g(), *refusal);
        return;
    }
    if (!env().registry || !env().registry->contains(QStringLiteral("getcomoney")))
        return;
    // The payment writes a receipt: it needs the receipt function's add right.
    if (!tell(mayTakeCoursePayment(g())))
        return;
    store::Cursor& h = m_order->header();
    // The sales number is filled up to ten characters, so A0001 gets five blanks behind it, while
    // the customer code is passed trimmed.
    env().registry->openModal(env(), QStringLiteral("getcomoney"),
                              {3, cut(h.value(QStringLiteral("tradeno"))).leftJustified(10, u' '), cut(h.value(QStringLiteral("ctmno")))});
}

void CosalcForm::prepayment()
{
    if (pcondflag != framework::ScreenMode::Browsing || !m_order->header().hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("preout")))
        return;
    // Only the customer's code goes along, with no order or sales number, and the window opens
    // only while browsing.
    env().registry->openModal(env(), QStringLiteral("preout"), {16, 14, cut(m_order->header().value(QStringLiteral("ctmno")))});
}

void CosalcForm::instalments()
{
    if (!m_order->header().hasCurrent())
        return;
    // While adding or editing the total is first made as the save makes it.
    if (editing())
        tell(m_order->recomputeTotals());
    // Comes before the registry test, so totals just recalculated are shown even if there is no
    // instalment window to open.
    refreshForm();
    if (!env().registry || !env().registry->contains(QStringLiteral("coscpay")))
        return;
    // The earlier form hands over the total its lines make in every mode.
    const QVariant total = earlier() ? QVariant::fromValue(m_order->totalFromLines()) : m_order->header().value(QStringLiteral("tamount"));
    // The window gets the total, the mode and this form as a QObject pointer. The form is
    // refreshed afterwards, since the window can reach it through that pointer.
    env().registry->openModal(env(), QStringLiteral("coscpay"), {total, pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

void CosalcForm::lineRows()
{
    // Reached from the button and from a click in the "*" column. Without a current line there is
    // nothing to open.
    if (!m_order->lines().hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("cosalci")))
        return;
    // The earlier form asks first about a line of no quantity.
    if (earlier() && editing() && trade::decimalOf(m_order->lines().value(QStringLiteral("tradeqty"))).isZero()
        && core::msgbox(g(), QStringLiteral("Y 目前數量輸入為「0」，是否繼續")) != 6)
        return;
    // The form hands itself over as a QObject pointer, which has to stay valid only until the
    // modal call returns.
    env().registry->openModal(env(), QStringLiteral("cosalci"), {pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

void CosalcForm::taxDialog()
{
    if (!editing() || g().get2mark(trade::m2_121_typedtax, 1) != u"1" || !env().registry)
        return;
    // The answer is passed on as text without a test here, so applyTaxAnswer also receives the
    // empty text of a window closed without an answer.
    tell(m_order->applyTaxAnswer(env().registry->openModal(env(), QStringLiteral("getotax")).toString()));
    refreshForm();
}

void CosalcForm::afterStart(const QVariantList& args)
{
    enableByRegistry();
    // A customer passed in (the front counter) starts a new order for him.
    if (!m_cmd->newForPartner(args, m_order->header(), QStringLiteral("ctmno")).isEmpty())
        refreshForm();
}

// ---- lookcosalcbrs ---------------------------------------------------------------------

store::ViewDef courseOrderBrowseSet()
{
    // Takes all fields of the order table and adds three. COALESCE gives an empty name where a
    // join finds no customer or salesperson, and remark100 is cut to the 100 characters its type
    // allows. The browse columns below use these names.
    return store::ViewBuilder("oi", "cosalc_brs", "oi.cosalc")
        .from(QStringLiteral("oi.cosalc cosalc")
              + framework::BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("cosalc.ctmno"))
              + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"),
                                                   QStringLiteral("cosalc.salesno")))
        .allFieldsOf(schema::MakeTable_COSALC())
        .field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("COALESCE(ctm.ctmname, '')"))
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .field(QStringLiteral("remark100"), "C(100)", QStringLiteral("substr(cosalc.remark, 1, 100)"))
        .build();
}

// Describes how the browse list looks. Each field name used here has to exist in
// courseOrderBrowseSet, whether it comes from the order table or is one of the three added there.
framework::BrowseListDesign courseOrderBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("服務訂單資料瀏覽");
    d.quickFindLabel = QStringLiteral("速查");
    using framework::BrowsePicture;
    using framework::BrowseRule;
    d.columns = {{QStringLiteral("訂單單號"), QStringLiteral("salcno")},
                 {QStringLiteral("下單日期"), QStringLiteral("datadate")},
                 {QStringLiteral("客戶代號"), QStringLiteral("ctmno")},
                 {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")},
                 {QStringLiteral("銷貨單號"), QStringLiteral("tradeno")},
                 {QStringLiteral("稅別"), QStringLiteral("taxmark"), BrowsePicture::None, BrowseRule::TaxKind},
                 {QStringLiteral("幣別"), QStringLiteral("curtype")},
                 {QStringLiteral("匯率"), QStringLiteral("exrate")},
                 {QStringLiteral("金額小計"), QStringLiteral("amount"), BrowsePicture::Amount},
                 {QStringLiteral("銷貨總計"), QStringLiteral("tamount"), BrowsePicture::Amount},
                 {QStringLiteral("業務代號"), QStringLiteral("salesno")},
                 {QStringLiteral("業務名稱"), QStringLiteral("salesname")},
                 {QStringLiteral("備註"), QStringLiteral("remark100")}};
    // The date sorts by the date itself, not by its display text.
    d.sorts = {{QStringLiteral("訂單單號"), QStringLiteral("salcno"), 0},
               {QStringLiteral("下單日期"), QStringLiteral("datadate"), 1, framework::SortKind::Date},
               {QStringLiteral("客戶代號"), QStringLiteral("ctmno"), 2},
               {QStringLiteral("客戶名稱"), QStringLiteral("ctmname"), 3}};
    return d;
}

// Registers a factory under each window name, and the form opens its windows by these same names.
// A name changed here has to change in kHeaderFields, buildButtons and the openModal calls as
// well.
void registerCourseOrderScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cosalc"), [](framework::FormEnv& e) { return std::make_unique<CosalcForm>(e); },
                 framework::MenuPosition{kCoursePad, kCosalcBar});
    // The same class at the same menu position, but built as the earlier variant. The constructor
    // gives both the form name cosalc, so that name does not tell them apart; earlier() does.
    registry.add(QStringLiteral("cosalc_temp"), [](framework::FormEnv& e) { return std::make_unique<CosalcForm>(e, OrderForm::Earlier); },
                 framework::MenuPosition{kCoursePad, kCosalcBar});
    // Has no menu position because it is opened from an order, by lineRows.
    registry.add(QStringLiteral("cosalci"), [](framework::FormEnv& e) { return std::make_unique<CosalciForm>(e); });
    // The order-number picker, the query window and its result list.
    registry.add(QStringLiteral("seekcosalc"), [](framework::FormEnv& e) {
        // The order number field in kHeaderFields names this picker as its lookup window.
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("訂單選擇視窗"), QStringLiteral("cosalc_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("salcno"), QStringLiteral("訂單單號")}, {QStringLiteral("datadate"), QStringLiteral("訂單日期")}});
    });
    registry.add(QStringLiteral("cosalcsfmt"), [](framework::FormEnv& e) {
        // The last argument names the list registered next, which shows what the query finds. The
        // query kind is dereferenced at once, so cosalcsfmt has to be known to documentQueryKind.
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("cosalcsfmt")),
                                                          industryCaption(e.g, QStringLiteral("療程訂單資料查詢")), QStringLiteral("lookcosalc"));
    });
    registry.add(QStringLiteral("lookcosalc"), [](framework::FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, industryCaption(e.g, QStringLiteral("療程訂單資料瀏覽")),
            QStringList{QStringLiteral("訂單單號 "), QStringLiteral("下單日期"), QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                        QStringLiteral("金額總計")},
            QString(), 0);
        // Five cells for the five captions above, matched by position: value0 stands under the
        // total.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"),
                        QStringLiteral("value0")});
        return list;
    });
    // The set is built by a callback each time it is asked for, and not kept from the time of
    // registration.
    framework::registerBrowseList(registry, QStringLiteral("lookcosalcbrs"), courseOrderBrowseDesign(),
                                  [](framework::FormEnv&) { return framework::BrowseList::sortable(courseOrderBrowseSet()); });
}

} // namespace vn::courses
