/*
 * Puts the service desk's windows into a screen registry under fixed names, each with a factory
 * that builds the window when it is asked for. The helpers ahead of the registration describe the
 * number pickers, browse lists and match lists as data: a view definition, column lists and sort
 * orders. DeskSeries picks the message or the to-do variant, so the two tables share one picker
 * class and one design function. Registration opens no picker data; a picker's view is opened
 * later, through openData.
 */
#include "addons/servicedesk/servicedeskscreens.h"

#include "addons/servicedesk/deskboard.h"
#include "addons/servicedesk/deskcallwindows.h"
#include "addons/servicedesk/deskprintforms.h"
#include "addons/servicedesk/deskrecordform.h"
#include "addons/servicedesk/deskwindows.h"
#include "framework/browselist.h"
#include "framework/matchlist.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "schema/cr.h"
#include "store/datasession.h"
#include "store/viewdef.h"

namespace vn::addons {

namespace {

using framework::PickerColumn;

// A number picker's list: the records from the start value on, by number,
// with the handler's name.
store::ViewDef pickerSet(DeskSeries series)
{
    const bool messages = series == DeskSeries::Message;
    // The bare table name also qualifies the fields in the join, the filter and the order, so for
    // messages the filter reads svevent.tradeno >= :pkeyvalue.
    const QString t = messages ? QStringLiteral("svevent") : QStringLiteral("wkmsg");
    // The names svevent_pick and wkmsg_pick are repeated in NumberPicker's constructor and have to
    // stay equal there. The bound is inclusive: with records 0004, 0005 and 0007 and a start value
    // of 0005, the list holds 0005 and 0007. COALESCE gives a blank where the join yields no name.
    return store::ViewBuilder("cr", messages ? "svevent_pick" : "wkmsg_pick", QStringLiteral("cr.") + t)
        .from(QStringLiteral("cr.") + t
              + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"), t + QStringLiteral(".salesno")))
        .allFieldsOf(messages ? schema::MakeTable_SVEVENT() : schema::MakeTable_WKMSG())
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .where(t + QStringLiteral(".tradeno >= :pkeyvalue"))
        .orderBy(t + QStringLiteral(".tradeno"))
        .build();
}

// salesname comes from pickerSet's join; without that field there this column would have no
// source.
const QList<PickerColumn> kMessagePicks{{"tradeno", "留言單號"}, {"ctmname", "留言名稱"}, {"tel", "電話"},          {"salesno", "轉交人員"},
                                        {"salesname", "人員名稱"}, {"tradedate", "留言日期"}, {"tradetime", "留言時間"}};
const QList<PickerColumn> kTodoPicks{{"tradeno", "待辦單號"}, {"tradedate", "建檔日期"}, {"wksub", "待辦主旨"}, {"tsalesno", "建檔人員"}};

// One picker class serves both series: the constructor hands the base the title, view name and
// columns of the series, and openData fills the grid from the view of that same series.
class NumberPicker : public framework::PickerForm {
public:
    NumberPicker(framework::FormEnv& e, DeskSeries series)
        : PickerForm(e, series == DeskSeries::Message ? QStringLiteral("留言資料查詢視窗") : QStringLiteral("客戶待辦選擇視窗"),
                     series == DeskSeries::Message ? QStringLiteral("svevent_pick") : QStringLiteral("wkmsg_pick"),
                     series == DeskSeries::Message ? kMessagePicks : kTodoPicks,
                     series == DeskSeries::Message ? QStringLiteral("stdforms") : QStringLiteral("seekmebmsg")),
          m_series(series)
    {
    }

protected:
    // Opens the view unbuffered and gives the grid its cursor. A failed open returns its status
    // before the grid is touched.
    store::Status openData() override
    {
        const store::ViewDef set = pickerSet(m_series);
        auto c = session().openViewDef(set, store::Buffering::None, true, set.name);
        if (!c)
            return c.status();
        showgrid()->setSource(*c, columns());
        return store::Status::ok();
    }

private:
    // Kept for openData, which runs after the constructor and needs the series again to build the
    // view.
    DeskSeries m_series;
};

// Describes a browse list as columns plus the sort orders offered on them. The date columns show
// tradedate and okdate but sort by vx_datekey and vx_okkey, which are not columns, so the rows
// behind the list have to carry these keys as well.
framework::BrowseListDesign browseDesign(DeskSeries series)
{
    framework::BrowseListDesign d;
    const bool messages = series == DeskSeries::Message;
    d.title = messages ? QStringLiteral("留言記錄資料瀏覽") : QStringLiteral("待辦事項記錄資料瀏覽");
    // The same widths as the blank strings given to the series' picker and match list further
    // down: 10 for messages, 20 for to-dos.
    d.keyWidth = messages ? 10 : 20;
    d.emptyBlank = true;
    // The code below addresses these entries by position, so adding or moving one shifts every
    // index used there. For to-dos index 5 must stay vx_memo, which takes the byte limit, and
    // index 6 okdate, which carries the closing date order. The number after each sort's field
    // repeats its column's index. Messages offer no order for 3 and 5, to-dos none for 4 and 5.
    const QList<std::pair<const char*, const char*>> columns =
        messages ? QList<std::pair<const char*, const char*>>{{"留言單號", "tradeno"}, {"留言日期", "tradedate"}, {"客戶名稱", "ctmname"},
                                                               {"電話", "tel"}, {"轉交人員", "salesno"}, {"人員名稱", "salesname"}}
                 : QList<std::pair<const char*, const char*>>{{"待辦單號", "tradeno"}, {"建檔日期", "tradedate"}, {"處理人員", "salesno"},
                                                               {"人員名稱", "salesname"}, {"待辦主旨", "wksub"}, {"處理說明", "vx_memo"},
                                                               {"結案日期", "okdate"}};
    // The captions hold Chinese text and need fromUtf8; the field names are plain ASCII, for which
    // Latin-1 is enough.
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    // The content's opening: its first 100 bytes, as stored.
    if (!messages)
        d.columns[5].bytes = 100;
    // The date orders are the date's, then the number's.
    if (messages)
        d.sorts = {{d.columns[0].caption, d.columns[0].field, 0},
                   {d.columns[1].caption, QStringLiteral("vx_datekey"), 1, framework::SortKind::Date},
                   {d.columns[2].caption, d.columns[2].field, 2},
                   {d.columns[4].caption, d.columns[4].field, 4}};
    else
        d.sorts = {{d.columns[0].caption, d.columns[0].field, 0},
                   {d.columns[1].caption, QStringLiteral("vx_datekey"), 1, framework::SortKind::Date},
                   {d.columns[2].caption, d.columns[2].field, 2},
                   {d.columns[3].caption, d.columns[3].field, 3},
                   {d.columns[6].caption, QStringLiteral("vx_okkey"), 6, framework::SortKind::Date}};
    return d;
}

// The rows come from the MatchSet handed over at opening, so these field names have to exist in
// the set the caller builds.
const QList<PickerColumn> kMessageMatches{{"tradeno", "留言單號"}, {"tradedate", "留言日期"}, {"tradetime", "留言時間"},
                                          {"ctmname", "客戶名稱"}, {"tel", "電話"},          {"salesno", "轉交人員"},
                                          {"vx_ask", "問題", {}, 100}};
const QList<PickerColumn> kTodoMatches{{"tradeno", "待辦單號"}, {"tradedate", "待辦日期"}, {"wksub", "待辦主旨"},
                                       {"tsalesno", "建檔人員"}, {"salesname", "人員名稱"}};

} // namespace

// A name is the key a window is opened by, so changing one here breaks whatever still opens it by
// the old name.
void registerServiceDeskScreens(framework::ScreenRegistry& registry)
{
    using framework::Modality;
    // The definition is read twice: its function now, for the registration, and the whole of it
    // again each time the factory builds a form.
    registry.add(QStringLiteral("svevent"), [](framework::FormEnv& e) { return std::make_unique<DeskRecordForm>(e, messageFormDef()); },
                 messageFormDef().function, Modality::Modeless);
    registry.add(QStringLiteral("wkmsg"), [](framework::FormEnv& e) { return std::make_unique<DeskRecordForm>(e, todoFormDef()); },
                 todoFormDef().function, Modality::Modal);
    // Registered without a function or modality, like the pickers, lists and editors below, so the
    // registry's defaults apply to them.
    registry.add(QStringLiteral("svevsfmt"), [](framework::FormEnv& e) { return std::make_unique<DeskQueryForm>(e, DeskSeries::Message); });
    registry.add(QStringLiteral("wkmsgsfmt"), [](framework::FormEnv& e) { return std::make_unique<DeskQueryForm>(e, DeskSeries::Todo); });
    // The return type is spelled out so that the factory yields the base class pointer the
    // registry works with.
    registry.add(QStringLiteral("seeksvevent"), [](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<NumberPicker>(e, DeskSeries::Message), QString(10, u' '));
    });
    registry.add(QStringLiteral("seekwkmsg"), [](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<NumberPicker>(e, DeskSeries::Todo), QString(20, u' '));
    });
    // The first argument carries a pointer to the match set. No argument, or one of another type,
    // gives a null pointer. The set stays the caller's and has to live at least until the window
    // has been built.
    registry.addWithArguments(QStringLiteral("looksvev"), [](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<framework::MatchList>(e, QStringLiteral("留言記錄資料瀏覽視窗"),
                                                      args.isEmpty() ? nullptr : args.first().value<const framework::MatchSet*>(), kMessageMatches,
                                                      QString(10, u' '));
    });
    registry.addWithArguments(QStringLiteral("lookwkmsg"), [](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<framework::MatchList>(e, QStringLiteral("待辦事項資料瀏覽視窗"),
                                                      args.isEmpty() ? nullptr : args.first().value<const framework::MatchSet*>(), kTodoMatches,
                                                      QString(20, u' '));
    });
    // The design is built once, here, while the lambda builds the view set anew whenever it is
    // called.
    framework::registerBrowseList(registry, QStringLiteral("looksvevbrs"), browseDesign(DeskSeries::Message),
                                  [](framework::FormEnv&) { return framework::BrowseList::sortable(messageBrowseSet()); });
    framework::registerBrowseList(registry, QStringLiteral("lookwkmsgbrs"), browseDesign(DeskSeries::Todo),
                                  [](framework::FormEnv&) { return framework::BrowseList::sortable(todoBrowseSet()); });
    registry.add(QStringLiteral("looksvev1"), [](framework::FormEnv& e) { return std::make_unique<HistoryList>(e); });

    // The name registry means the message board's screen, not the ScreenRegistry object;
    // wkregistry is its to-do counterpart.
    registry.add(QStringLiteral("registry"), [](framework::FormEnv& e) { return std::make_unique<DeskBoard>(e, messageBoardDef()); },
                 messageBoardDef().function, Modality::Modal);
    registry.add(QStringLiteral("wkregistry"), [](framework::FormEnv& e) { return std::make_unique<DeskBoard>(e, todoBoardDef()); },
                 todoBoardDef().function, Modality::Modal);
    // The flag picks the series: true for a message, false for a to-do. The period prints below
    // use it the same way.
    registry.add(QStringLiteral("newsvevent"), [](framework::FormEnv& e) { return std::make_unique<FollowUpEditor>(e, true); });
    registry.add(QStringLiteral("newwkmsg"), [](framework::FormEnv& e) { return std::make_unique<FollowUpEditor>(e, false); });

    registry.add(QStringLiteral("pdaymsg"), [](framework::FormEnv& e) { return std::make_unique<DeskPeriodPrint>(e, true); },
                 framework::MenuPosition{16, 34}, Modality::Modeless);
    registry.add(QStringLiteral("pdwkmsg"), [](framework::FormEnv& e) { return std::make_unique<DeskPeriodPrint>(e, false); },
                 framework::MenuPosition{16, 46}, Modality::Modeless);
    // Reached only through the message form's print button, with its rights.
    registry.add(QStringLiteral("psvevent"), [](framework::FormEnv& e) { return std::make_unique<MessagePrint>(e); });

    registry.add(QStringLiteral("tunknow"), [](framework::FormEnv& e) { return std::make_unique<UnknownCallerForm>(e); },
                 framework::MenuPosition{27, 6}, Modality::Modal);
    registry.add(QStringLiteral("addmsg"), [](framework::FormEnv& e) { return std::make_unique<AddMessageForm>(e); },
                 framework::MenuPosition{27, 7}, Modality::Modal);
    registry.add(QStringLiteral("phonecall"), [](framework::FormEnv& e) { return std::make_unique<PhoneCallForm>(e); },
                 framework::MenuPosition{27, 8}, Modality::Modal);
    registry.add(QStringLiteral("callout"), [](framework::FormEnv& e) { return std::make_unique<CallOutForm>(e); },
                 framework::MenuPosition{27, 9}, Modality::Modal);
}

} // namespace vn::addons
