// The cheque screens driven without clicks on both engines: a hand entry's
// defaults and expected date, numbers refused when typed and at the save,
// a settlement's cheque read-only and kept, the payee from the supplier,
// the query window, the batch cashing window's question and buttons, the
// report windows' empty messages, the bank accounts' rate, duplicate and
// referenced delete, and the rights of a screen opened by its function.

#include "prepfixture.h"

#include "addons/cheques/accountform.h"
#include "addons/cheques/chequecashing.h"
#include "addons/cheques/chequeforms.h"
#include "addons/cheques/chequereports.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/lookup.h"
#include "store/cursor.h"
#include "trade/documentqueryforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;
using addons::ChequeForm;
using store::Decimal;

namespace {

// Base for the cheque screen tests. Each test opens a form by its function name, fills it in code,
// calls the handler that leaving a field would call, then checks the cursor, the messages and the
// stored rows. One script of prepared answers and one list of messages serve the whole test, so
// the order of answer and clear calls matters.
class ChequeScreenTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so its outcome is tested
        // here before rows are added to a store that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        // Eight characters three times makes 24, longer than the twenty a cheque's payee holds, so
        // the payee test can see the cut.
        add("st.sup", {{"supno", "S1"}, {"supname", QStringLiteral("大同股份有限公司").repeated(3)}});
        add("ck.account", {{"accno", "B1"}, {"accname", "台灣銀行"}, {"bkaccno", "001-22"}});
        add("st.currency", {{"curtype", "USD"}, {"exrate", 31.5}});
    }
    // Writes to the cursor and not through the widgets. Nothing that hangs on leaving a field is
    // triggered by hand here, so tests call partyLeft or recomputeExpected themselves. A failed
    // ASSERT leaves this helper but not the calling test.
    static void type(ChequeForm& f, const QVariantMap& values) { ASSERT_TRUE(f.cheque()->setValues(values)); }
    // Text that is no number converts to 0, so an expected count of 1 or 2 also fails when the
    // query gives nothing.
    int count(const char* sql) { return scalarText(QLatin1String(sql)).toInt(); }
};

TEST_P(ChequeScreenTest, AHandEntryGetsItsDefaultsAndExpectedDate)
{
    auto f = open<ChequeForm>(QStringLiteral("checkin"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("應收票據處理"));
    ASSERT_TRUE(f->cmdmenu()->newClick());
    store::Cursor& c = *f->cheque();
    // "0000" marks a cheque entered by hand; one that belongs to a settlement carries the
    // settlement's number here, as K1 does further down.
    EXPECT_EQ(c.value("cashino").toString(), QStringLiteral("0000"));
    EXPECT_EQ(c.value("outchk").value<Decimal>(), Decimal(1));
    EXPECT_EQ(c.value("datadate").toDate(), QDate(2024, 3, 15));
    // Entering the empty due date fills the working date.
    f->fieldEntered(QStringLiteral("cashdate"));
    EXPECT_EQ(c.value("cashdate").toDate(), QDate(2024, 3, 15));
    type(*f, {{"checkno", "X1"}, {"cashdate", QDate(2024, 1, 10)}, {"cashday", 30}, {"amount", QVariant::fromValue(Decimal(500))}, {"ctmno", "C1"}});
    f->recomputeExpected();
    // The expected date is the due date plus the days in cashday: 10 January and 30 days give 9
    // February.
    EXPECT_EQ(c.value("pcashdate").toDate(), QDate(2024, 2, 9));
    // With the 30 days left as they are, moving the due date to the 20th must move the expected
    // date to 19 February, so an earlier result is not kept.
    type(*f, {{"cashdate", QDate(2024, 1, 20)}});
    f->recomputeExpected();
    EXPECT_EQ(c.value("pcashdate").toDate(), QDate(2024, 2, 19));
    f->partyLeft();
    EXPECT_EQ(f->shownName(QStringLiteral("ctmname")), QStringLiteral("王小明"));
    EXPECT_FALSE(f->field(QStringLiteral("cashino"))->isEnabled());   // shown, not typed
    shoot(*f, QStringLiteral("checkin"));
    // The answer has to be waiting before the save puts its question; 7 is No, as 6 is Yes.
    messages.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // The row is read back from the store as one text, which proves the defaults and the computed
    // date were written and not just displayed. The cast gives outchk as a whole number, so the
    // text can be compared exactly.
    EXPECT_EQ(scalarText("SELECT cashino || '|' || CAST(outchk AS INTEGER) || '|' || datadate || '|' || pcashdate FROM ck.checkin"),
              QStringLiteral("0000|1|2024-03-15|2024-02-19"));
    f->release();
}

TEST_P(ChequeScreenTest, TakenNumbersAreRefusedWhenTypedAndAtTheSave)
{
    add("ck.checkin", {{"checkno", "A1"}, {"cashino", "0000"}});
    auto f = open<ChequeForm>(QStringLiteral("checkin"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    auto* number = qobject_cast<framework::LookupEdit*>(f->field(QStringLiteral("checkno")));
    ASSERT_TRUE(number);
    number->setText(QStringLiteral("A1"));
    // Setting the text does not judge it; valid() runs the check that leaving the field would, and
    // that puts up the message tested next.
    EXPECT_FALSE(number->valid());
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("此編號已存在檔內")));
    // A2 is free when typed; another station stores it before the save.
    type(*f, {{"checkno", "A2"}});
    // A second connection stands in for the other station. It is closed again before the save,
    // which then meets a committed row and no open connection.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->run("INSERT INTO ck.checkin (checkno, cashino) VALUES ('A2', '0000')"));
    other.reset();
    // The typed A1 has already produced this same text, so without clearing, the check after the
    // save would pass on the old message.
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("此編號已存在檔內"))) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->pcondflag, 1);   // the entry stays to be corrected
    // The one A2 row is the other station's; the refused save added none.
    EXPECT_EQ(count("SELECT count(*) FROM ck.checkin WHERE checkno = 'A2'"), 1);
    // A blank number is refused too.
    type(*f, {{"checkno", ""}});
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // A1 from the start and A2 from the other station: the blank number stored nothing.
    EXPECT_EQ(count("SELECT count(*) FROM ck.checkin"), 2);
    f->release();
}

TEST_P(ChequeScreenTest, ASettlementsChequeIsReadOnlyWhereTheSettlementWritesAndIsNotDeleted)
{
    add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"checkno", "CH1"}});
    add("ck.checkin", {{"checkno", "CH1"}, {"cashino", "K1"}, {"ctmno", "C1"}, {"amount", 300}, {"outchk", 1}});
    auto f = open<ChequeForm>(QStringLiteral("checkin"));
    ASSERT_TRUE(f);
    // The cheque names K1 in cashino and K1 names the cheque in checkno; the form reports the
    // settlement's number as the carrier.
    EXPECT_EQ(f->carriedBy(), QStringLiteral("K1"));
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // These fields belong to the settlement and stay locked even in edit mode, while the next
    // group, about what becomes of the cheque at the bank, stays open.
    for (const char* field : {"checkno", "amount", "cashdate", "ctmno", "paybank", "outplace", "cashino"})
        EXPECT_FALSE(f->field(QLatin1String(field))->isEnabled()) << field;
    for (const char* field : {"outchk", "wdatadate", "accno", "cashday", "rem", "bkaccno"})
        EXPECT_TRUE(f->field(QLatin1String(field))->isEnabled()) << field;
    // Both fields are among the open ones, so this save must succeed; its values turn up again in
    // the final check.
    type(*f, {{"outchk", 3}, {"accno", "B1"}});
    messages.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // Even a change that gets past the screen is refused at the save.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // Going through the cursor gets round the disabled amount field, so the refusal has to come
    // from the save itself.
    type(*f, {{"amount", QVariant::fromValue(Decimal(999))}});
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("K1")));
    // The refused 999 must be dropped first, so that the delete is tried from browsing and not
    // from an unfinished edit.
    f->cmdmenu()->abortClick();
    messages.clear();
    messages.answer(6);   // "是否確定刪除?"
    EXPECT_FALSE(f->cmdmenu()->delClick());
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("K1"))) << messages.shown().join(u'|').toStdString();
    // 300 is the untouched amount, while 3 and B1 come from the allowed save: the refused change
    // left no trace.
    EXPECT_EQ(scalarText("SELECT CAST(amount AS INTEGER) || '|' || CAST(outchk AS INTEGER) || '|' || accno FROM ck.checkin"), QStringLiteral("300|3|B1"));
    EXPECT_EQ(count("SELECT count(*) FROM ck.checkin"), 1);
    f->release();
}

TEST_P(ChequeScreenTest, AnIssuedChequesPayeeFollowsItsSupplier)
{
    auto f = open<ChequeForm>(QStringLiteral("checkout"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    EXPECT_EQ(f->cheque()->value("cashino").toString(), QStringLiteral("0000"));
    // The issue date fills when entered empty.
    f->fieldEntered(QStringLiteral("datadate"));
    EXPECT_EQ(f->cheque()->value("datadate").toDate(), QDate(2024, 3, 15));
    type(*f, {{"supno", "S1"}, {"chksname", "typed"}});
    // The hand-typed payee is replaced on leaving the supplier. Of the 24 characters the first 20
    // remain, two whole names and half of the third.
    f->partyLeft();
    // Forty bytes of the supplier's name: twenty Chinese characters.
    EXPECT_EQ(f->cheque()->value("chksname").toString(), QStringLiteral("大同股份有限公司").repeated(3).left(20));
    type(*f, {{"supno", ""}});
    f->partyLeft();
    // Emptying the supplier empties the payee as well, so no cheque keeps the name of a supplier
    // it no longer has. The trim allows for blank padding.
    EXPECT_EQ(f->cheque()->value("chksname").toString().trimmed(), QString());
    shoot(*f, QStringLiteral("checkout"));
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(ChequeScreenTest, TheQueryWindowAnswersANumberOrTheListsPick)
{
    add("ck.checkin", {{"checkno", "Q1"}, {"cashdate", "2024-03-01"}, {"datadate", "2024-01-01"}, {"accno", "B1"}, {"ctmno", "C1"}});
    add("ck.checkin", {{"checkno", "Q2"}, {"cashdate", "2024-04-01"}, {"datadate", "2024-02-01"}});
    auto q = open<addons::ChequeQueryForm>(QStringLiteral("chkinsfmt"));
    ASSERT_TRUE(q);
    // The period offered runs from the earliest to the latest due date on file. The datadate
    // values differ on purpose, so taking the wrong column would give January and February.
    EXPECT_EQ(q->query().from, QDate(2024, 3, 1));
    EXPECT_EQ(q->query().to, QDate(2024, 4, 1));
    shoot(*q, QStringLiteral("chkinsfmt"));
    trade::DocumentQuery query = q->query();
    // Q1 alone names bank B1, so the list must leave Q2 out although both lie in the period.
    query.bank = QStringLiteral("B1");
    q->setQuery(query);
    QStringList listed;
    // ok() opens the list window itself, so the steps to take in it must be set beforehand. They
    // note the numbers in column 1, then pick the first row.
    drive = [&](framework::StdForms& w) {
        auto* list = dynamic_cast<trade::DocumentListForm*>(&w);
        ASSERT_TRUE(list);
        for (int r = 0; r < list->list()->rowCount(); ++r)
            listed << list->list()->item(r, 1)->text();
        list->pick(0);
    };
    q->ok();
    EXPECT_EQ(listed, QStringList({"Q1"}));
    // The number comes back filled with blanks to ten characters, so a caller comparing it must
    // pad or trim.
    EXPECT_EQ(q->unloadValue().toString(), QStringLiteral("Q1        "));
    q = open<addons::ChequeQueryForm>(QStringLiteral("chkinsfmt"));
    q->numberEdit()->setText(QStringLiteral("ZZ"));
    q->ok();
    // No cheque ZZ is on file, yet a typed number is handed back without the list; finding it is
    // left to the caller.
    EXPECT_EQ(q->unloadValue().toString(), QStringLiteral("ZZ        "));
    q = open<addons::ChequeQueryForm>(QStringLiteral("chkinsfmt"));
    q->cancel();
    // Cancelling returns this word in place of a number, so a caller can tell it from a choice.
    EXPECT_EQ(q->unloadValue().toString(), QStringLiteral("NOSHOW"));
}

TEST_P(ChequeScreenTest, TheCashingWindowSavesOnceAfterEachQuery)
{
    for (const char* n : {"N1", "N2"})
        add("ck.checkout", {{"checkno", n}, {"cashino", "0000"}, {"cashdate", "2024-03-01"}, {"outchk", 1}, {"supno", "S1"}});
    auto f = open<addons::ChequeCashingForm>(QStringLiteral("ckcashou"));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->saveButton()->isEnabled());
    // Both cheques fall due on 1 March, so a cut-off of 1 February finds nothing and the save
    // button must stay off.
    f->setCutoff(QDate(2024, 2, 1));
    f->query();
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("W無此期間資料")));
    EXPECT_FALSE(f->saveButton()->isEnabled());
    f->setCutoff(QDate(2024, 3, 15));
    // The cut-off date shows as the program's dates do.
    ASSERT_TRUE(f->findChild<QDateEdit*>(QStringLiteral("cashdate")));
    EXPECT_EQ(f->findChild<QDateEdit*>(QStringLiteral("cashdate"))->text(), QStringLiteral("2024.03.15"));
    f->query();
    ASSERT_EQ(f->grid()->rowCount(), 2);
    EXPECT_TRUE(f->saveButton()->isEnabled());
    EXPECT_EQ(f->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("支票號碼"));
    // Row 1 is N2. Unticked, it must keep its status through the save and come up again in the
    // next query.
    f->setTicked(1, false);
    EXPECT_FALSE(f->rows()[1].ticked);
    shoot(*f, QStringLiteral("ckcashou"));
    messages.answer(6);   // "Y存檔完成,是否繼續": yes, another date
    ASSERT_TRUE(f->save());
    EXPECT_EQ(f->grid()->rowCount(), 0);
    EXPECT_FALSE(f->saveButton()->isEnabled());
    EXPECT_FALSE(f->save());   // not again before a new query
    EXPECT_FALSE(f->isReleased());
    // The text is the number N1 followed by the status 2, not a cheque called N12.
    EXPECT_EQ(scalarText("SELECT checkno || CAST(outchk AS INTEGER) FROM ck.checkout WHERE outchk = 2"), QStringLiteral("N12"));
    f->query();
    // N1 is now cashed and drops out; N2 remains with status 1.
    ASSERT_EQ(f->grid()->rowCount(), 1);
    messages.answer(7);   // no: the window closes
    ASSERT_TRUE(f->save());
    EXPECT_TRUE(f->isReleased());
}

TEST_P(ChequeScreenTest, ReportWindowsSayWhenNothingIsSelected)
{
    auto period = open<addons::ChequePeriodForm>(QStringLiteral("pckin"));
    ASSERT_TRUE(period);
    EXPECT_FALSE(period->print(2, 0, 0, {}));
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("W無此資料")));
    shoot(*period, QStringLiteral("pckin"));
    auto ageing = open<addons::ChequeAgeingForm>(QStringLiteral("pckage"));
    ASSERT_TRUE(ageing);
    EXPECT_FALSE(ageing->print(2, 0, 0, {}));
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("S無此期間資料")));
    auto sign = open<addons::SignOffForm>(QStringLiteral("pchksign2"));
    ASSERT_TRUE(sign);
    // The period window has already shown this same message, so it must go before the sign-off
    // window is tested.
    messages.clear();
    EXPECT_FALSE(sign->print(2, 0, 0, {}));
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("W無此資料")));
    // Three cheques of type "一般" print three runs.
    for (const char* n : {"C1", "C2", "C3"})
        add("ck.checkout", {{"checkno", n}, {"supno", "S1"}, {"amount", 10}});
    // The window is opened afresh after the cheques are stored, so it starts from the new rows.
    sign = open<addons::SignOffForm>(QStringLiteral("pchksign2"));
    ASSERT_TRUE(sign);
    // Printouts are counted as a difference, so earlier ones in the same test cannot disturb the
    // result.
    const qsizetype before = home.devices->printed.size();
    EXPECT_TRUE(sign->print(1, 0, 0, {})) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(home.devices->printed.size() - before, 3);
}

TEST_P(ChequeScreenTest, BankAccountsRateDuplicateAndReferencedDelete)
{
    auto f = open<addons::AccountForm>(QStringLiteral("account"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->account()->value("accno").toString().trimmed(), QStringLiteral("B1"));
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->account()->setValues({{"accno", "B2"}, {"accname", "第一銀行"}}));
    auto* currency = qobject_cast<QComboBox*>(f->field(QStringLiteral("curtype")));
    ASSERT_TRUE(currency);
    currency->setCurrentIndex(currency->findText(QStringLiteral("USD")));
    f->currencyLeft();
    // Leaving the currency field takes the rate from the currency's own row, 31.5 for USD.
    EXPECT_EQ(f->account()->value("exrate").value<Decimal>(), Decimal("31.5"));
    ASSERT_TRUE(f->account()->setValue("exrate", QVariant::fromValue(Decimal(30))));
    // The currency has not changed since, so leaving the field again must not overwrite the rate
    // of 30 entered by hand.
    f->currencyLeft();
    EXPECT_EQ(f->account()->value("exrate").value<Decimal>(), Decimal(30));
    shoot(*f, QStringLiteral("account"));
    // Another station stores B2 first.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->run("INSERT INTO ck.account (accno) VALUES ('B2')"));
    other.reset();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("此編號已存在檔內")));
    f->cmdmenu()->abortClick();
    // B1 named by a cheque stays.
    add("ck.checkout", {{"checkno", "X1"}, {"accno", "B1"}});
    // The form has to stand on B1 for the delete to concern it, after the abandoned B2 entry.
    f->goToCode(QStringLiteral("B1"));
    messages.clear();
    messages.answer(6);
    EXPECT_FALSE(f->cmdmenu()->delClick());
    // The refusal names the kind of record that still uses the account, here the issued cheques.
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("應付票據"))) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(scalarText("SELECT count(*) FROM ck.account WHERE accno = 'B1'").toInt(), 1);
    f->release();
}

TEST_P(ChequeScreenTest, BrowseListsShowNamesAndStatusTextsAndSortDatesAsDates)
{
    add("ck.checkin", {{"checkno", "R2"}, {"datadate", "2024-12-01"}, {"ctmno", "C1"}, {"accno", "B1"}, {"outchk", 2}, {"outplace", 1}});
    add("ck.checkin", {{"checkno", "R1"}, {"datadate", "2025-01-05"}, {"ctmno", "C9"}, {"outchk", 3}});
    add("ck.checkout", {{"checkno", "P1"}, {"supno", "S1"}, {"outchk", 2}});
    const addons::ChequeRegister& in = addons::receivedCheques();
    framework::BrowseList list(*env, addons::chequeBrowseDesign(in), addons::chequeBrowseSet(in));
    ASSERT_TRUE(list.start());
    // The list starts in number order, so R1 comes first although it was stored second and has the
    // later date.
    ASSERT_EQ(list.cellText(0, 0).trimmed(), QStringLiteral("R1"));
    EXPECT_EQ(list.cellText(0, 8).trimmed(), QString());                 // a customer not on file: blank
    // Status 3 reads as returned and status 2 as cashed; the stored number itself is not
    // displayed.
    EXPECT_EQ(list.cellText(0, 12).trimmed(), QStringLiteral("退票"));
    EXPECT_EQ(list.cellText(1, 8).trimmed(), QStringLiteral("王小明"));
    EXPECT_EQ(list.cellText(1, 10).trimmed(), QStringLiteral("台灣銀行"));
    EXPECT_EQ(list.cellText(1, 12).trimmed(), QStringLiteral("已兌"));
    EXPECT_EQ(list.cellText(1, 13).trimmed(), QStringLiteral("V"));
    // "收票日期" orders by the date, not by its text.
    ASSERT_TRUE(list.setSort(1));
    // December 2024 comes before January 2025, so the date order turns the two rows round.
    EXPECT_EQ(list.cellText(0, 0).trimmed(), QStringLiteral("R2"));
    list.release();
    const addons::ChequeRegister& out = addons::issuedCheques();
    framework::BrowseList issued(*env, addons::chequeBrowseDesign(out), addons::chequeBrowseSet(out));
    ASSERT_TRUE(issued.start());
    // The issued list has its own column layout: the status text is in column 10 here, in column
    // 12 for received cheques.
    EXPECT_EQ(issued.cellText(0, 10).trimmed(), QStringLiteral("已兌"));
    // The browse list shows all 24 characters; the cut to twenty applies to the payee on the
    // cheque.
    EXPECT_EQ(issued.cellText(0, 6).trimmed(), QStringLiteral("大同股份有限公司").repeated(3));
    issued.release();
}

TEST_P(ChequeScreenTest, PasswordsOnWithoutARightsRowDeny)
{
    g().setmark({}, core::m40_password, "1");
    g().setmark("2", core::m2_346_loginmode, "1");
    // Called after both marks are set, so that the rights mode is settled with passwords on.
    core::fixRightsMode(g());
    for (const char* screen : {"checkin", "checkout", "ckcashin", "ckcashou", "pckin", "pckage", "pckout", "pchksign2", "account"}) {
        SCOPED_TRACE(screen);
        auto made = registry.make(*env, QLatin1String(screen));
        ASSERT_TRUE(made);
        EXPECT_FALSE(made->start()) << "opened";
        // The messages are cleared on each pass, so the first one belongs to this screen. With no
        // message at all, value(0) gives an empty text and the comparison fails.
        EXPECT_EQ(messages.shown().value(0), QStringLiteral("W您沒有使用本功能的權限"));
        messages.clear();
    }
}

// TEST_P only defines the tests; this line makes them run, once for each engine.
VN_INSTANTIATE_ENGINES(ChequeScreenTest);

} // namespace
