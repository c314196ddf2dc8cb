/*
 * Builds four windows out of captions and unbound controls and registers a builder for each under
 * a name. Every builder makes a PlainWindow, fills it with a layout, and hands it over as a
 * unique_ptr; the controls are children of the window and are destroyed with it. The only
 * behaviour is in the closing buttons, which leave an answer in pkeyvalue and then release the
 * window.
 */
#include "clinic/unreferencedforms.h"

#include "framework/registry.h"
#include "framework/stdforms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

// A window of captions and controls bound to nothing; every button but
// the last (its close) does nothing.
class PlainWindow : public framework::StdForms {
public:
    // The answer starts out blank, so it stays blank unless a closing button puts something else
    // there.
    PlainWindow(framework::FormEnv& env, const QString& name, const QString& caption) : StdForms(env, name)
    {
        setWindowTitle(caption);
        pkeyvalue = QString();
    }
    // Makes a button with a name and no connection, so a click has no effect until the caller
    // connects one. The parent owns it.
    QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        return b;
    }
    // Makes a button that ends the window with the given answer. It is always named cmdclose, so a
    // window with two of them has to rename one, as detailEntry() does.
    QPushButton* closer(QWidget* parent, const QString& caption, const QString& answer = {})
    {
        QPushButton* b = button(parent, caption, QStringLiteral("cmdclose"));
        // The answer is captured by value because the click comes long after the builder has
        // returned. It is stored before release(), so that it is in place when the window ends.
        connect(b, &QPushButton::clicked, this, [this, answer] {
            pkeyvalue = answer;
            release();
        });
        return b;
    }

protected:
    void afterStart(const QVariantList&) override { pcondflag = 3; }
};

// Makes a named field that shows text and takes no typing. It is tied to no table field, so it
// stays empty unless code finds it by name and fills it.
QLineEdit* readOnly(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// Lays out the code list from top to bottom: the grid, the sort and search fields, the buttons.
// The grid gets headings but no rows, and neither the sort box nor the search field is connected
// to it.
std::unique_ptr<framework::StdForms> codeList(framework::FormEnv& e)
{
    auto w = std::make_unique<PlainWindow>(e, QStringLiteral("lookicdbrs1"), QStringLiteral("疾病分類資料瀏覽"));
    auto* v = new QVBoxLayout(w.get());
    auto* grid = new QTableWidget(0, 5, w.get());
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalHeaderLabels({QStringLiteral("選取"), QStringLiteral("ICD代號"), QStringLiteral("中文名稱"), QStringLiteral("英文名稱"),
                                     QStringLiteral("疾病描述")});
    v->addWidget(grid, 1);
    // This layout is made without a parent; addLayout() below hands it to the window's layout,
    // which then owns it.
    auto* find = new QFormLayout;
    auto* sort = new QComboBox(w.get());
    sort->setObjectName(QStringLiteral("combo1"));
    sort->addItems({QStringLiteral("傳票編號"), QStringLiteral("傳票日期"), QStringLiteral("登入日期"), QStringLiteral("主要摘要")});
    find->addRow(QStringLiteral("排序欄位"), sort);
    auto* quick = new QLineEdit(w.get());
    quick->setObjectName(QStringLiteral("text1"));
    find->addRow(QStringLiteral("速        查"), quick);
    v->addLayout(find);
    auto* buttons = new QHBoxLayout;
    // The captions are Chinese and must be read as UTF-8, while the object names are plain ASCII
    // and can go through QLatin1String.
    for (auto [caption, name] : {std::pair{"取回", "cmdok"}, std::pair{"清除取回", "cmdclear"}, std::pair{"全選", "cmdall"}, std::pair{"全部取消", "cmdnone"}})
        buttons->addWidget(w->button(w.get(), QString::fromUtf8(caption), QLatin1String(name)));
    buttons->addWidget(w->closer(w.get(), QStringLiteral("取消")));
    v->addLayout(buttons);
    return w;
}

// Lays out three read-only header fields over an empty grid of seven columns. Both buttons close
// the window and differ only in the answer they leave.
std::unique_ptr<framework::StdForms> detailEntry(framework::FormEnv& e)
{
    auto w = std::make_unique<PlainWindow>(e, QStringLiteral("icdi"), QStringLiteral("細項資料建立"));
    auto* v = new QVBoxLayout(w.get());
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("客戶代號"), readOnly(w.get(), QStringLiteral("txtctmno")));
    head->addRow(QStringLiteral("客戶名稱"), readOnly(w.get(), QStringLiteral("txtctmname")));
    head->addRow(QStringLiteral("識別序"), readOnly(w.get(), QStringLiteral("txtpkno")));
    v->addLayout(head);
    auto* grid = new QTableWidget(0, 7, w.get());
    grid->setObjectName(QStringLiteral("xbrowse1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("項次"), QStringLiteral("檢查代號"), QStringLiteral("檢查名稱"), QStringLiteral("數量"),
                                     QStringLiteral("單價"), QStringLiteral("總價"), QStringLiteral("序")});
    v->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    // OK answers blank, quit "NOSHOW": the opener's lcSavemark.
    QPushButton* ok = w->closer(w.get(), QStringLiteral("確定"));
    // Both buttons come from closer() under the name cmdclose; renaming this one lets the two be
    // told apart by name.
    ok->setObjectName(QStringLiteral("cmdok"));
    buttons->addWidget(ok);
    buttons->addWidget(w->closer(w.get(), QStringLiteral("離開"), QStringLiteral("NOSHOW")));
    v->addLayout(buttons);
    return w;
}

// Both the date field and the text box are read-only, so the window shows text but accepts none.
std::unique_ptr<framework::StdForms> detailText(framework::FormEnv& e)
{
    auto w = std::make_unique<PlainWindow>(e, QStringLiteral("accdel"), QStringLiteral("詳細內容輸入視窗"));
    auto* v = new QVBoxLayout(w.get());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("處理日期"), readOnly(w.get(), QStringLiteral("txtdatadate")));
    v->addLayout(form);
    auto* text = new QPlainTextEdit(w.get());
    text->setObjectName(QStringLiteral("edit1"));
    text->setReadOnly(true);
    v->addWidget(text, 1);
    v->addWidget(w->closer(w.get(), QStringLiteral("離開")));
    return w;
}

std::unique_ptr<framework::StdForms> attachments(framework::FormEnv& e)
{
    auto w = std::make_unique<PlainWindow>(e, QStringLiteral("attachment"), QStringLiteral("附件瀏覽視窗"));
    auto* grid = new QGridLayout(w.get());
    grid->addWidget(new QLabel(QStringLiteral("檢查名稱"), w.get()), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("檔案路徑"), w.get()), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("說明欄"), w.get()), 0, 3);
    // Row 0 holds the headings, so the attachment number is also the grid row. The field in row 2
    // with c = 0 is named text2_1 and stands in column 1, beside the number in column 0; the two
    // buttons take columns 4 and 5.
    for (int row = 1; row <= 12; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(row), w.get()), row, 0);
        for (int c = 0; c < 3; ++c)
            grid->addWidget(readOnly(w.get(), QStringLiteral("text%1_%2").arg(row).arg(c + 1)), row, c + 1);
        grid->addWidget(w->button(w.get(), QStringLiteral("選取"), QStringLiteral("choose%1").arg(row)), row, 4);
        grid->addWidget(w->button(w.get(), QStringLiteral("瀏覽"), QStringLiteral("open%1").arg(row)), row, 5);
    }
    // Row 13 is the first one free below the twelve attachment rows.
    grid->addWidget(w->closer(w.get(), QStringLiteral("離開")), 13, 5);
    return w;
}

} // namespace

// Hands over the builder functions themselves; no window is made here. The name given to add() is
// the one to open a window by, and for detailText it differs from the name the window carries.
void registerUnreferencedForms(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("lookicdbrs1"), codeList);
    registry.add(QStringLiteral("icdi"), detailEntry);
    registry.add(QStringLiteral("mdetail"), detailText);
    registry.add(QStringLiteral("attachment"), attachments);
}

} // namespace vn::clinic
