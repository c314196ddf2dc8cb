/*
 * Checks how the first letter of a message decides its title, icon, buttons and default, and which
 * code msgbox hands back. describeMessage is tested as plain data, while calls to msgbox run with
 * a MessageScript alive that supplies the answer and records what was shown. The form of msgbox
 * that takes Globals also stores the code in nchoice, so tests preset that field to see it change.
 */
#include "core/globals.h"
#include "core/messages.h"
#include "store/texts.h"
#include "support/messages.h"

#include <gtest/gtest.h>

using namespace vn::core;

TEST(Msgbox, KindsTitlesButtonsAndCodes)
{
    // A defaultCode of 0 means that the first button is the default. The codes are listed in
    // button order, which matters because the first one serves as that default.
    struct Case { const char* text; const char* title; std::vector<int> codes; MessageIcon icon; int defaultCode = 0; };
    for (const auto& c : std::vector<Case>{
             {"S查無資料", "訊息視窗", {1}, MessageIcon::Information},
             {"W停用", "警示視窗", {1}, MessageIcon::Stop},
             {"X進貨日期未輸入", "警示視窗", {1, 2}, MessageIcon::Stop},
             {"Y確定刪除本筆資料", "選擇視窗", {6, 7}, MessageIcon::Question},
             {"Z存檔?", "選擇視窗", {6, 7, 2}, MessageIcon::Question},
             {"R重試?", "訊息視窗", {4, 2}, MessageIcon::Question},
             {"I中止?", "訊息視窗", {3, 4, 5}, MessageIcon::Question},
             {"N是否確定刪除?", "訊息視窗", {6, 7}, MessageIcon::Question, 7},
         }) {
        const MessageSpec box = describeMessage(QString::fromUtf8(c.text), false);
        EXPECT_TRUE(box.isBox) << c.text;
        EXPECT_EQ(box.title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(box.icon, c.icon) << c.text;
        std::vector<int> codes;
        for (const auto& b : box.buttons)
            codes.push_back(b.code);
        EXPECT_EQ(codes, c.codes) << c.text;

        // Each offered button's code comes back, and lands in nchoice.
        for (int code : c.codes) {
            // Each code gets a fresh script, so no answer or record carries over from the one
            // before.
            vn::test::MessageScript script;
            script.answer(code);
            Globals g;
            // No button has the code -1, so a msgbox that forgot to store its answer would be
            // noticed.
            g.nchoice = -1;
            EXPECT_EQ(msgbox(g, QString::fromUtf8(c.text)), code);
            EXPECT_EQ(g.nchoice, code);
        }
        // Unanswered, the first button is the default (No for a careful question).
        EXPECT_EQ(defaultAnswer(QString::fromUtf8(c.text)), c.defaultCode ? c.defaultCode : c.codes.front());
    }
}

TEST(Msgbox, TextParsingAndOddKinds)
{
    vn::test::MessageScript script;
    // No answer was scripted, so the default button's code comes back. A letter with no text after
    // it is still a box with an empty message.
    EXPECT_EQ(msgbox(QStringLiteral("S")), 1);
    EXPECT_EQ(describeMessage(QStringLiteral("S"), false).message, "");
    // The kind letter may be lower case, and the blank after it is not part of the message.
    EXPECT_EQ(describeMessage(QStringLiteral("s 查無資料"), false).message, QStringLiteral("查無資料"));
    EXPECT_TRUE(describeMessage(QStringLiteral("s 查無資料"), false).isBox);
    EXPECT_EQ(describeMessage(QStringLiteral("Y 目前進貨明細中有資料,是否刪除"), false).message,
              QStringLiteral("目前進貨明細中有資料,是否刪除"));

    // Unknown kinds and the empty text show nothing and answer 0.
    script.clear();
    Globals g;
    // 6 is the code of Yes. An unknown kind has to reset it, or a caller reading nchoice would act
    // on an earlier consent.
    g.nchoice = 6;
    EXPECT_EQ(msgbox(g, QStringLiteral("查無資料")), 0);
    EXPECT_EQ(g.nchoice, 0);
    EXPECT_EQ(msgbox(QString()), 0);
    EXPECT_TRUE(script.shown().isEmpty());

    // Wait windows are shown and always answer 0.
    script.answer(1);
    // The scripted 1 is ignored: a wait window offers no choice, so the result stays 0.
    EXPECT_EQ(msgbox(QStringLiteral("C報表資料整理中,請稍後!....")), 0);
    EXPECT_EQ(msgbox(QStringLiteral("D步驟一")), 0);
    EXPECT_EQ(script.shown().size(), 2);
    // D and C differ in that D waits for a key.
    EXPECT_TRUE(describeMessage(QStringLiteral("D步驟一"), false).waitsForKey);
    EXPECT_FALSE(describeMessage(QStringLiteral("C步驟一"), false).waitsForKey);
    EXPECT_TRUE(describeMessage(QStringLiteral("C步驟一"), false).title.isEmpty());

    // A closed window: a question answers its last choice, a notice OK.
    script.answer(0);
    // The last choice of Y is No, code 7, so closing the window never confirms a deletion.
    EXPECT_EQ(msgbox(QStringLiteral("Y是否繼續")), 7);
    // 99 is not a code that X offers, and is treated like a closed window: the last button, 2.
    script.answer(99);
    EXPECT_EQ(msgbox(QStringLiteral("X日期未輸入")), 2);
    script.answer(0);
    EXPECT_EQ(msgbox(QStringLiteral("W停用")), 1);
}

TEST(Msgbox, ATextCarriesItsKindLetterOrBeginsWithAWord)
{
    struct Case { const char* text; bool kind; };
    // A letter counts as a kind only when it does not belong to a word: "SThe" is S before a
    // capitalised word, but "Save" and "SQLite" are words themselves. C gives false here, although
    // describeMessage knows it as a wait window.
    for (const Case& c : std::initializer_list<Case>{
             {"W編號已用完,無法產生新編號", true}, {"X 無此療程: C9", true}, {"SThe numbers are used up", true}, {"W", true},
             {"Save failed", false}, {"SQLite: disk full", false}, {"編號已用完", false}, {"No such course", false},
             {"C報表資料整理中", false}, {"", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hasKindLetter(QString::fromUtf8(c.text)), c.kind);
    }
}

TEST(Msgbox, EnglishTitles)
{
    // In English the W box bears the general title, where Chinese has one for warnings, so the
    // Stop icon alone marks it as serious.
    EXPECT_EQ(describeMessage(QStringLiteral("WStop"), true).title, "Message window");
    EXPECT_EQ(describeMessage(QStringLiteral("WStop"), true).icon, MessageIcon::Stop);
    EXPECT_EQ(describeMessage(QStringLiteral("YOk?"), true).buttons.first().caption, "Yes");
    EXPECT_EQ(describeMessage(QStringLiteral("WStop"), false).title, QStringLiteral("警示視窗"));
    EXPECT_EQ(describeMessage(QStringLiteral("YOk?"), false).buttons.first().caption, QStringLiteral("是"));
}
