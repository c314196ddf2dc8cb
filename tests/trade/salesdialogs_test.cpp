// The line dialogs and pickers of the sales forms: the goods query and its
// list (criteria by precedence, whole-field and literal matches, one or no
// match without a list, cancel), and the forms opening them from a cell.

#include "trade/goodspick.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

class SalesDialogs : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        g._xtoday = QDate(2026, 12, 1);
        g.setmark("", core::m241_outpmode, "1");
        g.setmark("", core::m247_quotmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        g.setmark("", m271_saleprice, "0");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
        registerScreens(registry);
    }
    void goods()
    {
        struct G {
            const char* code;
            const char* name;
            const char* maker;
            const char* barcode;
            const char* kind;
        };
        // Stored order differs from code order on purpose.
        for (const G& x : {G{"G3", "Zebra螺絲", "MK-1", "4711", "K1"}, G{"G1", "A%螺帽", "MK-2", "4711", "K1"}, G{"G2", "螺絲起子", "MK-10", "4712", "K2"},
                           G{"G4", "ab 墊片", "", "", "K1"}})
            add("st.goods", {{"goodno", x.code}, {"goodname", x.name}, {"sgoodno", x.maker}, {"gbarcode", x.barcode}, {"kindno", x.kind},
                             {"listprice", 100}, {"quantity", 4}, {"unit", "PCS"}});
        add("st.gkind", {{"line_no", 1}, {"kindno", "K2"}});
        add("st.gkind", {{"line_no", 2}, {"kindno", "K1"}});
    }

    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    std::function<void(framework::StdForms&)> drive;
};

QStringList codesOf(const QList<GoodsPickRow>& rows)
{
    QStringList out;
    for (const GoodsPickRow& r : rows)
        out << r.goodno;
    return out;
}

TEST_P(SalesDialogs, GoodsQueryByTheFirstCriterionGiven)
{
    goods();
    struct Case {
        GoodsPickQuery query;
        const char* code;       // answered without a list
        QStringList listed;     // several matches, in their order
    };
    const Case cases[] = {
        {{"MK-1", "4712", "K2", "螺"}, "G3", {}},            // the maker's code comes first, whole
        {{"MK", "", "", ""}, "", {}},                        // a part of the maker's code finds nothing
        {{"", "4711", "", ""}, "G3", {}},                    // a shared barcode: the first stored, no list
        {{"", "471", "", ""}, "", {}},                       // a part of the barcode finds nothing
        {{"", "", "K1", ""}, "", {"G1", "G3", "G4"}},        // a kind lists by code
        {{"", "", "K2", ""}, "G2", {}},                      // one match answers at once
        {{"", "", "", "螺"}, "", {"G1", "G3", "G2"}},        // a name lists by name
        {{"", "", "", "  螺絲 "}, "", {"G3", "G2"}},         // without its outer blanks
        {{"", "", "", "A%"}, "G1", {}},                      // "%" as it stands
        {{"", "", "", "%"}, "G1", {}},
        {{"", "", "", "_"}, "", {}},
        {{"", "", "", "AB"}, "", {}},                        // case-sensitive
        {{"", "", "", "無此"}, "", {}},
        {{"", "", "", ""}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.query.makerCode + "|" + c.query.barcode + "|" + c.query.kind + "|" + c.query.name).toStdString());
        auto a = findGoodsToPick(store(), c.query);
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(a->code, QString::fromUtf8(c.code));
        EXPECT_EQ(codesOf(a->rows), c.listed);
    }
    auto kinds = goodsKinds(store());
    ASSERT_TRUE(kinds);
    EXPECT_EQ(*kinds, (QStringList{"K2", "K1"}));
}

TEST_P(SalesDialogs, GoodsQueryWindowAndListAnswer)
{
    goods();
    // One criterion at a time.
    {
        GetGoodsForm w(*env);
        ASSERT_TRUE(w.start({}));
        EXPECT_EQ(w.kindBox()->count(), 3);
        w.barcodeEdit()->setText("4");
        EXPECT_FALSE(w.makerEdit()->isEnabled());
        EXPECT_FALSE(w.kindBox()->isEnabled());
        EXPECT_FALSE(w.nameEdit()->isEnabled());
        EXPECT_TRUE(w.barcodeEdit()->isEnabled());
        w.barcodeEdit()->clear();
        EXPECT_TRUE(w.makerEdit()->isEnabled() && w.kindBox()->isEnabled() && w.nameEdit()->isEnabled());
        w.kindBox()->setCurrentText("K1");
        EXPECT_FALSE(w.nameEdit()->isEnabled());
        w.release();
    }
    struct Case {
        const char* name;
        int pickRow;        // -1: the list is cancelled
        const char* answer;
        int listRows;       // -1: no list opens
    };
    const Case cases[] = {
        {"螺", 1, "G3", 3},       // picked from the list in name order
        {"螺", -1, "", 3},        // cancelled in the list
        {"墊片", 0, "G4", -1},    // one match, no list
        {"無此", 0, "", -1},      // none, no list, no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int listed = -1;
        drive = [&](framework::StdForms& f) {
            if (auto* q = dynamic_cast<GetGoodsForm*>(&f)) {
                q->nameEdit()->setText(QString::fromUtf8(c.name));
                q->ok();
            } else if (auto* l = dynamic_cast<GoodsPickList*>(&f)) {
                listed = l->list()->rowCount();
                EXPECT_EQ(l->list()->columnCount(), 7);
                if (c.pickRow < 0)
                    l->cancel();
                else
                    l->pick(c.pickRow);
            }
        };
        const QVariant answer = registry.openModal(*env, "getgoods");
        EXPECT_EQ(answer.toString(), QString::fromUtf8(c.answer).leftJustified(20, u' '));
        EXPECT_EQ(listed, c.listRows);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    drive = [](framework::StdForms& f) {
        if (auto* q = dynamic_cast<GetGoodsForm*>(&f))
            q->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "getgoods").toString(), QString(20, u' '));
}

TEST_P(SalesDialogs, FormsTakeThePickedGoodsIntoTheCell)
{
    goods();
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
    for (const char* form : {"output", "output1", "quot"}) {
        SCOPED_TRACE(form);
        auto made = registry.make(*env, QString::fromLatin1(form));
        auto* f = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->start({3, 2}));
        QString answer = "G2";
        drive = [&](framework::StdForms& w) {
            if (auto* q = dynamic_cast<GetGoodsForm*>(&w)) {
                q->makerEdit()->setText(answer == "G2" ? "MK-10" : "nothing");
                q->ok();
            }
        };
        // Browsing: nothing opens.
        f->pickGoods();
        EXPECT_TRUE(f->cSelgoodno.isEmpty());
        ASSERT_TRUE(f->cmdmenu()->newClick());
        ASSERT_TRUE(f->document().header().setValue("ctmno", "C1"));
        if (f->document().lines().reccount() == 0)
            ASSERT_TRUE(f->document().lines().appendBlank());
        f->pickGoods();
        EXPECT_EQ(f->cSelctmno, "C1        ");
        EXPECT_EQ(f->document().lines().value("goodno").toString().trimmed(), "G2");
        // The cell's leave rule filled the line from the goods.
        EXPECT_EQ(f->document().lines().value("unit").toString().trimmed(), "PCS");
        // Nothing found: the cell keeps its value.
        answer = "none";
        f->pickGoods();
        EXPECT_EQ(f->cSelgoodno, QString(20, u' '));
        EXPECT_EQ(f->document().lines().value("goodno").toString().trimmed(), "G2");
        f->cmdmenu()->abortClick();
        f->release();
        made.reset();
    }
}

VN_INSTANTIATE_ENGINES(SalesDialogs);

} // namespace
} // namespace vn::trade
