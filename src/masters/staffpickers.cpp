/*
 * Builds the staff search and registers the pickers, query window and browse lists under the names
 * by which other screens open them. In SalesSfmt a typed code is taken as it stands; otherwise ok
 * counts the matches of staffMatches and takes the single hit, opens the looksales list for
 * several, or keeps the caller's value for none. Both ok and cancel end by copying cSalesno to
 * pkeyvalue and releasing the window. The browse lists pair a design (captions and columns) with a
 * view that has to supply the same fields.
 */
#include "masters/staffpickers.h"

#include "framework/browselist.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "schema/st.h"
#include "store/store.h"

#include <QGridLayout>
#include <QPushButton>

namespace vn::masters {

using framework::PickerColumn;

framework::MatchSet staffMatches(const store::Dialect& d, const StaffCriteria& c)
{
    // The flag given to add chooses the kind of match: false for "begins with" (phone), true for
    // "contains" (address and name).
    framework::MatchCriteria criteria{d, QStringLiteral("sales"), {}, {}};
    criteria.add(QStringLiteral("tel"), c.tel, false);
    criteria.add(QStringLiteral("saddr"), c.saddr, true);
    criteria.add(QStringLiteral("salesname"), c.salesname, true);
    // This condition is fixed text with no typed value in it, so it can be appended to the where
    // list directly, while the typed criteria go through add.
    if (c.doctorsOnly)
        criteria.where.append(QStringLiteral("domark = 1"));
    store::ViewDef view = store::ViewBuilder("st", "sales_matches", "st.sales").allFieldsOf(schema::MakeTable_SALES()).orderBy("salesno").build();
    return criteria.over(view);
}

SalesSfmt::SalesSfmt(framework::FormEnv& env) : SalesSfmt(env, QStringLiteral("seeksales"), false) {}

SalesSfmt::SalesSfmt(framework::FormEnv& env, const QString& picker, bool doctorsOnly) : StdForms(env), m_doctorsOnly(doctorsOnly)
{
    // The title bar is kept without a close button, so the window is meant to be left through its
    // two buttons, which both set pkeyvalue.
    setWindowTitle(QStringLiteral("員工資料查詢"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QGridLayout(this);
    auto* numberBox = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("員工代號"));
    // The picker's name is the one thing in this rule that varies between the constructors; the
    // table, key and order stay those of the staff table.
    numberBox->rule().pshowform = picker;
    numberBox->rule().pshowselect = QStringLiteral("sales");
    numberBox->rule().pshowkey = QStringLiteral("salesno");
    numberBox->rule().pshoworder = QStringLiteral("salesn");
    m_number = numberBox->text1();
    layout->addWidget(numberBox, 0, 0, 1, 2);
    // The row number serves twice: as the grid row and in the object name, so row 2 gives
    // "getkey2". The length is a limit in bytes, which a Chinese text reaches with fewer
    // characters than a Latin one.
    auto entry = [&](int row, const char* caption, int length) {
        auto* box = new framework::GetKey(QStringLiteral("getkey") + QString::number(row), this, QString::fromUtf8(caption));
        framework::limitBytes(box->text1(), length);
        layout->addWidget(box, row, 0, 1, 2);
        return box->text1();
    };
    m_tel = entry(1, "電        話", 20);
    m_name = entry(2, "員工名稱", 50);
    m_address = entry(3, "地        址", 60);
    // Connected after the three search fields exist, because numberChanged uses their pointers.
    connect(m_number, &QLineEdit::textChanged, this, &SalesSfmt::numberChanged);
    auto* okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("command1"));
    okButton->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("command2"));
    cancelButton->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    layout->addWidget(okButton, 4, 0);
    layout->addWidget(cancelButton, 4, 1);
    connect(okButton, &QPushButton::clicked, this, &SalesSfmt::ok);
    connect(cancelButton, &QPushButton::clicked, this, &SalesSfmt::cancel);
    pcondflag = framework::ScreenMode::Editing;
}

// A code and a search exclude each other: any non-blank code disables the three search fields, and
// clearing it enables them again. This mirrors ok, which ignores those fields when a code is
// typed.
void SalesSfmt::numberChanged()
{
    const bool blank = m_number->text().trimmed().isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(m_tel), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_address)})
        w->setEnabled(blank);
}

void SalesSfmt::ok()
{
    const QString typed = m_number->text();
    if (!typed.trimmed().isEmpty()) {
        // Brings the code to exactly 10 characters: "A01" gains seven blanks, and a code of 12
        // characters loses its last two. The code is not looked up in the staff table here.
        cSalesno = typed.leftJustified(10, u' ', true);
    } else {
        const framework::MatchSet set = staffMatches(env().store.dialect(), {m_tel->text(), m_name->text(), m_address->text(), m_doctorsOnly});
        auto n = framework::countOf(env().store, set);
        // A failed count leaves the window open with cSalesno unchanged, so the user can try
        // again. The key query below is handled the same way.
        if (!showFailure(n.status()))
            return;
        // With exactly one match the list is skipped. With none, neither branch runs and the
        // window closes with the value the caller put in cSalesno.
        if (*n == 1) {
            auto first = framework::firstKeyOf(env().store, set, QStringLiteral("salesno"));
            if (!showFailure(first.status()))
                return;
            cSalesno = *first;
        } else if (*n > 1) {
            const QString chosen = framework::openMatchList(*this, QStringLiteral("looksales"), set).toString();
            // "NOSHOW" is the list's answer to a cancel; it must not reach cSalesno as though it
            // were a staff code.
            if (chosen != u"NOSHOW" && !chosen.trimmed().isEmpty())
                cSalesno = chosen;
        }
    }
    pkeyvalue = cSalesno;
    release();
}

void SalesSfmt::cancel()
{
    // cSalesno has not been touched by typing, since ok alone assigns it, so the caller gets its
    // own value back.
    pkeyvalue = cSalesno;
    release();
}

framework::BrowseListDesign staffBrowseDesign()
{
    // The number in the second list is the zero-based position of the field in the first:
    // startdate is 4 and leftdate 6, because emptype at 5 has no entry there. Inserting or moving
    // a column means renumbering these.
    return {QStringLiteral("員工基本資料瀏覽"),
            {{"員工代號", "salesno"}, {"員工名稱", "salesname"}, {"電      話", "tel"}, {"手      機", "mobtel"},
             {"到職日期", "startdate"}, {"聘用方式", "emptype"}, {"離職日期", "leftdate"}, {"地      址", "saddr"}},
            {{"員工代號", "salesno", 0}, {"員工名稱", "salesname", 1}, {"電話", "tel", 2}, {"手機", "mobtel", 3},
             {"到職日期", "startdate", 4, framework::SortKind::Date}, {"離職日期", "leftdate", 6, framework::SortKind::Date}, {"地址", "saddr", 7}}};
}

framework::BrowseListDesign userBrowseDesign()
{
    return {QStringLiteral("系統權限資料瀏覽"),
            {{"使用識別碼", "logno"}, {"名稱", "logname"}, {"部門", "deptno"}, {"地址", "address"}, {"聯絡電話", "tel"}, {"分機", "telidno"}},
            {{"使用識別碼", "logno", 0}, {"名稱", "logname", 1}}};
}

store::ViewDef staffBrowseSet(const core::Globals&)
{
    // Dates are stored as ISO text: they order as dates under every display format.
    store::ViewBuilder b("st", "sales_brs", "st.sales");
    // These are the eight fields staffBrowseDesign shows; a column added to the design must be
    // added here too.
    b.fieldsOf(schema::MakeTable_SALES(), {"salesno", "salesname", "tel", "mobtel", "startdate", "emptype", "leftdate", "saddr"});
    return framework::BrowseList::sortable(b.build());
}

store::ViewDef userBrowseSet()
{
    // Naming the fields, where staffMatches takes the whole table, keeps the remaining columns of
    // the user table out of the list's rows.
    return framework::BrowseList::sortable(store::ViewBuilder("st", "usermark_brs", "st.usermark")
                                               .fieldsOf(schema::MakeTable_USERMARK(), {"logno", "logname", "deptno", "address", "tel", "telidno"})
                                               .build());
}

void registerStaffPickers(framework::ScreenRegistry& registry)
{
    struct Picker {
        const char* name;
        const char* caption;
        const char* view;
        QList<PickerColumn> columns;
    };
    const QList<Picker> pickers = {
        {"seeksales", "員工選擇視窗", "sales_sv", {{"salesno", "員工代號"}, {"salesname", "員 工 名 稱"}}},
        {"seekstock", "庫別選擇視窗", "stock_sv", {{"stno", "庫別代號"}, {"stname", "庫別名稱"}}},
        {"seekdept", "部門基本資料選擇視窗", "dept_sv", {{"deptno", "部門代號"}, {"deptname", "部  門  名  稱"}}},
        {"seekcase", "專案基本資料選擇視窗", "case_sv", {{"caseno", "專案代號"}, {"casename", "專案名稱"}}},
    };
    // Each factory captures its own copy of the row, because the list is local to this function
    // and the factory runs later. The text pointers in the copy stay valid, as they point to
    // string literals.
    for (const Picker& p : pickers)
        // OK on an empty list answers "NOSHOW", as a cancel does.
        registry.add(QString::fromLatin1(p.name), [p](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
            return framework::pickerAnswering(std::make_unique<framework::PickerForm>(e, QString::fromUtf8(p.caption), QString::fromLatin1(p.view), p.columns),
                                   QStringLiteral("NOSHOW"));
        });
    registry.add(QStringLiteral("salessfmt"), [](framework::FormEnv& e) { return std::make_unique<SalesSfmt>(e); });
    registry.addWithArguments(QStringLiteral("looksales"), [](framework::FormEnv& e, const QVariantList& args) {
        // The match set arrives as a pointer in the first argument, so the caller must keep it
        // alive while the list uses it; without arguments the list gets a null pointer.
        return std::make_unique<framework::MatchList>(e, QStringLiteral("員工資料瀏覽視窗"), args.isEmpty() ? nullptr : args.first().value<const framework::MatchSet*>(),
                                           QList<PickerColumn>{{"salesno", "員工代號"}, {"salesname", "員工名稱"}, {"tel", "電      話"}, {"saddr", "地址"}},
                                           QStringLiteral("NOSHOW"));
    });
    framework::registerBrowseList(registry, QStringLiteral("looksalesbrs"), staffBrowseDesign(),
                                  [](framework::FormEnv& e) { return staffBrowseSet(e.g); });
    // The user screen hands over its rows; the list reads the six columns it shows itself.
    framework::registerBrowseList(registry, QStringLiteral("lookusermarkbrs"), userBrowseDesign(),
                                  [](framework::FormEnv&) { return userBrowseSet(); });
}

} // namespace vn::masters
