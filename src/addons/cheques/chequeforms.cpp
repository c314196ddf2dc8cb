/*
 * Builds the entry, print and query screens for received and issued cheques, with two
 * ChequeFormDef objects describing what differs. ChequeForm turns a definition's fields into
 * widgets, most of them bound to one cursor, and its save and delete hooks let the register's
 * rules refuse a change. ChequeQueryForm leaves a cheque number or a cancel answer in pkeyvalue,
 * and ChequeForm::search() moves the cursor by it. Party and account names are looked up again at
 * each refresh instead of being stored in the form's cursor. Received or issued is decided by
 * comparing addresses, so the registers and definitions must stay single shared objects.
 */
#include "addons/cheques/chequeforms.h"

#include "addons/recordfields.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "schema/ck.h"
#include "schema/listviews.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

using framework::HeaderField;
using enum framework::FieldEntry;

// The expected cashing date follows the due date and the clearing days:
// shown, never typed. The party's and the account's names are looked up.
const ChequeFormDef& checkinFormDef()
{
    // Static because the factories in registerChequeForms() keep its address. The nullptr stands
    // where the issued definition names its print screen: without one, ChequeForm forbids the
    // print button.
    static const ChequeFormDef d{
        receivedCheques(), "應收票據處理", {16, 75}, "seekchkin", "chkinsfmt", "lookchkinbrs", nullptr, "seekctm", "ctmsfmt",
        {
            {"checkno", "支票號碼", Lookup},
            {"datadate", "收票日期", Date},
            {"cashdate", "兌現日期", Date},
            {"amount", "票面金額", Amount},
            {.field = "ctmno", .caption = "客戶代號", .entry = Lookup, .picker = "seekctm", .table = "ctm", .key = "ctmno", .order = "ctmn"},
            {"ctmname", "客戶名稱", Computed},
            {.field = "paybank", .caption = "付款銀行", .span = 2},
            {"bkaccno", "銀行帳號"},
            {"accno", "託收銀行", BankAccount},
            {"accname", "銀行名稱", Computed},
            {"wdatadate", "託收日期", Date},
            {"outchk", "票據狀況", State},
            {"cashino", "沖帳單號"},
            {"outplace", "外        地", Tick},
            {"cashday", "預計兌現天數", Count},
            {"pcashdate", "預估兌現日期", Shown},
            {.field = "rem", .caption = "備        註", .entry = Memo, .span = 3},
        }};
    return d;
}

// Besides its captions, this differs from the received form in having the payee chksname, which
// partyLeft() fills from the supplier's name, and in using indate and remark where the other has
// wdatadate and rem.
const ChequeFormDef& checkoutFormDef()
{
    static const ChequeFormDef d{
        issuedCheques(), "應付票據處理", {16, 79}, "seekchkout", "chkoutsfmt", "lookchkoutbrs", "pcheckout", "seeksup", "supssfmt",
        {
            {"datadate", "開票日期", Date},
            {"checkno", "票據號碼", Lookup},
            {"cashdate", "兌現日期", Date},
            {"amount", "票面金額", Amount},
            {.field = "supno", .caption = "廠商代號", .entry = Lookup, .picker = "seeksup", .table = "sup", .key = "supno", .order = "supn"},
            {"supname", "廠商名稱", Computed},
            {.field = "chksname", .caption = "支票抬頭", .span = 2},
            {"accno", "付款銀行", BankAccount},
            {"accname", "帳號簡稱", Computed},
            {"indate", "轉帳日期", Date},
            {"outchk", "票據狀況", State},
            {"cashino", "沖帳單號"},
            {"outplace", "外        地", Tick},
            {"cashday", "預計兌現天數", Count},
            {"pcashdate", "預估兌現日期", Shown},
            {.field = "remark", .caption = "備        註", .entry = Memo, .span = 3},
        }};
    return d;
}

// ---- bank-account drop-downs ---------------------------------------------------

store::Result<QList<AccountChoice>> accountChoices(store::Store& st)
{
    // Ordering by _rid after the code keeps accounts with equal codes in a steady order. A failure
    // goes back to the caller, and both forms here then offer a list with only the blank choice.
    auto q = st.exec(QStringLiteral("SELECT accno, accname, bkaccno FROM ck.account ORDER BY accno, _rid"));
    if (!q)
        return q.status();
    QList<AccountChoice> out;
    while (q->next())
        out.append({q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed()});
    return out;
}

// `columns` may be 1 to 3, since each account supplies three cells; the code comes first because
// the box shows column 0.
void fillAccountBox(QComboBox& box, const QList<AccountChoice>& accounts, int columns)
{
    // Changing the model and the index would otherwise send currentTextChanged to whoever already
    // listens.
    const QSignalBlocker block(&box);
    // One row more than there are accounts: row 0 is the blank choice and account r goes to row r
    // + 1, so three accounts make four rows. The box is the model's parent and deletes it.
    auto* model = new QStandardItemModel(int(accounts.size()) + 1, columns, &box);
    for (int r = 0; r < accounts.size(); ++r) {
        const QStringList cells{accounts[r].accno, accounts[r].accname, accounts[r].bkaccno};
        for (int c = 0; c < columns; ++c)
            model->setItem(r + 1, c, new QStandardItem(cells[c]));
    }
    model->setItem(0, 0, new QStandardItem(QString()));
    box.setModel(model);
    box.setModelColumn(0);
    if (columns > 1) {
        // The list shows every column; the box shows (and stores) the code.
        auto* view = new QTableView(&box);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setShowGrid(false);
        box.setView(view);
        // Has to follow setView(), which gives the view the box's model; before that there are no
        // columns to measure.
        view->resizeColumnsToContents();
        // The list may be wider than the box: all column widths together plus 24 pixels, so the
        // names are not cut off.
        view->setMinimumWidth(view->horizontalHeader()->length() + 24);
    }
    // Back to the blank row, so that no account is chosen by default.
    box.setCurrentIndex(0);
}

// ---- browse lists ---------------------------------------------------------------

store::ViewDef chequeBrowseSet(const ChequeRegister& reg)
{
    // The register's name becomes the alias of the cheque table, so the expressions below qualify
    // their columns with it; accno, for one, is also a column of ck.account.
    const QString t = QString::fromLatin1(reg.name);
    const bool received = &reg == &receivedCheques();
    store::ViewBuilder b(QStringLiteral("ck"), t + QStringLiteral("_brs"), QLatin1String(reg.table));
    b.allFieldsOf(received ? schema::MakeTable_CHECKIN() : schema::MakeTable_CHECKOUT());
    const QString party = QLatin1String(reg.partyName);
    // The column is named after the register's party name field. COALESCE gives an empty text
    // instead of null when a cheque has no matching party.
    b.field(party, "C(60)", QStringLiteral("COALESCE(party.%1, '')").arg(party));
    b.field(QStringLiteral("accname"), "C(30)", QStringLiteral("COALESCE(bank.accname, '')"));
    // Spells out the status: 1 gives 未兌, 2 the register's own word for cashed, and whatever else
    // is stored, 3 or null alike, gives 退票. The register's word is placed inside an SQL literal,
    // so it must not contain a single quote.
    b.field(QStringLiteral("vx_status"), "C(4)",
            QStringLiteral("CASE %1.outchk WHEN 1 THEN '未兌' WHEN 2 THEN '%2' ELSE '退票' END").arg(t, QString::fromUtf8(reg.cashedText)));
    b.field(QStringLiteral("vx_outplace"), "C(1)", QStringLiteral("CASE WHEN %1.outplace <> 0 THEN 'V' ELSE '' END").arg(t));
    b.field(QStringLiteral("vx_remark"), "C(200)", QStringLiteral("substr(%1.%2, 1, 200)").arg(t, QLatin1String(reg.remark)));
    // The aliases "party" and "bank" given to the joins are the ones the COALESCE columns above
    // refer to; rename them together.
    const QString from = QStringLiteral("%1 %2").arg(QLatin1String(reg.table), t)
        + framework::BrowseList::partnerJoin(QLatin1String(reg.partyTable), QStringLiteral("party"), QLatin1String(reg.partyField),
                                            t + u'.' + QLatin1String(reg.partyField))
        + framework::BrowseList::partnerJoin(QStringLiteral("ck.account"), QStringLiteral("bank"), QStringLiteral("accno"), t + QStringLiteral(".accno"));
    return framework::BrowseList::sortable(b.from(from).build());
}

// Describes the columns over the view of chequeBrowseSet(), so each field named here must be one
// that view delivers, the vx_ columns included.
framework::BrowseListDesign chequeBrowseDesign(const ChequeRegister& reg)
{
    using framework::BrowsePicture;
    using framework::SortKind;
    const bool received = &reg == &receivedCheques();
    framework::BrowseListDesign d;
    d.title = received ? QStringLiteral("應收票據資料瀏覽") : QStringLiteral("應付票據資料瀏覽");
    d.pickAnyCell = true;
    // The picture defaults to None, so only the amount has to name one.
    struct Col { const char* caption; const char* field; BrowsePicture picture = BrowsePicture::None; };
    const QList<Col> cols = received
        ? QList<Col>{{"支票號碼", "checkno"}, {"收票日期", "datadate"}, {"兌現日期", "cashdate"}, {"票面金額", "amount", BrowsePicture::Amount},
                     {"沖帳單號", "cashino"}, {"付款銀行", "paybank"}, {"銀行帳號", "bkaccno"}, {"客戶代號", "ctmno"}, {"客戶名稱", "ctmname"},
                     {"託收銀行", "accno"}, {"銀行名稱", "accname"}, {"託收日期", "wdatadate"}, {"票據狀況", "vx_status"}, {"外地", "vx_outplace"},
                     {"預計兌現天數", "cashday"}, {"預計兌現日期", "pcashdate"}, {"備註", "vx_remark"}}
        : QList<Col>{{"支票號碼", "checkno"}, {"開票日期", "datadate"}, {"兌現日期", "cashdate"}, {"票面金額", "amount", BrowsePicture::Amount},
                     {"沖帳單號", "cashino"}, {"付款銀行", "accno"}, {"廠商名稱", "supname"}, {"銀行名稱", "accname"}, {"廠商代號", "supno"},
                     {"轉帳日期", "indate"}, {"票據狀況", "vx_status"}, {"外地", "vx_outplace"}, {"預計兌現天數", "cashday"},
                     {"預計兌現日期", "pcashdate"}, {"備註", "vx_remark"}};
    for (const Col& c : cols)
        d.columns.append({QString::fromUtf8(c.caption), QLatin1String(c.field), c.picture});
    // Dates order by the date, whatever the display setting.
    const QList<std::pair<int, SortKind>> sorts = received
        ? QList<std::pair<int, SortKind>>{{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Date}, {4, SortKind::Text},
                                          {5, SortKind::Text}, {6, SortKind::Text}, {7, SortKind::Text}, {8, SortKind::Text}}
        : QList<std::pair<int, SortKind>>{{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Date}, {4, SortKind::Text},
                                          {5, SortKind::Text}, {8, SortKind::Text}, {6, SortKind::Text}};
    for (const auto& [column, kind] : sorts)
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column, kind});
    return d;
}

// ---- the form ---------------------------------------------------------------------

namespace {

// The party's code, looked up as the form's party field says: blank is
// allowed; a typed code must be on file.
framework::LookupSpec partyRule(const ChequeFormDef& def)
{
    framework::LookupSpec r;
    // Of the two Lookup fields in a definition only the party's has a picker; the cheque number
    // has none and is passed over.
    for (const HeaderField& f : def.fields)
        if (f.entry == Lookup && f.picker)
            r = framework::lookupRule(f);
    // Set after the loop, because the assignment there replaces the whole rule and would drop it.
    r.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    return r;
}

// The cheque number looked up in its register through its picker.
framework::LookupSpec numberRule(const ChequeFormDef& def)
{
    // Shared by the entry form, the print form and the query window; each adds its own conditions
    // to the copy it gets.
    return framework::lookupRule(QLatin1String(def.picker), QLatin1String(def.reg.name), QStringLiteral("checkno"),
                                 &def.reg == &receivedCheques() ? QStringLiteral("checkino") : QStringLiteral("checkouto"));
}

// Puts a caption to the left of `inner` and returns the holder, which becomes the parent of
// `inner`. The label's width of 84 is also the one given to the lookup fields' own labels, so that
// the captions line up.
QWidget* captioned(QWidget* parent, const QString& caption, QWidget* inner)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, holder);
        label->setMinimumWidth(84);
        row->addWidget(label);
    }
    row->addWidget(inner, 1);
    return holder;
}

// `sql` needs one placeholder :c and the name as its first column. A blank code answers without
// asking the store; a failed query and an unknown code both give an empty text, so callers cannot
// tell them apart.
QString nameOf(store::Store& st, const QString& sql, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    auto q = st.exec(sql, {{QStringLiteral("c"), code.trimmed()}});
    return q && q->next() ? q->value(0).toString().trimmed() : QString();
}

} // namespace

// Besides building the screen this fills m_fields, the map from field name to input widget through
// which the later methods reach their fields. They test what they find there, because the two
// definitions do not have the same fields.
ChequeForm::ChequeForm(framework::FormEnv& env, const ChequeFormDef& def)
    : StdForms(env, QLatin1String(def.reg.name)), m_def(def), m_cmd(new framework::CmdMenu(*this, this)),
      m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QString::fromUtf8(def.title));
    function = def.function;
    pxytype = 2;
    const QString alias = QLatin1String(def.reg.name);
    auto* layout = new framework::DocumentLayout(*this, 3);
    // Command menu and record pointer both find the cheque by this alias and key, so the alias
    // must be the one openData() gives its cursor. The item tables are empty, as a cheque has no
    // lines.
    m_cmd->ptablename = alias;
    m_cmd->pmainfield = QStringLiteral("checkno");
    m_cmd->pitemtables = {};
    if (!def.print)
        m_cmd->prnbtn()->forbid();
    m_pointer->ptablename = alias;
    m_pointer->pmainkey = QStringLiteral("checkno");
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browse(); };
    m_cmd->seekprg = [this] { search(); };
    m_cmd->printprg = [this] { print(); };
    m_cmd->afterNew = [this] { afterNew(); };
    // Hands the settlement fields to refuseChequeSave() as they were and as they are now. For a
    // new cheque `before` stays empty, because an appended row has no earlier values.
    m_cmd->inSave = [this](store::Store& st) {
        store::Cursor* c = cheque();
        QVariantMap before, now;
        const bool added = c->state() == store::RowState::Appended;
        for (const QString& f : settlementFields(m_def.reg)) {
            now.insert(f, c->value(f));
            if (!added)
                before.insert(f, c->oldValue(f));
        }
        return refuseChequeSave(st, m_def.reg, before, now);
    };
    // Uses the values from before any edit: the number on screen may have been retyped, but the
    // cheque to be deleted is filed under the old one.
    m_cmd->inDelete = [this](store::Store& st) {
        store::Cursor* c = cheque();
        return refuseChequeDelete(st, m_def.reg, c->oldValue(QStringLiteral("cashino")).toString(), c->oldValue(QStringLiteral("checkno")).toString());
    };
    layout->setToolbar(m_cmd, m_pointer);

    const QString pricePicture = core::numberPictures(env.g).cPripic;
    // Captures the constructor's locals by reference, so a handler connected inside, which lives
    // on after the constructor, must capture `this` and copies instead.
    layout->addFields(def.fields, [&](const HeaderField& f) -> QWidget* {
        const QString name = f.fieldName();
        const QString caption = f.captionText();
        // What the layout places, often a holder with caption and input. m_fields receives the
        // input itself, since that is what gets enabled, focused and refreshed later.
        QWidget* shown = nullptr;
        switch (f.entry) {
        case Lookup: {
            // A Lookup field with a picker is the party; the one without is the cheque number.
            const bool party = f.picker != nullptr;
            auto* box = new framework::FGetKey(QStringLiteral("fget_") + name, layout->body(), caption);
            if (!party) {
                box->rule() = numberRule(def);
                box->rule().pmainkey = true;
            } else {
                box->rule() = partyRule(def);
                // A checked party code brings its name and, on the issued form, the payee.
                connect(box->text1(), &framework::LookupEdit::validated, this, [this] { partyLeft(); });
            }
            box->text1()->setMaxLength(10);
            box->label1()->setMinimumWidth(84);
            box->text1()->bind(alias, name);
            m_fields.insert(name, box->text1());
            shown = box;
            if (party) {
                // The party box shares its cell with the "..." button. The box carries its own
                // caption, so captioned() is not used here.
                auto* holder = new QWidget(layout->body());
                auto* row = new QHBoxLayout(holder);
                row->setContentsMargins(0, 0, 0, 0);
                row->addWidget(box, 1);
                m_partyQuery = new QPushButton(QStringLiteral("..."), holder);
                m_partyQuery->setObjectName(QStringLiteral("partyquery"));
                m_partyQuery->setToolTip(&def.reg == &receivedCheques() ? QStringLiteral("按此鈕查詢客戶資料") : QStringLiteral("按此鈕查詢廠商資料"));
                m_partyQuery->setFixedWidth(32);
                connect(m_partyQuery, &QPushButton::clicked, this, &ChequeForm::partyQuery);
                row->addWidget(m_partyQuery);
                shown = holder;
            }
            break;
        }
        case Computed:
        case Shown: {
            // Not bound to the cursor: showNames() writes the text, and without focus the Tab key
            // passes the field by.
            auto* label = new QLineEdit(layout->body());
            label->setObjectName(QStringLiteral("show_") + name);
            label->setReadOnly(true);
            label->setFocusPolicy(Qt::NoFocus);
            m_names.insert(name, nullptr);
            m_fields.insert(name, label);
            shown = captioned(layout->body(), caption, label);
            break;
        }
        case BankAccount: {
            auto* box = new framework::Combo(QStringLiteral("cbo_") + name, layout->body());
            auto accounts = accountChoices(env.store);
            // When the accounts cannot be read the form still opens, with only the blank choice in
            // the list.
            fillAccountBox(*box, accounts ? *accounts : QList<AccountChoice>{}, 3);
            box->bind(alias, name);
            connect(box, &QComboBox::currentTextChanged, this, [this] { accountLeft(); });
            m_fields.insert(name, box);
            shown = captioned(layout->body(), caption, box);
            break;
        }
        case State: {
            auto* group = new framework::OpKey(QStringLiteral("opt_") + name, layout->body(), 0, Qt::Horizontal);
            // Added in the order 1, 2, 3, because the option's number is the outchk code: the
            // second option stores 2, which the browse list shows as cashed.
            for (int v = 1; v <= 3; ++v)
                group->addOption(statusOption(def.reg, v));
            group->bind(alias, name);
            m_fields.insert(name, group);
            shown = captioned(layout->body(), caption, group);
            break;
        }
        case Tick: {
            auto* tick = new framework::ChkBox(QStringLiteral("chk_") + name, layout->body(), caption);
            tick->bind(alias, name);
            m_fields.insert(name, tick);
            shown = tick;
            break;
        }
        case Count: {
            auto* spin = new framework::Spin(QStringLiteral("spn_") + name, layout->body());
            spin->setRange(0, 999);
            spin->bind(alias, name);
            // QSpinBox sends valueChanged for values set by code too; recomputeExpected() returns
            // at once outside adding and editing, so merely showing a cheque does not alter it.
            connect(spin, &QSpinBox::valueChanged, this, [this] { recomputeExpected(); });
            m_fields.insert(name, spin);
            shown = captioned(layout->body(), caption, spin);
            break;
        }
        case Memo: {
            auto* memo = new framework::TextGet(QStringLiteral("txt_") + name, layout->body());
            memo->options.penablephrase = true;
            memo->bind(alias, name);
            memo->setMinimumHeight(80);
            m_fields.insert(name, memo);
            shown = captionAbove(layout->body(), caption, memo);
            break;
        }
        // Plain text, Amount and Date share this box; the amount adds a picture and the date a
        // calendar.
        default: {
            auto* box = new framework::STextBox(QStringLiteral("txt_") + name, layout->body());
            if (f.entry == Amount)
                box->picture = pricePicture;
            box->bind(alias, name);
            // Lets eventFilter() see the focus arrive, which is when an empty date may be filled
            // with today.
            box->installEventFilter(this);
            m_fields.insert(name, box);
            QWidget* inner = box;
            if (f.entry == Date) {
                box->options.penablecalendar = true;
                // Only the two dates the user types most have their calendar button.
                std::function<void()> pick;
                // For the other dates `pick` stays an empty function.
                if (name == u"datadate" || name == u"cashdate")
                    pick = [this, box, name] {
                        // The button can be pressed in other modes too, where the cheque must not
                        // change.
                        if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
                            return;
                        // An empty date becomes today first, so the calendar does not open on a
                        // blank field.
                        fieldEntered(name);
                        box->pick();
                        // Recomputed here so that a date picked from the calendar does not depend
                        // on editingFinished, which belongs to typing.
                        if (name == u"cashdate")
                            recomputeExpected();
                        refreshForm();
                    };
                inner = withCalendar(layout->body(), box, name, pick);
                // The due date: the expected date follows it.
                if (name == u"cashdate")
                    connect(box, &QLineEdit::editingFinished, this, [this] { recomputeExpected(); });
            }
            if (name == u"cashino")
                box->setMaxLength(10);
            shown = captioned(layout->body(), caption, inner);
            break;
        }
        }
        return shown;
    });
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    layout->setFooter(help);
    // A refresh may show another cheque, so the looked-up names and the locks are worked out again
    // for the row now current.
    connect(this, &StdForms::refreshed, this, [this] {
        showNames();
        lockSettlementFields();
    });
    // The locks depend on the mode as well: they apply only while adding or editing.
    connect(this, &StdForms::modeChanged, this, [this](int) { lockSettlementFields(); });
    resize(1280, 720);
}

ChequeForm::~ChequeForm() = default;

// Looked up by alias at each call instead of keeping a pointer, so it answers with whatever the
// session holds under that name.
store::Cursor* ChequeForm::cheque() const { return session().cursor(QLatin1String(m_def.reg.name)); }

// Opens the register's table as an editing set keyed by cheque number, under the alias that the
// command menu, the pointer and cheque() share.
Status ChequeForm::openData()
{
    const bool received = &m_def.reg == &receivedCheques();
    const store::TableDef table = received ? schema::MakeTable_CHECKIN() : schema::MakeTable_CHECKOUT();
    store::ViewDef set = schema::editingSet(QLatin1String(m_def.reg.name), table, QStringLiteral("checkno")).build();
    // Makes the key itself updatable and names the table column it goes to, so that a corrected
    // cheque number can be saved. This is why the checks against settlements use the old number.
    for (store::ViewField& f : set.fields)
        if (f.name == u"checkno") {
            f.updatable = true;
            f.updateName = schema::updateTarget(table) + QStringLiteral(".checkno");
        }
    // Row buffering holds the edits of the current cheque back until they are saved.
    auto c = session().openViewDef(set, store::Buffering::Row, false, QLatin1String(m_def.reg.name));
    return c ? Status::ok() : c.status();
}

// Enables the browse and party buttons only when the screens they open are registered, then fills
// the looked-up names for the first cheque shown.
void ChequeForm::load()
{
    m_pointer->browbtn()->setEnabled(env().registry && env().registry->contains(QLatin1String(m_def.browse)));
    enableRegisteredOpeners({{QLatin1String(m_def.partyQuery), m_partyQuery}},
                            {{QLatin1String(m_def.partyQuery), QLatin1String(m_def.partyQuery)}});
    showNames();
}

// Only watches: the event always goes on to the base class, so filling a date does not swallow the
// focus change.
bool ChequeForm::eventFilter(QObject* watched, QEvent* e)
{
    enterFocusedField(watched, e, m_fields, [this](const QString& name) { fieldEntered(name); });
    return StdForms::eventFilter(watched, e);
}

// Marks a new cheque as entered by hand and uncashed. A received cheque gets today as its date at
// once; an issued one gets it only when the date field is entered, see fieldEntered().
void ChequeForm::afterNew()
{
    store::Cursor* c = cheque();
    tell(c->setValues({{QStringLiteral("cashino"), kHandEntry}, {QStringLiteral("outchk"), kUncashed}}));
    if (&m_def.reg == &receivedCheques())
        tell(c->setValue(QStringLiteral("datadate"), g()._xtoday));
    // The values went straight into the cursor, so the fields must be refreshed to show them
    // before the user starts with the number.
    refreshForm();
    if (QWidget* w = m_fields.value(QStringLiteral("checkno")))
        w->setFocus();
}

// Fills an empty date with today when its field gets the focus. The calendar buttons call it too,
// before they open the calendar.
void ChequeForm::fieldEntered(const QString& name)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    // The due date fills on both forms, the cheque's own date only on the issued one, because
    // afterNew() has already set it for received cheques.
    const bool fills = name == u"cashdate" || (name == u"datadate" && &m_def.reg == &issuedCheques());
    store::Cursor* c = cheque();
    // A valid date is kept, so passing through the field again changes nothing.
    if (!fills || !c || !c->hasCurrent() || c->value(name).toDate().isValid())
        return;
    // A field locked by a settlement must not be filled behind the lock.
    if (QWidget* w = m_fields.value(name); w && !w->isEnabled())
        return;
    tell(c->setValue(name, g()._xtoday));
    // The expected date depends on the due date just written.
    if (name == u"cashdate")
        recomputeExpected();
    // The cursor was changed directly, so the box has to read the value again.
    if (auto* box = qobject_cast<framework::EntryEdit*>(m_fields.value(name)))
        box->refreshValue();
}

// Derives the expected cashing date from the due date and the clearing days. Called when either of
// them changes, and harmless when nothing did.
void ChequeForm::recomputeExpected()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    store::Cursor* c = cheque();
    if (!c || !c->hasCurrent())
        return;
    const QVariant days = c->value(QStringLiteral("cashday"));
    // The days may arrive as a Decimal or as a plain number. Rounded to no decimals, a Decimal's
    // units are whole days, so 30.00 gives 30.
    const int cashday = days.userType() == qMetaTypeId<store::Decimal>() ? int(days.value<store::Decimal>().rounded(0).units()) : days.toInt();
    const QDate expected = pcashdate(c->value(QStringLiteral("cashdate")).toDate(), cashday);
    // Writes only a date that differs, so that a cheque whose expected date is already right is
    // not marked as changed.
    if (c->value(QStringLiteral("pcashdate")).toDate() != expected)
        tell(c->setValue(QStringLiteral("pcashdate"), expected));
    // The expected date is not bound to the cursor, so it has to be put on screen by hand.
    showNames();
}

// Reads back what showNames() put on screen, without another query; empty when the form has no
// line edit under that name.
QString ChequeForm::shownName(const QString& key) const
{
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(key));
    return e ? e->text() : QString();
}

// Fills the unbound fields: party name, account name and expected date. Without a current cheque
// they are all blanked, so no name of an earlier cheque stays behind.
void ChequeForm::showNames()
{
    store::Cursor* c = cheque();
    const bool any = c && c->hasCurrent();
    // Table and column names come from the register and are written into the SQL text; the code,
    // which the user types, is bound as :c.
    const QString partyField = QLatin1String(m_def.reg.partyField);
    const QString partyName = QLatin1String(m_def.reg.partyName);
    auto set = [this](const QString& key, const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(m_fields.value(key)))
            e->setText(text);
    };
    set(partyName, any ? nameOf(env().store,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c ORDER BY _rid")
                                    .arg(partyName, QLatin1String(m_def.reg.partyTable), partyField),
                                c->value(partyField).toString())
                       : QString());
    set(QStringLiteral("accname"),
        any ? nameOf(env().store, QStringLiteral("SELECT accname FROM ck.account WHERE accno = :c ORDER BY _rid"), c->value(QStringLiteral("accno")).toString())
            : QString());
    const QDate expected = any ? c->value(QStringLiteral("pcashdate")).toDate() : QDate();
    set(QStringLiteral("pcashdate"), expected.isValid() ? g().dateText(expected) : QString());
}

// Works out which settlement, if one at all, carries the current cheque and keeps the fields it
// owns from being edited.
void ChequeForm::lockSettlementFields()
{
    store::Cursor* c = cheque();
    // Cleared first, so the settlement of the cheque shown before does not lock this one.
    m_carriedBy.clear();
    // An unsaved new cheque cannot be in a settlement yet. For the others the old values are
    // asked, since the settlement knows the cheque by its stored number.
    if (c && c->hasCurrent() && c->state() != store::RowState::Appended) {
        auto owner = carryingSettlement(env().store, m_def.reg, c->oldValue(QStringLiteral("cashino")).toString(),
                                        c->oldValue(QStringLiteral("checkno")).toString());
        if (owner)
            m_carriedBy = *owner;
    }
    // Changing the party needs an entry mode, no carrying settlement and a registered query
    // screen, all three; the button follows the same conditions.
    const bool editing = pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
    if (m_partyQuery)
        m_partyQuery->setEnabled(editing && m_carriedBy.isEmpty() && env().registry && env().registry->contains(QLatin1String(m_def.partyQuery)));
    // The receipt number is shown, never typed; a settlement's own fields
    // are its settlement's.
    if (QWidget* w = m_fields.value(QStringLiteral("cashino")))
        w->setEnabled(false);
    // Outside entry, or without a settlement, the fields keep the state they have.
    if (!editing || m_carriedBy.isEmpty())
        return;
    // The same list that the save hook compares, so the screen locks just the fields whose change
    // the save would check.
    for (const QString& f : settlementFields(m_def.reg))
        if (QWidget* w = m_fields.value(f))
            w->setEnabled(false);
}

// Called after the party code was checked or picked. The names must be refreshed first, because
// the payee is taken from the supplier name on screen.
void ChequeForm::partyLeft()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    showNames();
    // An issued cheque's payee follows its supplier, cut to the payee's 40 bytes.
    if (&m_def.reg == &issuedCheques()) {
        const QString name = shownName(QStringLiteral("supname"));
        // The limit counts bytes in code page 950, where a Chinese character takes two, so 40
        // bytes hold 20 of them. This replaces a payee typed earlier, and a blank supplier empties
        // it.
        tell(cheque()->setValue(QStringLiteral("chksname"), core::leftCp950(name, 40)));
        if (auto* box = qobject_cast<framework::EntryEdit*>(m_fields.value(QStringLiteral("chksname"))))
            box->refreshValue();
    }
}

void ChequeForm::accountLeft() { showNames(); }

void ChequeForm::partyQuery()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    if (!env().registry || !env().registry->contains(QLatin1String(m_def.partyQuery)))
        return;
    const QString code = env().registry->openModal(env(), QLatin1String(m_def.partyQuery)).toString();
    // A blank or cancelled answer leaves the party as it is.
    if (code.trimmed().isEmpty() || trade::isNoShow(code))
        return;
    // Cut to 10 characters, the same limit as the party box.
    tell(cheque()->setValue(QLatin1String(m_def.reg.partyField), code.trimmed().left(10)));
    if (auto* e = qobject_cast<framework::LookupEdit*>(m_fields.value(QLatin1String(m_def.reg.partyField))))
        e->refreshValue();
    // The code was set by the program and not typed, so the work that normally follows its check
    // is called directly.
    partyLeft();
    if (QWidget* w = m_fields.value(QLatin1String(m_def.reg.partyField)))
        w->setFocus();
}

// Moves to the cheque with this number. A blank, unknown or failed search goes to the last cheque
// when `lastWhenMissing` is set, else to the first; search() asks for the last and browse() for
// the first.
void ChequeForm::goToNumber(const QString& number, bool lastWhenMissing)
{
    store::Cursor* c = cheque();
    auto found = number.trimmed().isEmpty() ? store::Result<bool>(false) : c->locate(QStringLiteral("checkno"), number.trimmed());
    if (!found || !*found)
        showFailure(lastWhenMissing ? c->last() : c->first());
    refreshForm();
}

void ChequeForm::search()
{
    // Ten blanks are the "nothing chosen" answer, so a number from an earlier search does not
    // remain when the query screen is not registered.
    cCheckno = QString(10, u' ');
    if (!env().registry || !env().registry->contains(QLatin1String(m_def.query)))
        return;
    cCheckno = env().registry->openModal(env(), QLatin1String(m_def.query)).toString();
    // After a cancel the form stays on its cheque. A blank answer is different: it goes on to
    // goToNumber() and ends on the last cheque.
    if (trade::isNoShow(cCheckno))
        return;
    goToNumber(cCheckno, true);
}

void ChequeForm::browse()
{
    cCheckno = QString(10, u' ');
    // Closing the list without a pick gives a blank key, cCheckno keeps its ten blanks, and the
    // form moves to the first cheque.
    const QString key = framework::openBrowseList(*this, QLatin1String(m_def.browse), chequeBrowseSet(m_def.reg), m_browse);
    if (!key.trimmed().isEmpty())
        cCheckno = key;
    goToNumber(cCheckno, false);
}

void ChequeForm::print()
{
    if (!m_def.print || !env().registry || !env().registry->contains(QLatin1String(m_def.print)))
        return;
    store::Cursor* c = cheque();
    // With no current cheque the number is empty and the print form opens with a blank field.
    const QString number = c && c->hasCurrent() ? c->value(QStringLiteral("checkno")).toString() : QString();
    // The number has to be the third argument, since ChequePrintForm::afterStart() takes it from
    // there.
    env().registry->openModal(env(), QLatin1String(m_def.print), {function->pad, function->bar, number});
}

// ---- pcheckout ------------------------------------------------------------------

ChequePrintForm::ChequePrintForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("pcheckout")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("應付票據列印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* key = new framework::BGetKey(QStringLiteral("checkno"), this);
    key->rule = numberRule(checkoutFormDef());
    key->rule.pexitcond = framework::exitcond::always;   // a number not on file prints an empty form
    key->setMaxLength(10);
    m_number = key;
    form->addRow(QStringLiteral("票據號碼"), key);
    form->addRow(QString(), new QLabel(QStringLiteral("(此為系統預設格式17.5*8.5)"), this));
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // The status is not needed here, as print() has already shown a failed preparation to the
        // user.
        [[maybe_unused]] const Status printed = print(mode, from, to, prg);
    };
}

QWidget* ChequePrintForm::numberField() const { return m_number; }
QString ChequePrintForm::number() const { return m_number->text(); }
// setText() is not held to the field's typing limit in the same way as the keyboard, so the text
// is cut here to the 10 characters a number may have.
void ChequePrintForm::setNumber(const QString& number) { m_number->setText(number.left(10)); }

// With three or more arguments the third is the number; with fewer the first is, and with none the
// field stays blank.
void ChequePrintForm::afterStart(const QVariantList& args)
{
    // Opened from the issued-cheque form with its pad, bar and number.
    setNumber((args.size() >= 3 ? args.value(2) : args.value(0)).toString().trimmed());
    setMode(framework::ScreenMode::Editing);
}

Status ChequePrintForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = chequeFormPrint(env().store, g(), number());
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    // The rows are passed by pointer, so `report` has to live until this call returns.
    return reporting::printPrepared(env().reports, g().english(), {&report->rows, {}, report->variables, {}}, mode, report->layout,
                                    frompage, topage, exportprg);
}

// ---- the query windows ---------------------------------------------------------

ChequeQueryForm::ChequeQueryForm(framework::FormEnv& env, const ChequeFormDef& def)
    : StdForms(env, QLatin1String(def.query)), m_def(def), m_kind(*trade::documentQueryKind(QLatin1String(def.query)))
{
    // The member m_kind is filled by dereferencing documentQueryKind(), so the definition's query
    // name must be one that it knows.
    const bool received = &def.reg == &receivedCheques();
    setWindowTitle(received ? QStringLiteral("應收票據查詢") : QStringLiteral("應付票據資料查詢"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* number = new framework::BGetKey(QStringLiteral("checkno"), this);
    number->rule = numberRule(def);
    // Lets the user leave the field with a number that is not on file; what it leads to is settled
    // in ok().
    number->rule.pexitcond = framework::exitcond::always;
    number->setMaxLength(10);
    m_number = number;
    form->addRow(received ? QStringLiteral("支票號碼") : QStringLiteral("票據號碼"), number);
    auto* party = new framework::BGetKey(QStringLiteral("party"), this);
    party->rule = partyRule(def);
    party->setMaxLength(10);
    m_party = party;
    m_partyName = new QLabel(this);
    m_partyName->setObjectName(QStringLiteral("partyname"));
    auto* partyRow = new QWidget(this);
    auto* pr = new QHBoxLayout(partyRow);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->addWidget(party, 1);
    m_partyQuery = new QPushButton(QStringLiteral("..."), partyRow);
    m_partyQuery->setObjectName(QStringLiteral("partyquery"));
    m_partyQuery->setToolTip(received ? QStringLiteral("按此鈕可查詢客戶資料") : QStringLiteral("按此鈕可查詢廠商資料"));
    m_partyQuery->setFixedWidth(32);
    pr->addWidget(m_partyQuery);
    form->addRow(received ? QStringLiteral("客戶代號") : QStringLiteral("廠商代號"), partyRow);
    form->addRow(received ? QStringLiteral("客戶名稱") : QStringLiteral("廠商名稱"), m_partyName);
    m_byIssue = new framework::OpKey(QStringLiteral("opt_kind"), this, 0, Qt::Horizontal);
    // The order gives the values: 1 is the due date and 2 the issue date, and fillRange() and
    // query() test for 2.
    m_byIssue->addOption(QStringLiteral("到期日"));
    m_byIssue->addOption(QStringLiteral("開票日"));
    m_byIssue->setValue(1);
    form->addRow(QStringLiteral("查詢方式"), m_byIssue);
    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("from"));
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("to"));
    auto* range = new QWidget(this);
    auto* rr = new QHBoxLayout(range);
    rr->setContentsMargins(0, 0, 0, 0);
    rr->addWidget(new QLabel(QStringLiteral("從"), range));
    rr->addWidget(m_from, 1);
    rr->addWidget(new QLabel(QStringLiteral("至"), range));
    rr->addWidget(m_to, 1);
    form->addRow(QStringLiteral("查詢期間"), range);
    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("bank"));
    auto accounts = accountChoices(env.store);
    // Two columns here, code and name, without the bank's own account number that the entry form
    // shows.
    fillAccountBox(*m_bank, accounts ? *accounts : QList<AccountChoice>{}, 2);
    form->addRow(received ? QStringLiteral("託收銀行") : QStringLiteral("付款銀行"), m_bank);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ChequeQueryForm::ok);
    connect(cancel, &QPushButton::clicked, this, &ChequeQueryForm::cancel);
    connect(m_partyQuery, &QPushButton::clicked, this, &ChequeQueryForm::partyQuery);
    connect(m_number, &QLineEdit::textChanged, this, [this] { numberChanged(); });
    connect(party, &framework::LookupEdit::validated, this, [this] { showPartyName(); });
    // Changing the kind of date replaces both ends of the range, including dates already typed,
    // because they belonged to the other kind.
    connect(m_byIssue, &framework::OpKey::chosen, this, [this](int) { fillRange(); });
    // Set at the start so that a window closed without either button counts as cancelled.
    pkeyvalue = trade::cancelledAnswer();
}

void ChequeQueryForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    m_partyQuery->setEnabled(env().registry && env().registry->contains(QLatin1String(m_def.partyQuery)));
    fillRange();
}

// Proposes the whole span of dates on file for the chosen kind: cheques due 2024-01-05 and
// 2024-03-20 give just these two days as the range.
void ChequeQueryForm::fillRange()
{
    const QString field = m_byIssue->value() == 2 ? QStringLiteral("datadate") : QStringLiteral("cashdate");
    // Stands when the table is empty or the query fails: both ends are today, taken from the
    // system clock if the session has no valid date.
    QDate from = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate(), to = from;
    auto q = env().store.exec(QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(field, QLatin1String(m_def.reg.table)));
    if (q && q->next() && !q->value(0).isNull()) {
        from = QDate::fromString(q->value(0).toString(), Qt::ISODate);
        to = QDate::fromString(q->value(1).toString(), Qt::ISODate);
    }
    // ISO text, because query() parses the two fields in that format.
    m_from->setText(from.toString(Qt::ISODate));
    m_to->setText(to.toString(Qt::ISODate));
}

void ChequeQueryForm::numberChanged()
{
    // A cheque number stands alone, so the other conditions are switched off while one is typed; a
    // field holding only blanks counts as empty. Their contents are kept and come back when the
    // number is cleared.
    const bool range = m_number->text().trimmed().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_party, m_partyQuery, m_from, m_to, m_bank})
        w->setEnabled(range);
}

void ChequeQueryForm::showPartyName()
{
    auto name = trade::partyName(env().store, m_kind, m_party->text());
    // The first test is for a failed lookup, the second for a code without a party; both leave the
    // name blank.
    m_partyName->setText(name && *name ? **name : QString());
}

void ChequeQueryForm::partyQuery()
{
    if (!env().registry || !env().registry->contains(QLatin1String(m_def.partyQuery)))
        return;
    const QString code = env().registry->openModal(env(), QLatin1String(m_def.partyQuery)).toString();
    if (code.trimmed().isEmpty() || trade::isNoShow(code))
        return;
    m_party->setText(code.trimmed());
    // Setting the text by code is not a checked entry, so the name is refreshed here.
    showPartyName();
    m_party->setFocus();
}

// Collects the window's inputs. A date that is not valid ISO text, such as 2024/01/05, becomes an
// invalid QDate and not an error.
trade::DocumentQuery ChequeQueryForm::query() const
{
    trade::DocumentQuery q;
    q.number = m_number->text();
    q.party = m_party->text();
    q.partyWhole = true;
    q.from = QDate::fromString(m_from->text().trimmed(), Qt::ISODate);
    q.to = QDate::fromString(m_to->text().trimmed(), Qt::ISODate);
    q.byAltDate = m_byIssue->value() == 2;
    // The box shows the account code, so its text is the code, and the blank first row means an
    // empty bank.
    q.bank = m_bank->currentText();
    return q;
}

void ChequeQueryForm::setQuery(const trade::DocumentQuery& q)
{
    m_number->setText(q.number);
    m_party->setText(q.party);
    // Set before the dates, so these stand even if a change of kind refills the range.
    m_byIssue->setValue(q.byAltDate ? 2 : 1);
    m_from->setText(q.from.toString(Qt::ISODate));
    m_to->setText(q.to.toString(Qt::ISODate));
    // An unknown account gives -1 from findText(), which max() turns into 0, the blank row.
    m_bank->setCurrentIndex(std::max(0, m_bank->findText(q.bank.trimmed())));
}

void ChequeQueryForm::ok()
{
    auto answer = trade::answerDocumentQuery(env().store, g(), m_kind, query());
    // On a failure the window stays open with its inputs, so the user can change them and try
    // again.
    if (!showFailure(answer.status()))
        return;
    pkeyvalue = answer->number;
    // A blank number means that the query did not settle on one cheque, so its rows are offered in
    // a list to pick from.
    if (answer->number.trimmed().isEmpty() && env().registry) {
        // The list opens also when nothing matched; closed without a pick it answers blanks.
        const QVariant picked = env().registry->openModal(env(), m_kind.name == u"chkinsfmt" ? QStringLiteral("lookchkin") : QStringLiteral("lookchkout"),
                                                          QVariantList{QVariant(trade::documentRowsArgument(answer->rows))});
        // The pick is brought to exactly 10 characters: "AB123" gets five blanks behind it, and a
        // longer text is cut.
        if (!picked.toString().trimmed().isEmpty())
            pkeyvalue = picked.toString().left(10).leftJustified(10, u' ');
    }
    release();
}

void ChequeQueryForm::cancel()
{
    // ChequeForm::search() recognises this answer and stays on its cheque, unlike a blank one.
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

// ---- registration ---------------------------------------------------------------

void registerChequeForms(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    // The factories below run long after this loop, so they copy `def` and `received`; the
    // pointers stay good because the definitions are static.
    for (const ChequeFormDef* def : {&checkinFormDef(), &checkoutFormDef()}) {
        const bool received = def == &checkinFormDef();
        registry.add(QLatin1String(def->reg.name), [def](FormEnv& e) { return std::make_unique<ChequeForm>(e, *def); }, def->function,
                     received ? framework::Modality::Modal : framework::Modality::Modeless);
        registry.add(QLatin1String(def->query), [def](FormEnv& e) { return std::make_unique<ChequeQueryForm>(e, *def); });
        // The design is built once, now, while the view is built by the callback when it is asked
        // for.
        framework::registerBrowseList(registry, QLatin1String(def->browse), chequeBrowseDesign(def->reg),
                                      [def](FormEnv&) { return chequeBrowseSet(def->reg); });
        const QString party = received ? QStringLiteral("客戶名稱") : QStringLiteral("支票抬頭");
        // These are the two names ChequeQueryForm::ok() opens, so they must be changed there as
        // well.
        registry.add(received ? QStringLiteral("lookchkin") : QStringLiteral("lookchkout"), [received](FormEnv& e) {
            auto f = std::make_unique<trade::DocumentListForm>(
                e, received ? QStringLiteral("應收票據流覽") : QStringLiteral("應付票據流覽"),
                QStringList{QStringLiteral("兌現日期"), QStringLiteral("支票號碼"), QStringLiteral("開票日期"),
                            received ? QStringLiteral("客戶名稱") : QStringLiteral("支票抬頭"),
                            received ? QStringLiteral("託收銀行") : QStringLiteral("付款銀行"), QStringLiteral("票面金額")},
                QString());
            // One cell for each caption above, in the same order: value0 stands under the issue
            // date, value2 under the bank and value1 under the amount. The party column shows the
            // customer's name, or value3 for an issued cheque's payee.
            f->setCells({QStringLiteral("date"), QStringLiteral("number"), QStringLiteral("value0"),
                         received ? QStringLiteral("partyName") : QStringLiteral("value3"), QStringLiteral("value2"), QStringLiteral("value1")});
            f->setPickColumns(5);
            return f;
        });
        // Registered under the name that numberRule() gives as picker for the cheque number, so
        // the number fields of all three screens lead to this list.
        registry.add(QLatin1String(def->picker), [received, party](FormEnv& e) {
            auto f = std::make_unique<trade::DocumentListForm>(
                e, received ? QStringLiteral("應收票據瀏覽") : QStringLiteral("應付票據瀏覽"),
                QStringList{QStringLiteral("支票號碼"), QStringLiteral("兌現日期"), QStringLiteral("票面金額"),
                            received ? QStringLiteral("客戶代號") : QStringLiteral("廠商代號"),
                            received ? QStringLiteral("客   戶  名  稱") : party},
                QStringLiteral("NOSHOW"));
            // Again in the order of the captions; here the party's code has a column of its own
            // before the name.
            f->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("value1"), QStringLiteral("party"),
                         received ? QStringLiteral("partyName") : QStringLiteral("value3")});
            f->setPicker(trade::documentQueryKind(received ? QStringLiteral("seekchkin") : QStringLiteral("seekchkout")));
            f->setPickColumns(4);
            return f;
        });
    }
    // `pcheckout` has the issued-cheque form's rights: its print and adjust rights apply.
    registry.add(QStringLiteral("pcheckout"), [](FormEnv& e) { return std::make_unique<ChequePrintForm>(e); }, checkoutFormDef().function);
}

} // namespace vn::addons
