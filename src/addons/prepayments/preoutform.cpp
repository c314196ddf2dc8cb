/*
 * Runs the entry window for customer prepayments and registers it along with the related query,
 * list, print, recheck, report and booking screens. The form shows the header row of its
 * PrepaymentDocument; leaving a date or an amount, or choosing a currency, calls a rule of that
 * document, and refreshForm() then shows the result. Hooks set in the constructor tie the toolbar
 * to the form's own questions, query and print. enableButtons() and showInfo() keep the currency
 * list and the customer and staff details up to date. Other windows are opened by name through the
 * registry.
 */
#include "addons/prepayments/preoutform.h"

#include "addons/bookings/bookingforms.h"
#include "addons/points/pointpopups.h"
#include "addons/points/pointreportforms.h"
#include "addons/points/recheckforms.h"
#include "addons/prepayments/preoutprint.h"
#include "core/messages.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "schema/st_documents.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"
#include "trade/cashckin.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/points.h"
#include "trade/tradedoc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vn::addons {

using store::Status;
using store::uiText;

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The receipt's fields, in the form's order; leaving a date or an amount
// runs its rule, and the "points" ones are shown only while the points
// add-on is on.
const HeaderField kFields[] = {
    {"cashino", "收款單號", Lookup, "seekpreout", "preout", "cashino"},
    {"datadate", "收款日期", Date},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"cashpay", "現金金額", Amount},
    {"chkpay", "期票金額", Amount},
    {"crdpay", "刷卡金額", Amount},
    {"crdno", "刷卡卡號"},
    {"ttpay", "匯款金額", Amount},
    {"subpay", "贈送金額", Amount},
    {"preamt", "合計預收", Total},
    {"exrate", "匯　　率"},
    {"salesno", "收款人員", Lookup, "seeksales", "sales", "salesno"},
    {"addpoint", "加點點數", Text, {}, {}, {}, "points"},
    {"adamt", "加點金額", Total, {}, {}, {}, "points"},
    {"remark", "備        註"},
};

// The read-only fields shown beside the customer and the staff member.
const std::pair<const char*, const char*> kCustomerInfo[] = {
    {"ctmname", "客戶名稱"}, {"fax1", "傳　　真"}, {"enddate", "有效止日"}, {"tel1", "電　　話"}, {"mobtel", "行　　動"}};

// The display picture of a number, with its decimals taken from the first character of a setting.
// The amount fields read it through getmark(); the points field names the string "4" and reads it
// through getNmark(). An empty setting counts as 0.
QString picture(const core::Globals& g, int position, const QString& string = {})
{
    const QString mark = string.isEmpty() ? g.getmark(position, 1) : g.getNmark(string, position, 1);
    return core::getimk(14, mark.isEmpty() ? QChar(u'0') : mark.at(0));
}

// Given to the toolbar, the entry fields and the currency list alike, so that they are bound to
// the same header row.
const QString kHeader = QStringLiteral("preout_v");

} // namespace

// The rows of the browse list: the fields of preout plus two computed columns. The customer's name
// comes from the joined ctm table, so the join in `from` has to stay as long as that column does.
store::ViewDef prepaymentBrowseSet()
{
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("preout_brs"), QStringLiteral("st.preout"));
    b.allFieldsOf(schema::MakeTable_PREOUT());
    b.field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("ctm.ctmname"));
    // The date order sorts and finds the date as its eight digits (YYYYMMDD).
    b.field(QStringLiteral("datekey"), "C(8)", QStringLiteral("replace(preout.datadate, '-', '')"));
    const QString from = QStringLiteral("st.preout preout")
        + framework::BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("preout.ctmno"));
    return framework::BrowseList::sortable(b.from(from).build());
}

PreoutForm::PreoutForm(framework::FormEnv& env)
    : AddonDocumentForm(env, QStringLiteral("preout"), QStringLiteral("預收款管理系統")), m_doc(std::make_unique<PrepaymentDocument>(env.g, session()))
{
    buildToolbar(kHeader, QStringLiteral("cashino"), *m_doc, QStringLiteral("lookpreoutbrs"), [this]() { browse(); });
    // The question before a deletion is asked by beforeDelete below.
    m_cmdmenu->pdelask = false;
    m_cmdmenu->saveFailureText = QStringLiteral("S存檔不成功,請重存!");
    m_cmdmenu->deleteFailureText = QStringLiteral("S刪除不成功,請重新操作!");
    // A points shortage the save allowed is told first; every new receipt
    // asks to go on, whatever main setting 113 says.
    m_cmdmenu->askContinue = [this]() {
        if (!m_doc->lastWarning().isEmpty())
            core::msgbox(g(), m_doc->lastWarning());
        // Only a new receipt asks to go on. After a change to an existing one adding() is false,
        // so the answer is false and no question appears.
        return adding() && core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == core::Answer::Yes;
    };
    m_cmdmenu->afterNew = [this]() {
        showInfo();
        enableButtons();
        refreshForm();
        // Under numbering mode 1 the entry starts in the number field, otherwise at the date.
        focusObject(m_doc->numberingMode() == u'1' ? QStringLiteral("cashino") : QStringLiteral("datadate"));
    };
    m_cmdmenu->beforeDelete = [this]() {
        return core::msgbox(g(), QStringLiteral("Y確定刪除本筆資料")) == core::Answer::Yes;
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    m_cmdmenu->printprg = [this]() { print(); };
    buildFields();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    m_layout->setFooter(help);
    // Connected after buildFields(), so the currency list exists by the time a mode change calls
    // enableButtons().
    connect(this, &StdForms::modeChanged, this, [this](int) { enableButtons(); });
}

PreoutForm::~PreoutForm() = default;

Status PreoutForm::openData() { return m_doc->open(); }

void PreoutForm::load()
{
    // Ten blanks stand for nothing chosen; query() and customerQuery() set the same value again
    // before they open their windows.
    cCashino = QString(10, u' ');
    cCtmno = QString(10, u' ');
    enableButtons();
    showInfo();
}

// addFields() goes through kFields with three callbacks: the first makes the widget, the second
// answers whether a conditional field is wanted, the third adds what belongs after a field. The
// points setting is read once, when the window is built, so a later change shows only in a newly
// opened window.
void PreoutForm::buildFields()
{
    QWidget* box = m_layout->body();
    const bool pointsOn = trade::pointsOn(g());
    m_layout->addFields(
        kFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString field = f.fieldName();
            // Lookup fields take their widget from codeField() and skip the options below.
            if (f.entry == Lookup)
                return codeField(f, f.captionText());
            auto* entry = framework::entryField(box, kHeader, f, f.captionText());
            if (f.entry == Date) {
                entry->options().penablecalendar = true;
                // editingFinished comes on Enter as well as on loss of focus, so the rule can run
                // more than once for the same date.
                connect(entry->text1(), &QLineEdit::editingFinished, this, [this]() { dateLeft(); });
            } else if (f.entry == Amount) {
                entry->text1()->picture = picture(g(), trade::m252_amountdec);
                connect(entry->text1(), &QLineEdit::editingFinished, this, &PreoutForm::amountLeft);
            } else if (f.entry == Total) {
                entry->text1()->picture = picture(g(), trade::m252_amountdec);
            } else if (field == u"addpoint") {
                // Points have their own setting for decimals, apart from the amounts.
                entry->text1()->picture = picture(g(), trade::m4_398_pointdec, QStringLiteral("4"));
            } else if (field == u"remark") {
                entry->options().penablephrase = true;
            }
            // The totals preamt and adamt are shown but cannot be typed into.
            if (f.entry == Total)
                entry->text1()->setReadOnly(true);
            return entry;
        },
        [pointsOn](const QString& when) { return when == u"points" && pointsOn; },
        [&](const HeaderField& f, QWidget* w) {
            const QString field = f.fieldName();
            if (f.when)
                m_pointWidgets << w;
            // Extra widgets follow the field just added: the customer's details after ctmno, the
            // staff name after salesno and the currency list after crdno. Moving one of these
            // fields in kFields moves its companions with it.
            if (field == u"ctmno") {
                for (const auto& [name, caption] : kCustomerInfo)
                    addInfo(QLatin1String(name), QString::fromUtf8(caption));
            } else if (field == u"salesno") {
                addInfo(QStringLiteral("salesname"), QStringLiteral("人員名稱"));
            } else if (field == u"crdno") {
                // The currency list copies the chosen currency's rate.
                auto* row = new QWidget(box);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->addWidget(new QLabel(QStringLiteral("幣　　別"), row));
                m_currency = new framework::Combo(QStringLiteral("curtype"), row);
                m_currency->bind(kHeader, QStringLiteral("curtype"));
                // `activated` is sent when the user picks an entry, not when the program sets one.
                // Showing another receipt therefore does not run the currency rule on it.
                connect(m_currency, &QComboBox::activated, this, [this](int i) { currencyChosen(m_currency->itemText(i)); });
                line->addWidget(m_currency, 1);
                m_layout->addField(row);
            }
        });
    addButton(QStringLiteral("ctmquery"), QStringLiteral("....."), QStringLiteral("ctmsfmt"), [this]() { customerQuery(); })
        ->setToolTip(QStringLiteral("查詢客戶資料"));
    addButton(QStringLiteral("checkbtn"), QStringLiteral("票"), QStringLiteral("preoutckin"), [this]() { cheque(); });
}

// Called on load, at the start, after a new receipt and on each mode change. The currency list is
// filled only while it has no entries, so repeated calls neither double it nor query again. Its
// first entry is blank, for a receipt without a currency.
void PreoutForm::enableButtons()
{
    enableOpeners(m_doc->numberingMode() == u'1');
    if (m_currency && m_currency->count() == 0) {
        auto q = session().store().exec(QStringLiteral("SELECT curtype FROM st.currency ORDER BY curtype"));
        m_currency->addItem(QString());
        if (q)
            while (q->next())
                m_currency->addItem(q->value(0).toString().trimmed());
    }
}

// Reads the customer and staff codes from the header and shows the details that go with them. If a
// lookup fails, the fields are emptied, so the details of the customer shown before do not stay
// beside another code.
void PreoutForm::showInfo()
{
    const store::Cursor& h = m_doc->header();
    const QString customer = h.hasCurrent() ? h.value(QStringLiteral("ctmno")).toString() : QString();
    auto c = prepaymentCustomer(session().store(), customer);
    const PrepaymentCustomer info = c ? *c : PrepaymentCustomer{};
    // Paired with kCustomerInfo by position: name, fax, end date, telephone, mobile. An entry
    // added there needs its value at the same place here.
    const QString values[] = {info.name, info.fax, info.enddate.toString(Qt::ISODate), info.tel, info.mobile};
    int i = 0;
    for (const auto& [name, caption] : kCustomerInfo)
        if (QLineEdit* l = m_info.value(QLatin1String(name)))
            l->setText(values[i++]);
    if (QLineEdit* l = m_info.value(QStringLiteral("salesname"))) {
        auto n = session().store().scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"),
                                          {{QStringLiteral("s"), h.hasCurrent() ? h.value(QStringLiteral("salesno")).toString() : QString()}});
        l->setText(n && n->isValid() ? n->toString().trimmed() : QString());
    }
}

// Runs the document's date rule for a new receipt only; leaving the date of an existing one
// changes nothing here. The result is false only when the user chose to go back to the date.
bool PreoutForm::dateLeft()
{
    if (!adding())
        return true;
    const Status s = m_doc->dateLeft();
    if (!s) {
        // An empty date under dated numbering: OK goes back to the date, Cancel goes on.
        if (core::msgbox(g(), s.message()) == core::Answer::Ok) {
            focusObject(QStringLiteral("datadate"));
            return false;
        }
        return true;
    }
    refreshForm();
    return true;
}

// Runs the amount rule when an amount field is left, and again from cheque(). A failure is told
// and a non-empty notice is shown; in both cases the form is still redrawn, so that it shows what
// the header now holds.
void PreoutForm::amountLeft()
{
    if (!editing())
        return;
    auto notice = m_doc->amountsLeft();
    if (!notice)
        tell(notice.status());
    else if (!notice->isEmpty())
        core::msgbox(g(), *notice);
    refreshForm();
}

void PreoutForm::currencyChosen(const QString& curtype)
{
    if (!editing())
        return;
    // The rule works on the document's header and not on the fields, so the form has to be redrawn
    // afterwards.
    tell(m_doc->currencyChosen(curtype));
    refreshForm();
}

// Opens the cheque window for the current receipt; without a current row, or when that screen is
// not registered, nothing happens.
void PreoutForm::cheque()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("preoutckin")) || !m_doc->header().hasCurrent())
        return;
    env().registry->openModal(env(), QStringLiteral("preoutckin"), trade::cashckinArguments(m_doc->header(), pcondflag));
    // While editing, the amount rule runs as if an amount field had been left, since the window
    // was given this receipt's header. Outside editing the form is only redrawn.
    if (editing())
        amountLeft();
    refreshForm();
}

// Lets the user find a customer through the query window and puts the code into the receipt; it
// works only while editing.
void PreoutForm::customerQuery()
{
    if (!editing() || !env().registry)
        return;
    cCtmno = QString(10, u' ');
    const QVariant v = env().registry->openModal(env(), QStringLiteral("ctmsfmt"));
    // An invalid, no-show or blank answer leaves cCtmno at its ten blanks, and the function then
    // returns without touching the header.
    if (v.isValid() && !trade::isNoShow(v.toString()) && !v.toString().trimmed().isEmpty())
        cCtmno = v.toString();
    if (cCtmno.trimmed().isEmpty())
        return;
    tell(m_doc->header().setValue(QStringLiteral("ctmno"), cCtmno.trimmed()));
    refreshForm();
    focusObject(QStringLiteral("ctmno"));
}

// Opens the query window and moves to the receipt it answers with. A blank answer keeps the
// current receipt.
void PreoutForm::query()
{
    if (!env().registry)
        return;
    cCashino = QString(10, u' ');
    // Tells a window that did not start from one that was closed with a blank answer.
    bool started = false;
    const QString answer = env().registry->openModal(env(), QStringLiteral("preoutsfmt"), {}, &started).toString();
    if (!started)
        return;
    cCashino = answer;
    if (cCashino.trimmed().isEmpty())
        return;
    // A cancelled query, or a number not on file, goes to the last receipt.
    store::DocumentSet& set = m_doc->set();
    // The order of the tests matters: a no-show answer is never looked up, and the number is
    // compared only after goTo() has moved. The comparison catches a move that succeeded but ended
    // on another receipt. A failed move is told before the form goes to the last one.
    if (trade::isNoShow(answer) || !tell(set.goTo(answer.trimmed()))
        || set.header()->value(QStringLiteral("cashino")).toString().trimmed() != answer.trimmed())
        tell(set.header()->last());
    refreshForm();
}

void PreoutForm::browse() { browseTo(prepaymentBrowseSet(), cCashino); }

void PreoutForm::print()
{
    if (!m_doc->header().hasCurrent())
        return;
    // Kept in a member and also passed as the argument to the print window, cut to ten characters.
    lcCashino = m_doc->header().value(QStringLiteral("cashino")).toString().left(10);
    if (env().registry && env().registry->contains(QStringLiteral("ppreout")))
        env().registry->openModal(env(), QStringLiteral("ppreout"), {lcCashino});
}

// With three arguments or fewer, or with 1 as the fourth, the form goes on to startForCustomer();
// a fourth argument of 2, for example, stops here.
void PreoutForm::afterStart(const QVariantList& args)
{
    enableButtons();
    // A customer passed in starts a new receipt for him, when adding is
    // allowed and no other mode is asked for.
    if (args.size() > 3 && args.value(3).toInt() != 1)
        return;
    startForCustomer(args, QStringLiteral("datadate"));
}

// Registers factories, so a window is built only when it is opened. The names must match those
// used elsewhere: this form opens preoutsfmt and names lookpreoutbrs for its toolbar, and its
// number field refers to seekpreout.
void registerPrepaymentScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    registry.add(QStringLiteral("preout"), [](FormEnv& e) { return std::make_unique<PreoutForm>(e); }, framework::MenuPosition{16, 14});
    trade::registerPreoutCkIn(registry);
    registry.add(QStringLiteral("preoutsfmt"), [](FormEnv& e) {
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("preoutsfmt")),
                                                          QStringLiteral("預收款單據查詢"), QStringLiteral("lookpreout"));
    });
    const QStringList listCaptions{QStringLiteral("收款單號"), QStringLiteral("收款日期"), QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                                   QStringLiteral("幣別"),     QStringLiteral("匯率"),     QStringLiteral("合計預收")};
    // The captions are captured by value, because the factory runs after this function has
    // returned.
    registry.add(QStringLiteral("lookpreout"), [listCaptions](FormEnv& e) {
        auto f = std::make_unique<trade::DocumentListForm>(e, QStringLiteral("預收款單據流覽"), listCaptions, QString(10, u' '));
        // The cells go with the captions by position, seven of each: value0 is the currency,
        // value1 the rate and value2 the total.
        f->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"),
                     QStringLiteral("value0"), QStringLiteral("value1"), QStringLiteral("value2")});
        return f;
    });
    registry.add(QStringLiteral("seekpreout"), [](FormEnv& e) {
        auto f = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("預收查詢視窗"),
            QStringList{QStringLiteral("預收單號"), QStringLiteral("預收日期"), QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                        QStringLiteral("預收合計")},
            QStringLiteral("NOSHOW"));
        // The picker shows five columns and leaves out currency and rate, so value2 comes right
        // after the customer's name.
        f->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"), QStringLiteral("value2")});
        f->setPicker(trade::documentQueryKind(QStringLiteral("seekpreout")));
        return f;
    });
    framework::BrowseListDesign design;
    design.title = QStringLiteral("預收資料瀏覽");
    design.columns = {{QStringLiteral("收款單號"), QStringLiteral("cashino")},
                      {QStringLiteral("建檔日期"), QStringLiteral("datadate")},
                      {QStringLiteral("客戶代號"), QStringLiteral("ctmno")},
                      {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")},
                      {QStringLiteral("幣別"), QStringLiteral("curtype")},
                      {QStringLiteral("匯率"), QStringLiteral("exrate")},
                      {QStringLiteral("合計預收"), QStringLiteral("preamt"), framework::BrowsePicture::Amount}};
    // The date is shown from datadate but sorted by datekey, the computed column of
    // prepaymentBrowseSet(). Both names must exist in that view.
    design.sorts = {{QStringLiteral("收款單號"), QStringLiteral("cashino"), 0},
                    {QStringLiteral("建檔日期"), QStringLiteral("datekey"), 1},
                    {QStringLiteral("客戶代號"), QStringLiteral("ctmno"), 2},
                    {QStringLiteral("客戶名稱"), QStringLiteral("ctmname"), 3}};
    framework::registerBrowseList(registry, QStringLiteral("lookpreoutbrs"), design, [](FormEnv&) { return prepaymentBrowseSet(); });
    registerPreoutPrint(registry);
    registerRecheckScreens(registry);
    registerPointPopups(registry);
    registerPointReportScreens(registry);
    registerBookingScreens(registry);
}

} // namespace vn::addons
