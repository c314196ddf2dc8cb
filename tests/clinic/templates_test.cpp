// Case-record templates: the save's clean-up and numbering, another
// station's save in between, the doctor's templates for the visit's copy.

#include "clinicfixture.h"

#include "clinic/templateform.h"
#include "clinic/templates.h"
#include "framework/browselist.h"
#include "store/cursor.h"
#include "store/datasession.h"

using namespace vn;
using namespace vn::clinic;

namespace {

// Each test gets an open record on its own data session, with two doctors on file and numbering
// set up. Tests build a template with newTemplate and addLine, save it, then read the tables or
// list functions back to see what was stored.
class TemplateTest : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this override has to stop
        // by itself before it uses the store.
        if (IsSkipped())
            return;
        // With mode "0" the save gives the number itself, starting with the letter set below:
        // S00001, S00002 and so on.
        g.setmark(QStringLiteral("5"), core::m5_278_cgsamplemode, QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_279_cgsampleletter, QStringLiteral("S"));
        addDoctor("D1", "林醫師");
        addDoctor("D2", "陳醫師");
        session = std::make_unique<store::DataSession>(store());
        record = std::make_unique<TemplateRecord>(g, *session);
        ASSERT_TRUE(record->open());
    }
    void addLine(TemplateRecord& r, VisitPage page, QVariantMap values)
    {
        store::Cursor& c = r.lines(page);
        ASSERT_TRUE(c.appendBlank());
        ASSERT_TRUE(c.setValues(values));
        // The row just appended is the last one, and lineEntered takes a zero-based index: the
        // first line on an empty page passes 0, although the cursor's own go() counts from 1.
        ASSERT_TRUE(r.lineEntered(page, c.reccount() - 1));
    }
    // The doctor and name are set after newDefaults, so the defaults cannot overwrite them. A
    // failed ASSERT here leaves this helper but not the calling test.
    void newTemplate(TemplateRecord& r, const QString& doctor)
    {
        ASSERT_TRUE(r.set().appendNew());
        ASSERT_TRUE(r.newDefaults());
        ASSERT_TRUE(r.header().setValues({{"salesno", doctor}, {"spname", "感冒"}}));
    }
    // Keep the session declared before the record built on it: members are destroyed in reverse
    // order, so the record goes first.
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<TemplateRecord> record;
};

TEST_P(TemplateTest, SaveDropsLinesWithoutACodeAndNumbersTheRest)
{
    newTemplate(*record, "D1");
    addLine(*record, VisitPage::Diagnoses, {{"icdno", "J00"}, {"line_no", 5}});
    addLine(*record, VisitPage::Diagnoses, {{"icdno", "  "}, {"line_no", 6}});
    addLine(*record, VisitPage::Diagnoses, {{"icdno", "R51"}, {"line_no", 9}});
    addLine(*record, VisitPage::Medicines, {{"goodno", ""}});
    auto saved = record->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(*saved, "S00001");
    // Lines entered as 5, blank and 9 are stored with line_no 1 and 2, while pkno keeps the order
    // of entry, so R51 has line_no 2 but pkno 3.
    EXPECT_EQ(column("SELECT icdno || '/' || CAST(line_no AS INTEGER) || '/' || pkno || '/' || salesno || '/' || datadate FROM rg.isitemm ORDER BY line_no"),
              (QStringList{"J00/1/1/D1/2026-03-02", "R51/2/3/D1/2026-03-02"}));
    EXPECT_EQ(count("rg.isitem"), 0);
    // A typed number may not be blank.
    g.setmark(QStringLiteral("5"), core::m5_278_cgsamplemode, QStringLiteral("1"));
    newTemplate(*record, "D1");
    EXPECT_EQ(record->save().message(), "S 範例單號無法為空白,故不可存檔");
    EXPECT_EQ(count("rg.illsample"), 1);
}

TEST_P(TemplateTest, AnotherStationsSaveInBetweenIsRefused)
{
    newTemplate(*record, "D1");
    ASSERT_TRUE(record->save());
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    store::DataSession otherSession(*other);
    TemplateRecord second(g, otherSession);
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(second.header().setValue("spname", "第二台"));
    ASSERT_TRUE(second.save());
    ASSERT_TRUE(record->header().setValue("spname", "第一台"));
    // The first record still holds the header from before the second station's save, so its own
    // save must fail and leave the other name stored.
    EXPECT_FALSE(record->save());
    EXPECT_EQ(column("SELECT spname FROM rg.illsample"), QStringList{"第二台"});
}

TEST_P(TemplateTest, TheVisitsChooserListsOnlyItsDoctorsTemplates)
{
    for (const char* doctor : {"D1", "D2", "D1"}) {
        newTemplate(*record, doctor);
        ASSERT_TRUE(record->save());
    }
    struct Case { const char* doctor; QStringList numbers; };
    // An unknown doctor and an empty code both answer a successful, empty list, not an error.
    for (const Case& c : {Case{"D1", {"S00001", "S00003"}}, Case{"D2", {"S00002"}}, Case{"D9", {}}, Case{"", {}}}) {
        auto rows = doctorTemplates(store(), c.doctor);
        ASSERT_TRUE(rows);
        QStringList numbers;
        for (const QStringList& r : *rows)
            numbers.append(r.value(0));
        EXPECT_EQ(numbers, c.numbers) << c.doctor;
    }
}

// The browse list's set holds each template once, with its doctor's name
// (the first staff row of the code when the code is stored twice) or a
// blank one for a doctor not on file.
TEST_P(TemplateTest, TheBrowseSetHoldsEachTemplateOnceWithItsDoctorsName)
{
    // D1 now has two staff rows; a plain join on the code would list S00001 twice.
    addDoctor("D1", "王醫師");
    for (const char* doctor : {"D1", "D9", "D2"}) {
        newTemplate(*record, doctor);
        ASSERT_TRUE(record->save());
    }
    auto c = session->openViewDef(framework::BrowseList::sortable(templateBrowseSet()), store::Buffering::None, false, QStringLiteral("brs"));
    ASSERT_TRUE(c) << c.message().toStdString();
    QStringList rows;
    for (int r = 1; r <= (*c)->reccount(); ++r) {
        ASSERT_TRUE((*c)->go(r));
        rows << (*c)->value("tradeno").toString() + u'|' + (*c)->value("salesno").toString() + u'|' + (*c)->value("salesname").toString();
    }
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QString::fromUtf8("S00001|D1|林醫師"), QStringLiteral("S00002|D9|"), QString::fromUtf8("S00003|D2|陳醫師")}));
}

VN_INSTANTIATE_ENGINES(TemplateTest);

} // namespace
