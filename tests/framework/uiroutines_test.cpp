// appendkey and restartPicker.
#include "framework/formenv.h"
#include "framework/stdforms.h"
#include "support/recordingdesktop.h"
#include "framework/uiroutines.h"

#include "support/storefixture.h"

#include "store/buildprogram.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

using namespace vn;

namespace {

// Counts the Down-arrow presses a widget receives.
class KeyCounter : public QWidget {
public:
    int downs = 0;
protected:
    // Keys end here without reaching the base class; any key other than Down is dropped uncounted.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Down)
            ++downs;
    }
};

} // namespace

TEST(UiRoutines, AppendkeyMovesDownOnlyForEnterWhileAddingOrEditing)
{
    struct Case { int key; int mode; bool moves; };
    // Key 13 moves in modes 1 and 3 but not in 2 and 4; key 9 fails even in mode 1.
    for (auto c : {Case{13, 1, true}, Case{13, 3, true}, Case{13, 2, false}, Case{9, 1, false}, Case{13, 4, false}}) {
        KeyCounter grid;
        EXPECT_EQ(framework::appendkey(&grid, c.key, c.mode), c.moves);
        // Delivers a key press still waiting in the event queue, so the count below is final.
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.downs, c.moves ? 1 : 0) << c.key << " " << c.mode;
    }
    // With no widget the answer is false, even for a key and mode that would move.
    EXPECT_FALSE(framework::appendkey(nullptr, 13, 1));
}

class RestartPickerTest : public test::StoreTest {};

TEST_P(RestartPickerTest, ThePickerListsCustomersFromTheKey)
{
    const store::TableDef ctm = store::TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40).tag("ctmn", {"ctmno"});
    // Both makers capture ctm by value, so they don't depend on the local variable when they are
    // called.
    store::DatabaseDef def{QStringLiteral("st"), {[ctm] { return ctm; }},
                           {[ctm] { return store::ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(ctm).where("ctmno >= :pkeyvalue").orderBy("ctmno").build(); }}};
    ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
    for (const char* no : {"A1", "B1", "B2", "C1"})
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES (:n)", {{"n", QString::fromLatin1(no)}}));
    core::Globals g;
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, store(), desktop);
    framework::StdForms picker(env, QStringLiteral("seekctm"));
    // Without an open ctm_sv cursor there is nothing to restart, and the call reports false.
    EXPECT_FALSE(framework::restartPicker(picker, "ctm_sv", "B", 10, 20));   // no list open yet
    ASSERT_TRUE(picker.session().openView("ctm_sv", store::Buffering::None, true));
    ASSERT_TRUE(framework::restartPicker(picker, "ctm_sv", "B", 10, 20));
    store::Cursor* list = picker.session().cursor("ctm_sv");
    // The key is a starting point and not a prefix: "B" leaves out A1 but lists C1 after B1 and
    // B2.
    ASSERT_EQ(list->reccount(), 3);
    EXPECT_EQ(list->value("ctmno").toString(), QStringLiteral("B1"));
    EXPECT_EQ(picker.pkeyvalue.toString(), QStringLiteral("B"));
    // The arguments 10, 20 are top then left, the reverse of QPoint's x, y.
    EXPECT_EQ(picker.pos(), QPoint(20, 10));
}

VN_INSTANTIATE_ENGINES(RestartPickerTest);
