// The document layout's regions: header fields in equal columns with hidden
// ones taking no place, helpers at their natural size wrapping into rows, a
// body that scrolls when the window is smaller than its content, and
// windows that open no larger than the screen; a field table placed and
// turned into grid columns.

#include "framework/documentlayout.h"

#include "core/numberpictures.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"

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

TEST(DocumentLayout, AFieldTableIsPlacedInItsOrderWithWhatStandsBesideIt)
{
    using enum FieldEntry;
    const HeaderField fields[] = {
        {"tradeno", "服務單號", Lookup, "seekcooutp", "cooutp", "tradeno"},
        {.field = "ctmno", .caption = "客戶代號", .entry = Lookup, .picker = "seekctm", .table = "ctm", .key = "ctmno", .order = "ctmname"},
        {"dsalesno", "醫生代號", Shown},
        {"curtype", "幣　　別", Text, nullptr, nullptr, nullptr, "currency"},
        {"stno", "庫別代號", Text, nullptr, nullptr, nullptr, "warehouse"},
        {.field = "remark", .caption = "備　　註", .entry = Memo, .span = 2},
    };
    QWidget form;
    auto* regions = new DocumentLayout(form, 3);
    QStringList built;
    regions->addFields(
        fields,
        [&](const HeaderField& f) -> QWidget* {
            if (f.entry == Shown)
                return nullptr;   // left out
            built << f.fieldName();
            return f.entry == Lookup ? static_cast<QWidget*>(lookupField(&form, {}, f, f.captionText(), f.fieldName() == u"tradeno"))
                                     : entryField(&form, {}, f, f.captionText());
        },
        [](const QString& when) { return when == u"warehouse"; },
        [&](const HeaderField& f, QWidget*) {
            if (f.fieldName() == u"ctmno") {
                auto* name = new QLabel(QStringLiteral("客戶名稱"), &form);
                name->setObjectName(QStringLiteral("ctmname"));
                regions->addField(name);
            }
        });
    EXPECT_EQ(built, (QStringList{"tradeno", "ctmno", "curtype", "stno", "remark"}));
    form.resize(900, 400);
    form.show();
    QCoreApplication::processEvents();
    auto* number = form.findChild<FGetKey*>(QStringLiteral("tradeno"));
    auto* customer = form.findChild<FGetKey*>(QStringLiteral("ctmno"));
    ASSERT_TRUE(number && customer);
    EXPECT_TRUE(number->rule().pmainkey);
    EXPECT_FALSE(customer->rule().pmainkey);
    EXPECT_EQ(customer->rule().pshowform, u"seekctm");
    EXPECT_EQ(customer->rule().pshowselect, u"ctm");
    // A field's own order; without one the picker keeps its own.
    EXPECT_EQ(customer->rule().pshoworder, u"ctmname");
    EXPECT_EQ(number->rule().pshoworder, LookupSpec().pshoworder);
    const LookupSpec rule = lookupRule(fields[1]);
    EXPECT_EQ(rule.pshowform, u"seekctm");
    EXPECT_EQ(rule.pshowkey, u"ctmno");
    EXPECT_EQ(rule.pshoworder, u"ctmname");
    EXPECT_EQ(lookupRule(fields[0]).pshoworder, LookupSpec().pshoworder);
    EXPECT_EQ(customer->label1()->text(), u"客戶代號");
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("dsalesno")));
    // The name beside the customer fills the third column; the hidden
    // currency takes no place, so the warehouse starts the next row and the
    // two-column memo follows it.
    auto* beside = form.findChild<QLabel*>(QStringLiteral("ctmname"));
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->y(), number->y());
    EXPECT_GT(beside->x(), customer->x());
    auto* currency = form.findChild<GetKey*>(QStringLiteral("curtype"));
    auto* stock = form.findChild<GetKey*>(QStringLiteral("stno"));
    auto* memo = form.findChild<GetKey*>(QStringLiteral("remark"));
    EXPECT_TRUE(currency->isHidden());
    EXPECT_FALSE(stock->isHidden());
    EXPECT_EQ(stock->x(), number->x());
    EXPECT_GT(stock->y(), number->y());
    EXPECT_EQ(memo->y(), stock->y());
    EXPECT_GE(memo->width(), 2 * stock->width());
}

TEST(DocumentLayout, ALineTableGivesTheGridItsColumnsAndItsEditMask)
{
    using enum ColumnPicture;
    const LineColumn columns[] = {
        {"line_no", "項次", Number, false, true},
        {.field = "cono", .caption = "療程代號", .editable = true, .picker = "seekcourse", .table = "course", .order = "coursen"},
        {"coname", "療程名稱", Text, true, false, 12},
        {"tradeqty", "數量", Quantity, false, true},
        {"saleprice", "單價", Price, false, true},
        {"lineamount", "總價", Amount, true},
        {"pkno", "分期序", Number, false, false, 0, "999"},
    };
    EXPECT_EQ(editMask(columns), u"1101100");
    core::NumberPictures pictures;
    pictures.cQtypic = QStringLiteral("Q");
    pictures.cPripic = QStringLiteral("P");
    pictures.cAmopic = QStringLiteral("A");
    const QList<GridColumn> grid = gridColumns(
        columns, pictures, [](int row, const QString& column) { return QVariant(column + QString::number(row)); },
        [](const QString& caption) { return QString(caption).replace(QStringLiteral("療程"), QStringLiteral("課程")); });
    ASSERT_EQ(grid.size(), 7);
    struct Case {
        int column;
        const char* field;
        const char* caption;
        const char* picture;
        int chars;
        bool shows;
    };
    for (const Case& c : {Case{0, "line_no", "項次", "99999", 0, false}, {1, "cono", "課程代號", "", 0, false},
                          {2, "coname", "課程名稱", "", 12, true}, {3, "tradeqty", "數量", "Q", 0, false},
                          {4, "saleprice", "單價", "P", 0, false}, {5, "lineamount", "總價", "A", 0, true},
                          {6, "pkno", "分期序", "999", 0, false}}) {
        SCOPED_TRACE(c.field);
        const GridColumn& g = grid[c.column];
        EXPECT_EQ(g.field, QLatin1String(c.field));
        EXPECT_EQ(g.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(g.picture, QLatin1String(c.picture));
        EXPECT_EQ(g.chars, c.chars);
        EXPECT_EQ(bool(g.shows), c.shows);
    }
    EXPECT_EQ(grid[5].shows(3).toString(), QStringLiteral("lineamount3"));
    // The code column looks itself up: its key is its own field.
    ASSERT_TRUE(grid[1].lookup);
    EXPECT_EQ(grid[1].lookup->pshowform, u"seekcourse");
    EXPECT_EQ(grid[1].lookup->pshowselect, u"course");
    EXPECT_EQ(grid[1].lookup->pshowkey, u"cono");
    EXPECT_EQ(grid[1].lookup->pshoworder, u"coursen");
    for (int plain : {0, 2, 3, 4, 5, 6})
        EXPECT_FALSE(grid[plain].lookup) << plain;
}

} // namespace
} // namespace vn::framework
