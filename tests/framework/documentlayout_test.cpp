// The document layout's regions: header fields in equal columns with hidden
// ones taking no place, helpers at their natural size wrapping into rows, a
// body that scrolls when the window is smaller than its content, and
// windows that open no larger than the screen.

#include "framework/documentlayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::framework {
namespace {

TEST(DocumentLayout, HeaderFieldsStandInColumnsAndHiddenOnesLeaveNoGap)
{
    QWidget form;
    auto* regions = new DocumentLayout(form, 3);
    QList<QLabel*> fields;
    for (int i = 0; i < 7; ++i) {
        fields << new QLabel(QStringLiteral("欄位%1").arg(i), &form);
        regions->addField(fields.back());
    }
    auto* wide = new QLabel(QStringLiteral("整列"), &form);
    regions->addFieldRow(wide);
    auto* grid = new QTableView(&form);
    regions->setLines(grid);
    fields[1]->hide();
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    // Fields 0, 2, 3 in the first row; 4, 5, 6 in the second; the row across under them.
    EXPECT_EQ(fields[0]->y(), fields[2]->y());
    EXPECT_EQ(fields[0]->y(), fields[3]->y());
    EXPECT_GT(fields[4]->y(), fields[0]->y());
    EXPECT_EQ(fields[4]->x(), fields[0]->x());
    EXPECT_EQ(fields[5]->x(), fields[2]->x());
    EXPECT_GT(wide->y(), fields[6]->y());
    EXPECT_GE(wide->width(), 3 * fields[0]->width());
    // The lines take the room that is left.
    EXPECT_GT(grid->height(), 300);
    EXPECT_EQ(DocumentLayout::of(form), regions);
}

TEST(DocumentLayout, HelpersKeepTheirNaturalSizeAndWrap)
{
    QWidget form;
    auto* regions = new DocumentLayout(form, 3);
    regions->setLines(new QTableView(&form));
    QList<QPushButton*> helpers;
    for (const char* caption : {"整批代入", "%", "印條碼", "代報價", "T", "V"}) {
        helpers << new QPushButton(QString::fromUtf8(caption), &form);
        regions->addHelper(helpers.back());
    }
    for (int width : {780, 250}) {
        SCOPED_TRACE(width);
        form.resize(width, 600);
        form.show();
        QCoreApplication::processEvents();
        for (QPushButton* b : helpers) {
            EXPECT_EQ(b->size(), b->sizeHint()) << b->text().toStdString();
            EXPECT_LE(b->geometry().right(), form.width());
        }
        // Wide: one row; narrow: wrapped into several.
        const bool oneRow = std::all_of(helpers.begin(), helpers.end(), [&](QPushButton* b) { return b->y() == helpers[0]->y(); });
        EXPECT_EQ(oneRow, width == 780) << helpers.back()->x() << "," << helpers.back()->y() << " " << helpers[0]->y() << " body " << regions->body()->width();
    }
}

TEST(DocumentLayout, ABodyTallerThanTheWindowScrolls)
{
    QWidget form;
    auto* regions = new DocumentLayout(form, 1);
    auto* tall = new QWidget(&form);
    tall->setMinimumHeight(1700);
    regions->setLines(tall);
    EXPECT_LE(form.minimumSizeHint().height(), 768);
    form.resize(1366, 768);
    form.show();
    QCoreApplication::processEvents();
    QScrollArea* scroll = regions->scrollArea();
    EXPECT_TRUE(scroll->isAncestorOf(tall));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(tall->height(), 1700);
}

TEST(DocumentLayout, WindowsOpenNoLargerThanTheScreen)
{
    struct Case {
        QSize hint, screen, fitted;
    };
    for (const Case& c : {Case{{1402, 2014}, {1366, 768}, {1366, 768}}, {{794, 600}, {1366, 768}, {794, 600}},
                          {{1478, 308}, {1366, 768}, {1366, 308}}, {{100, 50}, {1366, 768}, {320, 200}}}) {
        EXPECT_EQ(fittedSize(c.hint, c.screen), c.fitted) << c.hint.width() << "x" << c.hint.height();
    }
}

TEST(DocumentLayout, AWindowOpensAsHighAsItsContentAndItsLinesTakeTheRest)
{
    // Content of 450 px opens whole (a plain scroll area would ask for 24
    // lines of text, some 340 px, and scroll the rest); the lines take what
    // is left.
    QWidget form;
    auto* regions = new DocumentLayout(form, 1);
    auto* header = new QWidget(&form);
    header->setMinimumHeight(250);
    regions->addFieldRow(header);
    auto* grid = new QTableView(&form);
    regions->setLines(grid);
    const QSize hint = form.sizeHint();
    EXPECT_GE(hint.height(), 250 + 180);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(regions->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(grid->height(), 180);
    // Hidden content is measured as it now stands.
    header->hide();
    QCoreApplication::processEvents();
    EXPECT_LT(form.sizeHint().height(), hint.height() - 200);
}

TEST(DocumentLayout, WindowsOpenInsideTheirRoom)
{
    // A window in the MDI area: placed past the area's edge, or larger than
    // the area, it is moved and bounded inside; one that fits keeps its place.
    struct Case {
        QPoint at;
        QSize size;
    };
    QMdiArea area;
    area.resize(1000, 600);
    area.show();
    for (const Case& c : {Case{{315, 52}, {900, 400}}, {{-20, 500}, {300, 300}}, {{0, 0}, {1400, 900}}, {{100, 100}, {300, 200}}}) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " " << c.size.width() << "x" << c.size.height());
        auto* form = new QWidget;
        form->resize(c.size);
        QMdiSubWindow* sub = area.addSubWindow(form);
        sub->move(c.at);
        fitIntoRoom(*form);
        const QRect room = area.viewport()->rect();
        EXPECT_TRUE(room.contains(sub->geometry())) << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height();
        if (room.contains(QRect(c.at, sub->size())))
            EXPECT_EQ(sub->pos(), c.at);
        delete sub;
    }
    // A list whose columns are wider than its window widens the window
    // (within the room) rather than scroll sideways.
    {
        auto* form = new QWidget;
        auto* list = new QTableView(form);
        auto* model = new QStandardItemModel(3, 6, list);
        list->setModel(model);
        for (int c = 0; c < 6; ++c)
            list->setColumnWidth(c, 120);
        (new QVBoxLayout(form))->addWidget(list);
        form->resize(400, 300);
        fitOnFirstShow(*form);
        QMdiSubWindow* sub = area.addSubWindow(form);
        sub->show();
        QCoreApplication::processEvents();
        EXPECT_GE(list->viewport()->width(), list->horizontalHeader()->length());
        EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry()));
        delete sub;
    }
    // A window of its own, larger than the screen and partly off it.
    QWidget window;
    window.resize(4000, 3000);
    window.move(200, 300);
    window.show();
    fitIntoRoom(window);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}

} // namespace
} // namespace vn::framework
