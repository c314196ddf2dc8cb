// The pickers, query windows, result and browse lists and print windows of
// the course catalogue, and how the course master and the package form
// take their answers.

#include "coursefixture.h"

#include "courses/cobomform.h"
#include "courses/courseform.h"
#include "courses/coursewindows.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/matchlist.h"
#include "store/cursor.h"
#include "store/rankindex.h"

#include <QComboBox>
#include <QLineEdit>

namespace vn::test {
namespace {

using courses::CourseForm;
using courses::CourseSfmt;

// An answer as the callers compare it.
QString rightTrimmed(const QVariant& v)
{
    QString s = v.toString();
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

class WindowsTest : public CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addKind("K1", "臉部", 1);
        addCourse("A1", "Apple 50%", "K1", 0, "G1");
        addCourse("B1", "O'Neil_x", "K1", 1, "G2");
        addCourse("C0123456789012", "long code", {}, 0, "G3");
        addCourse("P1", "套裝甲", {}, 1, "G4");
        addPackage("B1", 0);
        addPackage("P1", 0);
    }
    // The codes a picker lists from a start key, and what its cancel answers.
    QStringList pickerRows(const char* name, const QString& from, QString* cancelled = nullptr)
    {
        QStringList rows;
        drive = [&](framework::StdForms& w) {
            auto* p = dynamic_cast<framework::PickerForm*>(&w);
            ASSERT_TRUE(p);
            for (int r = 0; r < p->list()->reccount(); ++r)
                rows << p->list()->valueAt(r, 0).toString().trimmed();
            p->showgrid()->cancel();
        };
        const QVariant answer = registry.openModal(*env, QString::fromLatin1(name), {from, 5, 20});
        if (cancelled)
            *cancelled = answer.toString();
        return rows;
    }
};

TEST_P(WindowsTest, PickersListFromTheStartKey)
{
    struct Case { const char* picker; const char* from; QStringList rows; };
    const Case cases[] = {
        {"seekcourse", "", {"A1", "B1", "C0123456789012", "P1"}},
        {"seekcourse", "B", {"B1", "C0123456789012", "P1"}},
        {"seekcourse2", "", {"B1", "P1"}},   // package courses only
        {"seekcobom", "C", {"P1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picker) + " " + c.from);
        QString answer;
        EXPECT_EQ(pickerRows(c.picker, QString::fromLatin1(c.from), &answer), c.rows);
        EXPECT_EQ(answer, "NOSHOW");
    }
    // The package picker names each package by its course.
    drive = [](framework::StdForms& w) {
        auto* p = dynamic_cast<framework::PickerForm*>(&w);
        EXPECT_EQ(p->list()->value("coname").toString(), QString::fromUtf8("套裝甲"));
        p->showgrid()->pick(0);
    };
    EXPECT_EQ(courses::answeredCode(registry.openModal(*env, "seekcobom", {"P", 5, 20})), "P1");
}

TEST_P(WindowsTest, CourseQueryWindowCases)
{
    struct Case {
        const char* code;
        const char* name;
        const char* kind;
        const char* answer;       // what the window answers
        bool listOpens;
        bool listCancelled = false;
    };
    const Case cases[] = {
        {"C0123456789012", "", "", "C0123456789012", false},   // a long code kept whole
        {"", "50%", "", "A1", false},                        // one match: no list
        {"", "'", "", "B1", false},                          // quotes are plain text
        {"", "_", "", "B1", false},
        {"", "zzz", "", "          ", false},                // none: the caller's value
        {"", "", "K1", "B1", true},                          // several: the list
        {"", "", "", "NOSHOW", true, true},                  // the list cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name + "/" + c.kind);
        bool listed = false;
        drive = [&](framework::StdForms& w) {
            auto* q = dynamic_cast<CourseSfmt*>(&w);
            ASSERT_TRUE(q);
            q->code()->text1()->setText(QString::fromLatin1(c.code));
            EXPECT_EQ(q->name()->isEnabled(), QString(c.code).isEmpty());
            q->name()->setText(QString::fromUtf8(c.name));
            q->kind()->setCurrentText(QString::fromLatin1(c.kind));
            drive = [&](framework::StdForms& list) {
                listed = true;
                auto* m = dynamic_cast<framework::MatchList*>(&list);
                ASSERT_TRUE(m);
                if (c.listCancelled)
                    m->grid()->cancel();
                else
                    m->grid()->pick(1);
            };
            EXPECT_TRUE(q->confirm());
        };
        const QVariant answer = registry.openModal(*env, "coursesfmt", {QString(10, u' ')});
        EXPECT_EQ(rightTrimmed(answer), rightTrimmed(c.answer));
        EXPECT_EQ(listed, c.listOpens);
        drive = {};
    }
    // A code not on file keeps the window open.
    drive = [](framework::StdForms& w) {
        auto* q = dynamic_cast<CourseSfmt*>(&w);
        q->code()->text1()->setText("NOPE");
        EXPECT_FALSE(q->confirm());
        q->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "coursesfmt", {QString(10, u' ')}).toString(), QString(10, u' '));
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("此資料不在檔內")) || !messages.shown().isEmpty());
}

TEST_P(WindowsTest, TheCourseMasterTakesTheAnswers)
{
    auto f = std::make_unique<CourseForm>(*env);
    ASSERT_TRUE(f->start({}));
    f->locate("P1");
    // A long code found by the query window.
    drive = [](framework::StdForms& w) {
        auto* q = dynamic_cast<CourseSfmt*>(&w);
        q->code()->text1()->setText("C0123456789012");
        q->confirm();
    };
    f->queryClick();
    EXPECT_EQ(f->course()->value("cono").toString(), "C0123456789012");
    // A cancelled list ("NOSHOW"): the first course.
    drive = [this](framework::StdForms& w) {
        drive = [](framework::StdForms& list) { dynamic_cast<framework::MatchList*>(&list)->grid()->cancel(); };
        dynamic_cast<CourseSfmt*>(&w)->confirm();
    };
    f->queryClick();
    EXPECT_EQ(f->course()->value("cono").toString(), "A1");
    // The browse list sorted by name, quick found, picked.
    f->locate("P1");
    drive = [](framework::StdForms& w) {
        auto* b = dynamic_cast<framework::BrowseList*>(&w);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->windowTitle(), QString::fromUtf8("療程基本資料瀏覽"));
        ASSERT_TRUE(b->setSort(1));
        auto found = b->quickFind("O");
        ASSERT_TRUE(found && *found);
        EXPECT_EQ(b->list()->value("cono").toString(), "B1");
        b->pick();
    };
    f->browseClick();
    EXPECT_EQ(f->course()->value("cono").toString(), "B1");
    // Closed without a choice: the first course.
    drive = [](framework::StdForms& w) { dynamic_cast<framework::BrowseList*>(&w)->cancel(); };
    f->browseClick();
    EXPECT_EQ(f->course()->value("cono").toString(), "A1");
    f->release();
}

TEST_P(WindowsTest, PackageQueryWindowAndTheFormsAnswer)
{
    struct Case { const char* code; const char* name; const char* answer; bool list; };
    const Case cases[] = {
        {"P1", "", "P1", false},
        {"", "套裝", "P1", false},
        {"", "nothing", "                    ", false},
        {"", "", "B1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name);
        bool listed = false;
        drive = [&](framework::StdForms& w) {
            auto* q = dynamic_cast<courses::CobomSfmt*>(&w);
            ASSERT_TRUE(q);
            q->code()->text1()->setText(QString::fromLatin1(c.code));
            q->name()->setText(QString::fromUtf8(c.name));
            drive = [&](framework::StdForms& list) {
                listed = true;
                dynamic_cast<framework::MatchList*>(&list)->grid()->pick(0);
            };
            EXPECT_TRUE(q->confirm());
        };
        EXPECT_EQ(rightTrimmed(registry.openModal(*env, "cobomsfmt")), rightTrimmed(QString::fromUtf8(c.answer)));
        EXPECT_EQ(listed, c.list);
        drive = {};
    }
    // The list's cancel answers ten blanks for a twenty-position code: no package is taken for it.
    auto f = std::make_unique<courses::CobomForm>(*env);
    ASSERT_TRUE(f->start({}));
    f->locate("P1");
    drive = [this](framework::StdForms& w) {
        drive = [](framework::StdForms& list) { dynamic_cast<framework::MatchList*>(&list)->grid()->cancel(); };
        dynamic_cast<courses::CobomSfmt*>(&w)->confirm();
    };
    f->queryClick();
    EXPECT_EQ(f->header()->value("bcono").toString(), "P1");
    f->release();
}

// The package browse list shows each package with the smallest name and
// the smallest unit of its courses, the name cut to 99 characters: in
// every order, and after every quick find, the rows stand as a list that
// looks each value up row by row shows them.
TEST_P(WindowsTest, PackageBrowseListShowsTheRowsOfTheLookedUpValues)
{
    // A package whose name and unit come from two different courses of its
    // code; one without a course; one whose course has no name or unit;
    // two whose names differ only past the 99th character (so they tie,
    // in stored order); two names whose Big5 order is not their code
    // points' order; several of one unit.
    add("oi.course", {{"cono", "D1"}, {"coname", "Zeta"}, {"unit", "A"}});
    add("oi.course", {{"cono", "D1"}, {"coname", "Alpha"}, {"unit", "Z"}});
    add("oi.course", {{"cono", "E1"}, {"coname", ""}, {"unit", ""}});
    add("oi.course", {{"cono", "L1"}, {"coname", QString(QString(99, u'x') + QStringLiteral("b"))}, {"unit", "組"}});
    add("oi.course", {{"cono", "L2"}, {"coname", QString(QString(99, u'x') + QStringLiteral("a"))}, {"unit", "組"}});
    add("oi.course", {{"cono", "U1"}, {"coname", QString::fromUtf8("丈")}, {"unit", "次"}});
    add("oi.course", {{"cono", "U2"}, {"coname", QString::fromUtf8("了")}, {"unit", "次"}});
    for (const char* code : {"U2", "L1", "D1", "N1", "E1", "L2", "U1"})
        addPackage(QString::fromLatin1(code), 0);

    // The list as it looked each value up for every row.
    const QString name = QStringLiteral("coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = cobom.bcono), '')");
    const QString unit = QStringLiteral("coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = cobom.bcono), '')");
    const store::ViewDef lookedUp = store::ViewBuilder(QStringLiteral("oi"), QStringLiteral("cobombrs"), QStringLiteral("oi.cobom"))
                                        .from(QStringLiteral("oi.cobom cobom"))
                                        .field(QStringLiteral("bcono"), "C(20)", QStringLiteral("cobom.bcono"))
                                        .field(QStringLiteral("coname"), "M", QStringLiteral("substr(") + name + QStringLiteral(", 1, 99)"))
                                        .field(QStringLiteral("unit"), "C(4)", unit)
                                        .field(QStringLiteral("rem"), "M", QStringLiteral("substr(cobom.rem, 1, 100)"))
                                        .orderBy(QStringLiteral("bcono"))
                                        .build();
    // Both opened as the package form's browse button opens its list.
    framework::BrowseCall served{framework::BrowseList::sortable(courses::packageBrowseSet(store())), {}};
    framework::BrowseCall called{framework::BrowseList::sortable(lookedUp), {}};
    auto open = [this](framework::BrowseCall& call) {
        const QVariantList args{QVariant::fromValue(&call)};
        std::unique_ptr<framework::StdForms> form = registry.make(*env, QStringLiteral("lookcobombrs"), args);
        EXPECT_TRUE(form && form->start(args));
        form->deleteOnRelease = false;
        return form;
    };
    const auto listForm = open(served);
    const auto referenceForm = open(called);
    auto& list = *qobject_cast<framework::BrowseList*>(listForm.get());
    auto& reference = *qobject_cast<framework::BrowseList*>(referenceForm.get());
    const framework::BrowseListDesign& design = list.design();
    auto rows = [](framework::BrowseList& l) {
        QStringList out;
        store::Cursor* c = l.list();
        for (int r = 1; r <= c->reccount(); ++r) {
            EXPECT_TRUE(c->go(r));
            out << c->value("bcono").toString() + u'|' + c->value("coname").toString() + u'|' + c->value("unit").toString();
        }
        return out;
    };
    const char* finds[] = {"", "A", "Alpha", "x", "丈", "了", "次", "組", "zz", "齊"};
    for (int choice = 0; choice < design.sorts.size(); ++choice) {
        SCOPED_TRACE(design.sorts[choice].label.toStdString());
        ASSERT_TRUE(list.setSort(choice));
        ASSERT_TRUE(reference.setSort(choice));
        const QStringList shown = rows(list);
        EXPECT_EQ(shown, rows(reference));
        EXPECT_EQ(shown.size(), 9);
        for (const char* text : finds) {
            SCOPED_TRACE(text);
            auto found = list.quickFind(QString::fromUtf8(text));
            auto expected = reference.quickFind(QString::fromUtf8(text));
            // A text wider than the unit is refused alike.
            ASSERT_EQ(bool(found), bool(expected)) << found.message().toStdString() << expected.message().toStdString();
            if (!found) {
                // The reference orders by the hidden twin of its looked-up
                // value, which its refusal names; the list names the field.
                EXPECT_EQ(found.message(), QString(expected.message()).replace(QStringLiteral("__k"), QString()));
                continue;
            }
            EXPECT_EQ(*found, *expected);
            EXPECT_EQ(list.currentRow(), reference.currentRow());
            if (*found)
                EXPECT_EQ(list.list()->value("bcono").toString(), reference.list()->value("bcono").toString());
        }
    }
    // The two courses of D1 give its name and its unit; the names cut alike
    // keep the packages' stored order.
    ASSERT_TRUE(list.setSort(1));
    const QStringList byName = rows(list);
    EXPECT_TRUE(byName.contains(QStringLiteral("D1|Alpha|A")));
    EXPECT_LT(byName.indexOf(QStringLiteral("L1|") + QString(99, u'x') + QStringLiteral("|組")),
              byName.indexOf(QStringLiteral("L2|") + QString(99, u'x') + QStringLiteral("|組")));
    list.release();
    reference.release();
}

// The package list's finds by name and by unit, once their order is
// sampled, still place the found row where a plain ordering of the
// packages puts it after another station renames a course, changes a
// unit, adds or deletes a course, stores a code twice, adds, removes or
// recodes a package, recodes a course, or writes another table: packages
// without a course and codes stored twice among them, many names and units
// shared.
TEST_P(WindowsTest, PackageListFindsSeeOtherStationsChangesOnceSampled)
{
    store().ranks().setSampling(8, 40);
    // The server reads a small table as it reads a long one: along the order's index.
    if (engine() == store::Engine::PostgreSQL)
        ASSERT_TRUE(store().run(QStringLiteral("SET enable_seqscan = off")));
    const QStringList units{QStringLiteral("次"), QStringLiteral("組"), QStringLiteral("堂")};
    for (int i = 0; i < 240; ++i) {
        const QString code = QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'));
        addPackage(code, 0);
        if (i % 10 == 0)
            continue;   // a package whose course is missing
        add("oi.course", {{"cono", code}, {"coname", QStringLiteral("名%1").arg((i * 37) % 60, 2, 10, QLatin1Char('0'))}, {"unit", units[i % 3]}});
        if (i % 25 == 1)   // the code stored twice: a smaller name, a larger unit
            add("oi.course", {{"cono", code}, {"coname", QStringLiteral("名00")}, {"unit", QStringLiteral("組")}});
    }
    framework::BrowseCall call{framework::BrowseList::sortable(courses::packageBrowseSet(store())), {}};
    const QVariantList args{QVariant::fromValue(&call)};
    std::unique_ptr<framework::StdForms> form = registry.make(*env, QStringLiteral("lookcobombrs"), args);
    ASSERT_TRUE(form && form->start(args));
    auto* list = qobject_cast<framework::BrowseList*>(form.get());
    ASSERT_TRUE(list);
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());

    // Each package's name and unit looked up row by row, as the list shows them.
    const QString name = QStringLiteral("substr(coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = cobom.bcono), ''), 1, 99)");
    const QString unit = QStringLiteral("coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = cobom.bcono), '')");
    struct Order { const char* label; const char* find; QString key; };
    struct Write { const char* sql; };
    const Write writes[] = {
        {"UPDATE oi.course SET coname = '名31' WHERE cono = 'Q013'"},
        {"UPDATE oi.course SET unit = '次' WHERE cono = 'Q014'"},
        {"INSERT INTO oi.cobom (bcono, rem) VALUES ('X1', '')"},
        {"INSERT INTO oi.course (cono, coname, unit) VALUES ('X2', '名30', '堂')"},
        {"INSERT INTO oi.cobom (bcono, rem) VALUES ('X2', '')"},
        {"INSERT INTO oi.course (cono, coname, unit) VALUES ('Q020', '名29', '組')"},
        {"INSERT INTO ga.acc (accno, accdate) VALUES ('A1', '2025-01-01')"},
        // A course deleted, a code stored a second time with a smaller name and unit.
        {"DELETE FROM oi.course WHERE cono = 'Q015'"},
        {"INSERT INTO oi.course (cono, coname, unit) VALUES ('Q016', '名00', '次')"},
        // A package removed, a package given the code of a course, a course given another code.
        {"DELETE FROM oi.cobom WHERE bcono = 'Q017'"},
        {"UPDATE oi.cobom SET bcono = 'Q019' WHERE bcono = 'Q030'"},
        {"UPDATE oi.course SET cono = 'Q021' WHERE cono = 'Q022'"},
    };
    const int answered = store().ranks().placesFromSamples();
    for (const Order& o : {Order{"套裝名稱", "名3", name}, Order{"單位", "組", unit}}) {
        SCOPED_TRACE(o.label);
        ASSERT_TRUE(list->setSortText(QString::fromUtf8(o.label)));
        const QString plain = QStringLiteral("SELECT cobom.bcono FROM oi.cobom cobom ORDER BY (%1) COLLATE big5, cobom._rid").arg(o.key);
        const QString before = QStringLiteral("SELECT count(*) FROM oi.cobom cobom WHERE (%1) COLLATE big5 < :t").arg(o.key);
        // Counted plainly until the order is known long and the data stood still, then sampled.
        for (int warm = 0; warm < 5; ++warm)
            ASSERT_TRUE(list->quickFind(QString::fromUtf8(o.find)));
        for (const Write& w : writes) {
            SCOPED_TRACE(w.sql);
            ASSERT_TRUE(other->run(QString::fromUtf8(w.sql)));
            auto found = list->quickFind(QString::fromUtf8(o.find));
            ASSERT_TRUE(found) << found.message().toStdString();
            ASSERT_TRUE(*found);
            const QStringList rows = firstColumn(plain);
            auto ahead = store().scalar(before, {{"t", QString::fromUtf8(o.find)}});
            ASSERT_TRUE(ahead);
            ASSERT_LT(ahead->toInt(), rows.size());
            EXPECT_EQ(list->list()->value("bcono").toString(), rows.value(ahead->toInt()));
            EXPECT_EQ(list->list()->recno(), ahead->toInt() + 1);
            EXPECT_EQ(list->list()->reccount(), rows.size());
        }
        // Every write undone, for the next order.
        for (const char* undo : {"UPDATE oi.course SET coname = '名01' WHERE cono = 'Q013'", "UPDATE oi.course SET unit = '堂' WHERE cono = 'Q014'",
                                 "DELETE FROM oi.cobom WHERE bcono IN ('X1', 'X2')", "DELETE FROM oi.course WHERE cono IN ('X2', 'Q020')",
                                 "DELETE FROM ga.acc WHERE accno = 'A1'",
                                 "INSERT INTO oi.course (cono, coname, unit) VALUES ('Q015', '名15', '次')",
                                 "DELETE FROM oi.course WHERE cono = 'Q016' AND coname = '名00'", "INSERT INTO oi.cobom (bcono, rem) VALUES ('Q017', '')",
                                 "UPDATE oi.cobom SET bcono = 'Q030' WHERE _rid = (SELECT max(_rid) FROM oi.cobom WHERE bcono = 'Q019')",
                                 "UPDATE oi.course SET cono = 'Q022' WHERE cono = 'Q021' AND coname = '名34'"})
            ASSERT_TRUE(other->run(QString::fromUtf8(undo)));
    }
    // The places came from the orders' samples, not only from plain counts.
    EXPECT_GT(store().ranks().placesFromSamples(), answered);
    form->release();
}

TEST_P(WindowsTest, PrintWindowsTakeTheirOpenersPrintAndAdjustRights)
{
    // The course function may print but not adjust.
    rights({{1, 1, "1111110111"}, {1, 2, "1111101111"}});
    auto p = registry.make(*env, "pcourse");
    ASSERT_TRUE(p->start({}));
    auto* pc = dynamic_cast<courses::PcourseForm*>(p.get());
    EXPECT_EQ(pc->range->xendno()->text().trimmed(), "P1");
    EXPECT_TRUE(pc->range->xbeginno()->text().trimmed().isEmpty());
    EXPECT_FALSE(pc->prtseter()->prtbtn()->isHidden());
    EXPECT_TRUE(pc->prtseter()->prgsetbtn()->isHidden());
    // A kind with no course in the range: nothing is printed.
    addKind("K9", "none", 2);
    pc->kind->addItem("K9");
    pc->kind->setCurrentText("K9");
    messages.clear();
    pc->prtseter()->prvClick();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W無此資料"));
    EXPECT_TRUE(home.devices->previews.isEmpty());
    pc->kind->setCurrentText("");
    pc->prtseter()->trsClick();
    EXPECT_EQ(home.devices->previews, QStringList{"rpcourse"});
    p->release();
    // The package function may not print: its window's output buttons are hidden; an empty package still prints.
    auto q = registry.make(*env, "pcobom");
    ASSERT_TRUE(q->start({"P1"}));
    auto* pb = dynamic_cast<courses::PcobomForm*>(q.get());
    EXPECT_EQ(pb->code->text(), "P1");
    EXPECT_TRUE(pb->prtseter()->prvbtn()->isHidden());
    EXPECT_FALSE(pb->prtseter()->prgsetbtn()->isHidden());
    q->release();
    rights({{1, 2, "1111111111"}});
    auto r = registry.make(*env, "pcobom");
    ASSERT_TRUE(r->start({"P1"}));
    dynamic_cast<courses::PcobomForm*>(r.get())->prtseter()->trsClick();
    EXPECT_EQ(home.devices->previews.last(), "rpcobom");
    r->release();
}

VN_INSTANTIATE_ENGINES(WindowsTest);

} // namespace
} // namespace vn::test
