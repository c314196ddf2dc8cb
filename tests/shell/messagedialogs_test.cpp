// The message dialogs answer with the code of the button pressed.
#include "shell/messagedialogs.h"

#include "core/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace vn;

namespace {

// Presses the button with this caption on the next modal box.
void pressSoon(const QString& caption)
{
    QTimer::singleShot(50, [caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption)
                b->click();
    });
}

} // namespace

TEST(MessageDialogs, AnswerWithTheButtonPressed)
{
    shell::installMessageDialogs(nullptr, false);
    struct Case { const char* text; const char* press; int code; };
    for (auto c : std::initializer_list<Case>{{"Y是否繼續", "否", 7}, {"Y是否繼續", "是", 6}, {"S存檔完成", "確定", 1},
                                              {"Z要存檔嗎", "取消", 2}, {"R重試嗎", "重試", 4}}) {
        pressSoon(QString::fromUtf8(c.press));
        EXPECT_EQ(core::msgbox(QString::fromUtf8(c.text)), c.code) << c.text;
    }
    // A careful question's default button is No: Enter declines.
    QTimer::singleShot(50, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("否"));
        box->defaultButton()->click();
    });
    EXPECT_EQ(core::msgbox(QString::fromUtf8("N是否確定刪除?")), 7);
    // A passing window does not wait.
    EXPECT_EQ(core::msgbox(QStringLiteral("C處理中")), 0);
    core::setMessageHandler({});
}
