// The registration slip and the period list: their print sets and both
// layouts as golden text.
#include "clinicfixture.h"

#include "framework/picker.h"
#include "store/cursor.h"

#include "trade/traderules.h"
#include "clinic/listpicker.h"
#include "clinic/printforms.h"
#include "framework/formenv.h"
#include "clinic/prints.h"
#include "clinic/visitwindows.h"
#include "core/resourcedir.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "support/recordingdesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QFile>
#include <algorithm>

using namespace vn;

namespace {

class PrintTest : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        if (IsSkipped())
            return;
        // The layouts are copied into the temporary home, so the report session works on a folder
        // of its own and the installed ones stay as they are.
        QDir(g.home).mkpath("rpt");
        const QString rpt = core::resourceDir() + "/rpt/";
        for (const char* f : {"rpctmreg.vnr", "rpdayctmreg.vnr", "rpvisiasa4.vnr"})
            ASSERT_TRUE(QFile::copy(rpt + f, g.home + "/rpt/" + f));
        g.setmark(QString(), 252, "0");
        g.setmark(QString(), 251, "1");
        reports = std::make_unique<reporting::ReportSession>(g, desktop);
        addDoctor("D1", "王大夫");
        addSlot("AM", "09:00", "12:00");
        addPatient("C001", "林小明", "1990-05-06", 1);
        // R00001 names a patient, a doctor and a slot that are not on file, to show that such rows
        // still print. The rows go in out of number order, so sorted results cannot come from the
        // order of storage.
        run("INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, hrno, regdate, regtype, srno, regprice, saleprice, deposit, amount, regpeople,"
            " arrmark, cancelmk, regrem) VALUES"
            " ('R00002', 'C001', 'D1', 'AM', '2026-03-02', '健保', 2, 150, 50, 100, 300, 1, 1, 0, '空腹'),"
            " ('R00001', 'C009', 'D9', 'GONE', '2026-03-01', '自費', 1, 200, 0, 0, 200, 2, 0, 1, ''),"
            " ('R00003', 'C001', 'D1', 'AM', '2026-03-05', '健保', 1, 150, 0, 0, 150, 1, 0, 0, '')");
    }
    // The page texts of a layout run, line by line from the top.
    QString pages(const char* layoutName, reporting::ReportJob& job)
    {
        auto layout = reporting::openLayout(*reports, layoutName);
        EXPECT_TRUE(layout) << layout.message().toStdString();
        if (!layout)
            return {};
        // The layout runs twice: the first run finds the number of pages, and the second has it in
        // the job for texts that print the total. The caller's job is changed by this.
        job.nTotpage = reporting::runLayout(*reports, job, *layout)->pageCount();
        auto doc = reporting::runLayout(*reports, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        QString text;
        for (int page = 0; page < doc->pageCount(); ++page) {
            QList<reporting::PageItem> items;
            const reporting::Page* laid = doc->page(page);
            for (const auto& it : laid->items)
                if (it.kind == reporting::PageItem::Text && it.textSize > 0)
                    items.append(it);
            // Positions are compared in tenths, so items at 10.01 and 10.04 both round to 100 and
            // count as one line, ordered from left to right. Without the rounding, tiny
            // differences in height would shuffle a line.
            std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return qRound(a.rect.top() * 10) != qRound(b.rect.top() * 10) ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
            });
            text += QStringLiteral("--- page %1\n").arg(page + 1);
            // The value -1 means that no line has begun, which keeps the first item from writing
            // an empty line.
            double top = -1;
            QString line;
            for (const auto& it : items) {
                if (qRound(it.rect.top() * 10) != qRound(top * 10) && top >= 0) {
                    text += line + u'\n';
                    line.clear();
                }
                top = it.rect.top();
                // Each text is preceded by its rounded left edge, so a column that moves shows up
                // in the golden text even when the words stay the same.
                line += (line.isEmpty() ? QString() : QStringLiteral(" | ")) + QString::number(qRound(it.rect.left())) + u':' + laid->text(it);
            }
            // The loop writes a line when the next one begins, so the last line of the page has to
            // be added here.
            text += line + u'\n';
        }
        return text;
    }
    void expectGolden(const QString& text, const char* name)
    {
        const QString golden = QStringLiteral(VN_CLINIC_GOLDEN "/") + name;
        // With the variable set the golden text is written first and then compared with itself, so
        // such a run records the layout and proves nothing about it. The inner scope closes the
        // file before it is read back.
        if (qEnvironmentVariableIsSet("VN_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        QFile ref(golden);
        ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(ref.readAll()).toStdString());
    }

    test::RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> reports;
};

TEST_P(PrintTest, SlipOfOneRegistrationOrOfEvery)
{
    auto one = clinic::registrationPrintSet(store(), "R00002");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->rowCount(), 1);
    // The variables describe one registration, taken from the first row of the set.
    QVariantMap v = clinic::registrationVariables(*one);
    EXPECT_EQ(v.value("lcCtmname").toString(), "林小明");
    EXPECT_EQ(v.value("lcSex").toString(), "男");
    EXPECT_EQ(v.value("lcRegtime").toString(), "09:00~12:00");
    EXPECT_EQ(v.value("lnArrmark").toInt(), 1);   // the marks as carried
    // An empty number asks for all registrations, while an unknown one, as R9 below, gives an
    // empty set and no error.
    auto every = clinic::registrationPrintSet(store(), "");
    ASSERT_TRUE(every);
    ASSERT_EQ(every->rowCount(), 3);
    v = clinic::registrationVariables(*every);
    EXPECT_EQ(v.value("lcTradeno").toString(), "R00001");   // the lowest number
    EXPECT_EQ(v.value("lcRegtime").toString(), "");          // its slot is gone
    EXPECT_EQ(v.value("lnCancelmk").toInt(), 1);
    EXPECT_EQ(clinic::registrationPrintSet(store(), "R9")->rowCount(), 0);

    reporting::ReportJob job;
    // The job points at the set without owning it, so the set has to stay alive until the layout
    // has run.
    job.rows = &*every;
    job.variables = clinic::registrationVariables(*every);
    job.variables.insert(trade::layoutDecimals(g));
    expectGolden(pages("rpctmreg", job), "rpctmreg.txt");
}

TEST_P(PrintTest, PeriodListByRangesTypeAndMarks)
{
    auto numbers = [&](const clinic::PeriodFilter& f) {
        auto set = clinic::periodPrintSet(store(), f);
        EXPECT_TRUE(set) << set.message().toStdString();
        QStringList out;
        if (set)
            for (int r = 0; r < set->rowCount(); ++r)
                out.append(set->value(r, QStringView(u"tradeno")).toString());
        return out;
    };
    clinic::PeriodFilter all;
    // A filter left at its defaults sets no limit: open ranges, any type, and no ticked mark means
    // that marks are not looked at.
    EXPECT_EQ(numbers(all), (QStringList{"R00001", "R00002", "R00003"}));
    clinic::PeriodFilter f;
    f.from = QDate(2026, 3, 2);
    f.to = QDate(2026, 3, 4);
    // R00001 is a day before the range and R00003 a day after it.
    EXPECT_EQ(numbers(f), QStringList{"R00002"});
    f = {};
    f.regtype = "健保";
    // Both ends of a range belong to it, so the same code twice selects that one patient.
    f.ctmnoFrom = "C001";
    f.ctmnoTo = "C001";
    EXPECT_EQ(numbers(f), (QStringList{"R00002", "R00003"}));
    f = {};
    f.arrmark = f.cancelmk = true;
    // R00002 has arrived and R00001 is cancelled, so each meets one of the two marks; R00003 has
    // neither. With all set the marks no longer narrow the list and the third comes back.
    EXPECT_EQ(numbers(f), (QStringList{"R00001", "R00002"}));   // any ticked mark
    f.all = true;
    EXPECT_EQ(numbers(f).size(), 3);
    f = {};
    // With the upper end blank the range is open above: D9 lies past D2, and D1 before it.
    f.salesnoFrom = "D2";
    EXPECT_EQ(numbers(f), QStringList{"R00001"});

    auto set = clinic::periodPrintSet(store(), all);
    ASSERT_TRUE(set);
    reporting::ReportJob job;
    job.rows = &*set;
    job.variables = trade::layoutDecimals(g);
    expectGolden(pages("rpdayctmreg", job), "rpdayctmreg.txt");
}

TEST_P(PrintTest, PeriodWindowStartsOnTheWorkingDateAndOffersTheUsedTypes)
{
    framework::FormEnv env(g, store(), desktop);
    env.reports = reports.get();
    QStringList offered;
    // Plays the user at the list: notes the types offered, then picks the first. Cursor rows count
    // from 1 and the grid's from 0, so pick(0) takes the row read at r = 1.
    env.runModal = [&](framework::StdForms& f) {
        auto* list = qobject_cast<framework::PickerForm*>(&f);
        ASSERT_NE(list, nullptr);
        store::Cursor* c = list->list();
        for (int r = 1; r <= c->reccount(); ++r) {
            (void)c->go(r);
            offered.append(c->value("regtype").toString());
        }
        list->showgrid()->pick(0);
    };
    clinic::PeriodPrintForm form(env);
    ASSERT_TRUE(form.start({17, 7, 1}));
    EXPECT_EQ(form.field("txtdate1")->text(), g.dateText(g._xtoday));
    EXPECT_EQ(form.field("txtdate2")->text(), g.dateText(g._xtoday));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // sendEvent() returns after the key has been handled, so the list has opened, been answered
    // and written its choice by the next line.
    QCoreApplication::sendEvent(form.field("txtregtype"), &f2);
    // Two of the three registrations share a type, which is offered once.
    EXPECT_EQ(offered, (QStringList{"自費", "健保"}));   // in Big5 order
    EXPECT_EQ(form.field("txtregtype")->text(), "自費");
    clinic::PeriodFilter f = form.filter();
    EXPECT_EQ(f.regtype, "自費");
    auto set = clinic::periodPrintSet(store(), f);
    ASSERT_TRUE(set);
    // The one registration of this type is dated 1 March, and the window starts on 2 March.
    EXPECT_EQ(set->rowCount(), 0);   // nothing of that type on the working date
}

TEST_P(PrintTest, PrescriptionOfOneVisit)
{
    run("INSERT INTO st.goods (goodno, goodname, unit) VALUES ('G1', '阿莫西林膠囊', '顆'), ('G2', '止咳糖漿', 'ml')");
    // V00001 carries an outdated name, so the set shows whether the name comes from the visit or
    // from the patient. V00002 has a sex that is neither 1 nor 2, a doctor not on file and no
    // lines.
    run("INSERT INTO rg.visias (tradeno, ctmno, ctmname, sex, rtradeno, datadate, salesno) VALUES"
        " ('V00001', 'C001', '舊名字', 1, 'R00002', '2026-03-02', 'D1'), ('V00002', 'C001', '', 3, '', '', 'D9')");
    // Stored out of line order: the print keeps the stored order.
    run("INSERT INTO rg.vitem (tradeno, line_no, goodno, dose, dayqty, takeqty, rem, pkno) VALUES"
        " ('V00001', 2, 'G2', 10, 3, 3, '飯後', 2), ('V00001', 1, 'G1', 1, 7, 2, '飯前', 1), ('V00001', 3, 'GX', 1, 1, 1, '', 3)");
    auto set = clinic::visitPrintSet(store(), "V00001");
    ASSERT_TRUE(set) << set.message().toStdString();
    EXPECT_EQ(set->values.value("lcCtmname").toString(), "林小明");   // the customer's name, not the visit's
    EXPECT_EQ(set->values.value("lcSex").toString(), "男");
    EXPECT_EQ(set->values.value("lcSalesname").toString(), "王大夫");
    ASSERT_EQ(set->lines.rowCount(), 3);
    EXPECT_EQ(set->lines.value(0, QStringView(u"goodname")).toString(), "止咳糖漿");
    // GX is not among the goods: the line stays in the print with a blank name.
    EXPECT_EQ(set->lines.value(2, QStringView(u"goodname")).toString(), "");
    struct Case { const char* number; const char* sex; int lines; };
    // The patient of V00002 is on file with sex 1, yet the text is blank, so the sex is read from
    // the visit itself. An unknown and an empty number both give an empty set and no error; here
    // an empty one does not mean all.
    for (const Case& c : {Case{"V00002", "", 0}, Case{"V9", "", 0}, Case{"", "", 0}}) {
        SCOPED_TRACE(c.number);
        auto other = clinic::visitPrintSet(store(), c.number);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->values.value("lcSex").toString(), c.sex);
        EXPECT_EQ(other->lines.rowCount(), c.lines);
    }
    reporting::ReportJob job;
    // The job points into set, which therefore has to outlive the run of the layout.
    job.rows = &set->lines;
    job.variables = set->values;
    job.variables.insert(trade::layoutDecimals(g));
    expectGolden(pages("rpvisiasa4", job), "rpvisiasa4.txt");
}

VN_INSTANTIATE_ENGINES(PrintTest);

} // namespace
