/*
 * Fills the screen registry with the clinic's windows: a screen is registered under a name
 * together with a factory that builds the form from its environment. Menu screens also carry a
 * position and a modality, while pickers and helper windows mostly have the name and factory
 * alone. Browse lists are described apart from their data, a design naming the captions, fields
 * and sorts and a view set supplying those fields. Pickers answer through pkeyvalue, and some
 * registrations rewrite that answer in a handler run when the form is released. Forms refer to one
 * another by registered name, so a renamed screen has to be renamed where it is opened.
 */
#include "clinic/clinicscreens.h"
#include "clinic/clinicadjust.h"

#include "clinic/appointmentform.h"
#include "clinic/calendarform.h"
#include "clinic/cliniccounterform.h"
#include "clinic/histories.h"
#include "clinic/icdform.h"
#include "clinic/templateform.h"
#include "clinic/templates.h"
#include "clinic/unreferencedforms.h"
#include "clinic/listpicker.h"
#include "clinic/printforms.h"
#include "clinic/registration.h"
#include "clinic/registrationform.h"
#include "clinic/rgtimeform.h"
#include "clinic/timeplanform.h"
#include "clinic/timeplans.h"
#include "clinic/visitwindows.h"
#include "framework/browselist.h"
#include "framework/picker.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "framework/registry.h"
#include "trade/documentqueryforms.h"

namespace vn::clinic {

store::ViewDef registrationBrowseSet()
{
    using framework::BrowseList;
    // The aliases ctm and sales given to the two joins are the ones the name expressions below
    // use, so they have to change together. COALESCE turns a name that comes back NULL into an
    // empty text, so the two name columns hold text even where the joined row gives none.
    return store::ViewBuilder("rg", "ctmreg_brs", "rg.ctmreg")
        .from(QStringLiteral("rg.ctmreg ctmreg")
              + BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmreg.ctmno"))
              + BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"), QStringLiteral("ctmreg.salesno")))
        .allFieldsOf(schema::MakeTable_CTMREG())
        .field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("COALESCE(ctm.ctmname, '')"))
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .build();
}

store::ViewDef planBrowseSet()
{
    // planBrowseDesign() shows timeno and rem, so both have to be among the table fields taken
    // here; no other table is joined.
    return store::ViewBuilder("oi", "tstime_brs", "oi.tstime").allFieldsOf(schema::MakeTable_TSTIME()).build();
}

namespace {

// The slot picker: every slot by start time, with a count column that no
// figure fills yet.
store::ViewDef slotPickerSet()
{
    // The name rgtime_v is repeated in SlotPicker, which passes it to PickerForm and opens its
    // cursor under it, so the three places must agree. Slots that begin at the same time are put
    // in order by hrno.
    return store::ViewBuilder("rg", "rgtime_v", "rg.rgtime")
        .allFieldsOf(schema::MakeTable_RGTIME())
        .field(QStringLiteral("cnt"), "C(10)", QStringLiteral("''"))
        .orderBy(QStringLiteral("btime, hrno"))
        .build();
}

// Opens a view defined in code by slotPickerSet(), which is why it overrides openData(); the
// pickers further down that use PickerForm directly just pass the name of their view.
class SlotPicker : public framework::PickerForm {
public:
    explicit SlotPicker(framework::FormEnv& e)
        : PickerForm(e, QStringLiteral("時段選擇視窗"), QStringLiteral("rgtime_v"),
                     {{QStringLiteral("hrno"), QStringLiteral("時段代號")}, {QStringLiteral("btime"), QStringLiteral("時間(起)")},
                      {QStringLiteral("etime"), QStringLiteral("時間(迄)")}, {QStringLiteral("rem"), QStringLiteral("說明")},
                      {QStringLiteral("cnt"), QStringLiteral("筆數")}}) {}

protected:
    store::Status openData() override
    {
        // The cursor is opened under the same name the constructor gave PickerForm. A failed open
        // returns its status at once, before the grid is touched.
        auto c = session().openViewDef(slotPickerSet(), store::Buffering::None, true, QStringLiteral("rgtime_v"));
        if (!c)
            return c.status();
        // The grid gets its source here and not in the constructor, because the cursor does not
        // exist until the open above has succeeded.
        showgrid()->setSource(*c, columns());
        return store::Status::ok();
    }
};

// The plans' browse list: number and description, ordered by number.
framework::BrowseListDesign planBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("時段資料瀏覽視窗");
    d.columns = {{QStringLiteral("時段編號"), QStringLiteral("timeno")}, {QStringLiteral("說明"), QStringLiteral("rem")}};
    // The sort takes its caption and field from column 0 and ends with that column's index, so
    // putting another column first changes the sort as well.
    d.sorts = {{d.columns[0].caption, d.columns[0].field, 0}};
    return d;
}

// The field names have to match those of registrationBrowseSet(): ctmname and salesname are the
// two columns it adds from the joined tables, the rest come from the registration itself.
framework::BrowseListDesign registrationBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("掛號資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {{"掛號單號", "tradeno"}, {"建檔日期", "datadate"}, {"掛號日期", "regdate"},
                                                           {"病歷編號", "ctmno"},   {"姓名", "ctmname"},      {"科別", "cmtype"},
                                                           {"醫師代號", "salesno"}, {"醫師名稱", "salesname"}};
    // Captions are Chinese text in plain char literals and need fromUtf8(); the field names are
    // ASCII, for which Latin-1 is enough.
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    // Runs after the columns are filled because it copies from them. Every column becomes a sort
    // that carries its own position: regdate, third in the table above, gives its caption, regdate
    // and 2.
    for (int column = 0; column < d.columns.size(); ++column)
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column});
    return d;
}

} // namespace

void registerNumberingKinds()
{
    // The list holds addresses, so the loop passes the kind objects themselves to core and makes
    // no copies of them.
    for (const core::NumberingKind* k : {&kRegistrationNumbering, &kVisitNumbering, &kTemplateNumbering})
        core::registerNumberingKind(*k);
}

void registerScreens(framework::ScreenRegistry& registry)
{
    // These areas register their own windows. The ICD one, for instance, adds icd, lookicdbrs,
    // icdsfmt and seekicd, so those names are already taken when the registrations below run.
    registerVisitScreens(registry);
    registerIcdScreens(registry);
    registerTemplateScreens(registry);
    registerUnreferencedForms(registry);
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    // Registered with its design alone, whereas the plan list on the next line also passes a
    // function that returns its view set.
    framework::registerBrowseList(registry, QStringLiteral("lookctmregbrs"), registrationBrowseDesign());
    framework::registerBrowseList(registry, QStringLiteral("looktstimebrs"), planBrowseDesign(), [](framework::FormEnv&) { return planBrowseSet(); });
    using framework::Modality;
    registry.add(QStringLiteral("rgtime"), [](framework::FormEnv& e) { return std::make_unique<RgtimeForm>(e); },
                 framework::MenuPosition{17, 2}, Modality::Modeless);
    registry.add(QStringLiteral("output4"), [](framework::FormEnv& e) { return std::make_unique<CounterForm>(e); },
                 framework::MenuPosition{17, 3}, Modality::Modal);
    // The position {17, 4} is not unique to this screen: ctmreghis and pctmreg are registered with
    // it too, so a position alone does not identify a screen.
    registry.add(QStringLiteral("ctmreg"), [](framework::FormEnv& e) { return std::make_unique<RegistrationForm>(e); },
                 framework::MenuPosition{17, 4}, Modality::Modal);
    registry.add(QStringLiteral("prectmreg"), [](framework::FormEnv& e) { return std::make_unique<AppointmentForm>(e); },
                 framework::MenuPosition{44, 1}, Modality::Modal);
    // The histories of a patient, opened by the counter with the patient number.
    for (auto [name, pad, bar] : {std::tuple{"ctmreghis", 17, 4}, std::tuple{"ctmhis", 17, 5}})
        registry.addWithArguments(
            QLatin1String(name),
            [history = QString::fromLatin1(name)](framework::FormEnv& e, const QVariantList& args) -> std::unique_ptr<framework::StdForms> {
                // With no argument, value(0) is an invalid variant and ctmno becomes empty; the
                // history functions then return their headers without any rows.
                const QString ctmno = args.value(0).toString();
                // One factory serves both names and the captured name chooses the query.
                // Appointments need a starting day: the working date in _xtoday when it is valid,
                // otherwise the computer's current date. Visits are read without a date limit.
                auto list = history == u"ctmhis" ? visitHistory(e.store, e.g, ctmno)
                                                 : appointmentHistory(e.store, e.g, ctmno, e.g._xtoday.isValid() ? e.g._xtoday : QDate::currentDate());
                HistoryList shown = list ? *list : HistoryList{history};
                auto form = std::make_unique<ListPickerForm>(e, history, shown.caption, shown.headers, shown.columns, QString(), false,
                                                             ListPickerLook{.heading = shown.heading});
                form->resize(1100, 520);
                return form;
            },
            framework::MenuPosition{pad, bar}, Modality::Modal);
    // The doctor pickers: doctors, the same under the clinic's caption, the
    // bookable ones; the last two answer blank when cancelled.
    struct Doctors { const char* form; const char* view; const char* caption; const char* code; const char* name; bool blankCancel; };
    // The factories run after this loop and its temporary list are gone, so the lambda captures d
    // by value. The copied struct holds just pointers to string literals, which live as long as
    // the program, and a flag.
    for (const Doctors& d : {Doctors{"seeksales1", "sales_sv1", "員工選擇視窗", "員工代號", "員 工 名 稱", false},
                             Doctors{"seeksales2", "sales_sv2", "醫師選擇視窗", "醫師代碼", "醫師名稱", true},
                             Doctors{"seeksales3", "sales_sv3", "醫師選擇視窗", "醫師代碼", "醫師名稱", true}})
        registry.add(QLatin1String(d.form), [d](framework::FormEnv& e) {
            auto form = std::make_unique<framework::PickerForm>(
                e, QString::fromUtf8(d.caption), QLatin1String(d.view),
                QList<framework::PickerColumn>{{QStringLiteral("salesno"), QString::fromUtf8(d.code)}, {QStringLiteral("salesname"), QString::fromUtf8(d.name)}});
            // NOSHOW is the picker's answer for a cancel. seeksales1 leaves it as it is, while
            // seeksales2 and seeksales3 replace it with an empty text, so their callers see a
            // blank doctor code.
            if (d.blankCancel) {
                // The handler needs a plain pointer because the unique_ptr is handed to the caller
                // on return; the form itself stays at the same address. Since the form is also the
                // connection's context, the connection ends when the form is destroyed.
                framework::StdForms* f = form.get();
                QObject::connect(f, &framework::StdForms::released, f, [f] {
                    if (f->pkeyvalue.toString() == u"NOSHOW")
                        f->pkeyvalue = QString();
                });
            }
            return form;
        });
    registry.add(QStringLiteral("seekrgtime"), [](framework::FormEnv& e) { return std::make_unique<SlotPicker>(e); });
    registry.add(QStringLiteral("seekctmreg"), [](framework::FormEnv& e) {
        // The view is given by name, and the five columns must be fields of ctmreg_sv.
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("掛號單查詢視窗"), QStringLiteral("ctmreg_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("掛號單號")}, {QStringLiteral("regdate"), QStringLiteral("掛號日期")},
                                           {QStringLiteral("ctmno"), QStringLiteral("病歷編號")}, {QStringLiteral("ctmname"), QStringLiteral("姓名")},
                                           {QStringLiteral("salesname"), QStringLiteral("醫師名稱")}});
    });
    registry.add(QStringLiteral("pctmreg"), [](framework::FormEnv& e) { return std::make_unique<RegistrationPrintForm>(e); },
                 framework::MenuPosition{17, 4}, Modality::Modal);
    registry.add(QStringLiteral("pdayctmreg"), [](framework::FormEnv& e) { return std::make_unique<PeriodPrintForm>(e); },
                 framework::MenuPosition{17, 7}, Modality::Modal);
    // The time-slot plans, which no menu opens.
    registry.add(QStringLiteral("tstime"), [](framework::FormEnv& e) { return std::make_unique<TimePlanForm>(e); },
                 framework::MenuPosition{44, 2}, Modality::Modeless);
    registry.add(QStringLiteral("tstimec"), [](framework::FormEnv& e) { return std::make_unique<StartTimeForm>(e); });
    // A plan's slots (its number the argument): a pick answers the slot's
    // code and time (lcIntvno, lcIntvtime), a cancel an empty list.
    registry.addWithArguments(QStringLiteral("looktstime1"), [](framework::FormEnv& e, const QVariantList& args) -> std::unique_ptr<framework::StdForms> {
        auto plan = loadPlan(e.store, args.value(0).toString());
        // Sized to two beforehand because the loop appends by index. A plan without rows still
        // gives the form two empty columns to go with its two headers.
        QList<QStringList> columns(2);
        // The conditional yields a list by value, and the range loop keeps that temporary alive
        // until it ends.
        for (const PlanRow& r : plan ? plan->rows : QList<PlanRow>{}) {
            columns[0].append(r.intvno);
            columns[1].append(r.intvtime);
        }
        auto form = std::make_unique<ListPickerForm>(e, QStringLiteral("looktstime1"), QStringLiteral("時段資料瀏覽"),
                                                     QStringList{QStringLiteral("時段代號"), QStringLiteral("時間")}, columns, QString(), false);
        framework::StdForms* f = form.get();
        // The columns are captured by value because the handler runs after this factory has
        // returned.
        QObject::connect(f, &framework::StdForms::released, f, [f, columns] {
            // The answered code is looked up among the slot codes. With codes A, B and times
            // 09:00, 09:30, picking B gives index 1 and the answer {B, 09:30}. A cancel matches no
            // code, so the index is -1 and the answer is an empty list. If a code occurs twice,
            // the time of its first row is used.
            const int at = int(columns[0].indexOf(f->pkeyvalue.toString()));
            f->pkeyvalue = at < 0 ? QStringList{} : QStringList{columns[0].at(at), columns[1].at(at)};
        });
        return form;
    });
    registry.add(QStringLiteral("tstimesfmt"), [](framework::FormEnv& e) { return std::make_unique<PlanQueryForm>(e); });
    registry.add(QStringLiteral("seektstime"), [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("時段資料瀏覽視窗"), QStringLiteral("tstime_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("timeno"), QStringLiteral("時段編號")}, {QStringLiteral("rem"), QStringLiteral("說　　明")}});
    });
    // Finding a registration: by number, or by registration date and patient.
    registry.add(QStringLiteral("ctmregsfmt"), [](framework::FormEnv& e) {
        // The kind is dereferenced directly, so documentQueryKind() must know ctmregsfmt. The last
        // argument names the list window registered just below, and the two names have to stay the
        // same.
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("ctmregsfmt")),
                                                          QStringLiteral("看診掛號查詢"), QStringLiteral("lookctmreg"));
    });
    registry.add(QStringLiteral("lookctmreg"), [](framework::FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("掛號資料瀏覽視窗"),
            QStringList{QStringLiteral("掛號單號"), QStringLiteral("掛號日期"), QStringLiteral("病歷編號"), QStringLiteral("姓名"),
                        QStringLiteral("建檔日期"), QStringLiteral("醫師代號")},
            QString(10, u' '), 0);
        // The cell keys run parallel to the headers above: party falls under the patient number,
        // value0 under the entry date and value1 under the doctor's code. Moving a header means
        // moving its key too.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"),
                        QStringLiteral("value0"), QStringLiteral("value1")});
        return list;
    });
    // An empty window no screen opens.
    registry.add(QStringLiteral("looksalesno"), [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    // The modality comes after the menu position in the argument list, so nullopt fills the
    // position of a modal window that has no menu entry.
    registry.add(QStringLiteral("calendar"), [](framework::FormEnv& e) { return std::make_unique<CalendarForm>(e); }, std::nullopt,
                 Modality::Modal);
}

} // namespace vn::clinic
