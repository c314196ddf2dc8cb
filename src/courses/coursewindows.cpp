/*
 * Builds the small query and print windows for courses, packages and course orders, and registers
 * them under the names other screens use to open them. A query window leaves its answer in
 * `pkeyvalue` and then calls `release()`, so the caller reads one string whether the user typed a
 * code, searched or cancelled. A print window keeps its filters in its widgets, and `build()`
 * reads them back and turns them into rows, variables and a layout name. Constructors lay out the
 * widgets with design captions; `afterStart` then takes the arguments and words the captions by
 * industry. The registered names are plain strings shared with the lookup rules and the match
 * lists, so both sides must change together.
 */
#include "courses/coursewindows.h"

#include "courses/catalogue.h"
#include "framework/browselist.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "framework/matchlist.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::courses {

using framework::PickerColumn;
using framework::MatchList;
using framework::MatchSet;

// Both windows call this from `afterStart`, when the box's change handler is already connected, so
// a text the fill puts in the box also refreshes the kind name beside it.
void fillKinds(store::Store& st, QComboBox* box)
{
    framework::fillCodeNames(box, st, QStringLiteral("SELECT cokno, cokname FROM oi.cokind ORDER BY cokno"));
}

namespace {

// Gives the name shown beside a kind box. An unknown kind and a failed query both answer an empty
// text, so the name field goes blank and no message appears.
QString kindNameOf(store::Store& st, const QString& kind)
{
    // A blank kind means no kind is chosen, so the query is skipped.
    if (kind.trimmed().isEmpty())
        return {};
    // `min` without a GROUP BY always yields one row and `coalesce` turns its null into '', so a
    // code not on file reads as empty text instead of a missing row. Were a code there twice, the
    // lowest name would be taken.
    auto n = st.scalar(QStringLiteral("SELECT coalesce(min(cokname), '') FROM oi.cokind WHERE cokno = :k"), {{QStringLiteral("k"), kind.trimmed()}});
    return n ? n->toString() : QString();
}

} // namespace

// One rule serves the code field of the query window and both ends of the print range, so the
// three open the same picker. `pshowform` must be a name that `registerCourseWindows` registers.
void setCourseLookup(framework::LookupSpec& rule)
{
    rule.pshowform = QStringLiteral("seekcourse");
    rule.pshowselect = QStringLiteral("course");
    rule.pshowkey = QStringLiteral("cono");
    rule.pshoworder = QStringLiteral("coursen");
}

namespace {

// Adds the button row shared by the two query windows. The buttons only run the given callbacks
// and never close the window themselves: it closes when a callback reaches `release()`, which is
// how a refused code leaves it open.
QPushButton* okCancel(QWidget* window, QVBoxLayout* layout, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    auto* row = new QHBoxLayout;
    auto* okBtn = new QPushButton(QStringLiteral("確定"), window);
    okBtn->setObjectName(QStringLiteral("okbtn"));
    auto* cancelBtn = new QPushButton(QStringLiteral("取消"), window);
    cancelBtn->setObjectName(QStringLiteral("cancelbtn"));
    row->addStretch();
    row->addWidget(okBtn);
    row->addWidget(cancelBtn);
    layout->addLayout(row);
    // The window is the context object of both connections, so they end with it; the callbacks
    // capture its `this` and must not outlive it.
    QObject::connect(okBtn, &QPushButton::clicked, window, ok);
    QObject::connect(cancelBtn, &QPushButton::clicked, window, cancel);
    return okBtn;
}

// A typed code passes when it is on file.
bool codeOnFile(framework::StdForms& form, framework::FGetKey* key)
{
    // The check runs on the field's own rule, so the course and the package window share this
    // function and each looks in its own table.
    const framework::LookupCheck check =
        framework::checkLookup(form.env().store, key->rule(), key->text1()->text(), 3, false, framework::LookupWay::Trimmed);
    // The message is shown here, so a caller only has to return false and keep its window open.
    if (!check.pass)
        core::msgbox(form.g(), check.message);
    return check.pass;
}

} // namespace

// ---- coursesfmt ----------------------------------------------------------------------

CourseSfmt::CourseSfmt(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("療程資料查詢"));
    // These flags give a title bar without a close button, leaving the two buttons below as the
    // way out; both set the answer before they release the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_code = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("療程代號"));
    setCourseLookup(m_code->rule());
    m_code->text1()->setMaxLength(20);
    grid->addWidget(m_code, 0, 0, 1, 3);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("coname"));
    framework::limitBytes(m_name, 50);
    grid->addWidget(new QLabel(QStringLiteral("療程名稱"), this), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 2);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cokno"));
    m_kind->setMinimumWidth(110);
    m_kindName = new QLineEdit(this);
    m_kindName->setObjectName(QStringLiteral("cokname"));
    // Display only: the name follows the kind chosen and takes no part in the search.
    m_kindName->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("療程類別"), this), 2, 0);
    grid->addWidget(m_kind, 2, 1);
    grid->addWidget(m_kindName, 2, 2);
    okCancel(this, layout, [this] { confirm(); }, [this] { cancel(); });
    connect(m_code->text1(), &QLineEdit::textChanged, this, [this] { codeChanged(); });
    // `this->env()` is needed because the plain name `env` means the constructor's parameter here,
    // which the lambda does not capture.
    connect(m_kind, &QComboBox::currentTextChanged, this, [this](const QString& k) { m_kindName->setText(kindNameOf(this->env().store, k)); });
}

// The caller's value is kept twice: `pkeyvalue` holds it as the answer from the start, and
// `m_answer` keeps it for a search that finds nothing or a cancel. Without arguments `value(0)` is
// an invalid variant and both are empty.
void CourseSfmt::afterStart(const QVariantList& args)
{
    m_answer = args.value(0).toString();
    pkeyvalue = m_answer;
    setMode(framework::ScreenMode::Editing);
    fillKinds(env().store, m_kind);
    // These must equal the texts set in the constructor, since the plain labels are found by
    // comparing their text. A label reworded in only one of the two places would keep its design
    // wording.
    const QStringList labels{QStringLiteral("療程代號"), QStringLiteral("療程名稱"), QStringLiteral("療程類別")};
    setWindowTitle(industryCaption(g(), QStringLiteral("療程資料查詢")));
    // The code's label belongs to the key control, so it is set directly; the loop below handles
    // the other two design texts, hence `mid(1)`.
    m_code->label1()->setText(industryCaption(g(), labels[0]));
    const auto captions = findChildren<QLabel*>();
    for (QLabel* l : captions)
        for (const QString& design : labels.mid(1))
            if (l->text() == design)
                l->setText(industryCaption(g(), design));
    // The text signal fires only on a change, so the enabled states are set once here for the
    // field as it opens.
    codeChanged();
}

// A typed code takes precedence: name and kind are locked while it stands, and `confirm` ignores
// whatever they still hold. It works one way only, as a typed name does not lock the code.
void CourseSfmt::codeChanged()
{
    const bool blank = m_code->text1()->text().trimmed().isEmpty();
    m_name->setEnabled(blank);
    m_kind->setEnabled(blank);
}

// Also returns false when a query fails, after the failure is shown. Otherwise the answer depends
// on the input: a typed " A01 " that is on file answers "A01"; with no code, one match answers
// that course at once, several open a list, and none gives back the caller's value.
bool CourseSfmt::confirm()
{
    const QString typed = m_code->text1()->text();
    if (!typed.trimmed().isEmpty()) {
        // The code is kept whole: a long code finds its course.
        if (!codeOnFile(*this, m_code))
            return false;
        pkeyvalue = typed.trimmed();
        release();
        return true;
    }
    // The view's text and its bound values travel together: `courseMatchView` fills `set.values`
    // while building the view, and the count, the first key and the list all use this one set, so
    // they see the same conditions.
    MatchSet set;
    set.view = courseMatchView(env().store, m_name->text(), m_kind->currentText(), set.values);
    auto n = framework::countOf(env().store, set);
    // The status must be tested before `*n` is read, because a failed result holds no count.
    if (!showFailure(n.status()))
        return false;
    if (*n == 1) {
        auto first = framework::firstKeyOf(env().store, set, QStringLiteral("cono"));
        if (!showFailure(first.status()))
            return false;
        pkeyvalue = *first;
    } else if (*n > 1) {
        // A cancelled list answers "NOSHOW": the course master then shows its first course.
        pkeyvalue = framework::openMatchList(*this, QStringLiteral("lookcourse"), set);
    } else {
        // Nothing matched, so the caller gets its own value back, the same answer as a cancel.
        pkeyvalue = m_answer;
    }
    release();
    return true;
}

// The caller cannot tell this from a search without a match: both answer the value it passed in.
void CourseSfmt::cancel()
{
    pkeyvalue = m_answer;
    release();
}

// ---- cobomsfmt ----------------------------------------------------------------------------

CobomSfmt::CobomSfmt(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("套裝療程資料查詢"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_code = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("套裝代號"));
    // The package rule is spelled out here; `seekcobom` is the picker registered below, and
    // `bcono` is also the key that `confirm` reads from a single match.
    m_code->rule().pshowform = QStringLiteral("seekcobom");
    m_code->rule().pshowselect = QStringLiteral("cobom");
    m_code->rule().pshowkey = QStringLiteral("bcono");
    m_code->rule().pshoworder = QStringLiteral("cobomn");
    m_code->text1()->setMaxLength(20);
    grid->addWidget(m_code, 0, 0, 1, 2);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("coname"));
    framework::limitBytes(m_name, 100);
    grid->addWidget(new QLabel(QStringLiteral("套裝名稱"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    okCancel(this, layout, [this] { confirm(); }, [this] { cancel(); });
    // Both fields are connected because each one locks the other, unlike the course window where
    // only the code does.
    connect(m_code->text1(), &QLineEdit::textChanged, this, &CobomSfmt::enableFields);
    connect(m_name, &QLineEdit::textChanged, this, &CobomSfmt::enableFields);
}

// The arguments are ignored: this window does not give back its caller's value, and answers blanks
// when nothing is chosen.
void CobomSfmt::afterStart(const QVariantList&)
{
    // Twenty spaces, the width of the code field, stand for no answer. `isEmpty()` is false for
    // such a text, so it has to be trimmed before it is tested.
    pkeyvalue = QString(20, u' ');
    setMode(framework::ScreenMode::Editing);
    setWindowTitle(industryCaption(g(), QStringLiteral("套裝療程資料查詢")));
    enableFields();
}

// Search by code or by name, not both: typing in one field disables the other until it is cleared
// again. With both blank both are open, and setting both texts from code would lock both.
void CobomSfmt::enableFields()
{
    const bool code = !m_code->text1()->text().trimmed().isEmpty();
    const bool name = !m_name->text().trimmed().isEmpty();
    m_code->setEnabled(!name);
    m_name->setEnabled(!code);
}

// Runs as the course window's `confirm` does, with two differences: the search goes by name alone,
// and finding nothing answers blanks instead of a value from the caller.
bool CobomSfmt::confirm()
{
    const QString typed = m_code->text1()->text();
    if (!typed.trimmed().isEmpty()) {
        if (!codeOnFile(*this, m_code))
            return false;
        pkeyvalue = typed.trimmed();
        release();
        return true;
    }
    MatchSet set;
    set.view = packageMatchView(env().store, m_name->text(), set.values);
    auto n = framework::countOf(env().store, set);
    if (!showFailure(n.status()))
        return false;
    if (*n == 1) {
        auto first = framework::firstKeyOf(env().store, set, QStringLiteral("bcono"));
        if (!showFailure(first.status()))
            return false;
        pkeyvalue = *first;
    } else if (*n > 1) {
        // A list left without a choice answers the ten spaces given at its registration, while no
        // match and cancel answer twenty; they are equal only once trimmed.
        pkeyvalue = framework::openMatchList(*this, QStringLiteral("lookcobom"), set);
    } else {
        pkeyvalue = QString(20, u' ');
    }
    release();
    return true;
}

void CobomSfmt::cancel()
{
    pkeyvalue = QString(20, u' ');
    release();
}

// ---- pcourse ------------------------------------------------------------------------------

PcourseForm::PcourseForm(framework::FormEnv& env)
    : PreparedReportForm(env, QStringLiteral("pcourse"), QStringLiteral("療程基本資料列印"))
{
    range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    range->slabel1()->setText(QStringLiteral("療程代號 從"));
    // Both ends of the range get the same lookup and differ only in `pdispvalue`.
    for (auto [key, which] : {std::pair{range->xbeginno(), 0}, std::pair{range->xendno(), 2}}) {
        setCourseLookup(key->rule);
        key->pdispvalue = which;
    }
    // The row's own caption stays empty because the range control carries its label itself.
    addRow(QString(), range);
    // `addRow` takes one widget per row, so the box, the label and the name are grouped in a
    // container, without margins to keep it in line with the other rows.
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    kind = new QComboBox(box);
    kind->setObjectName(QStringLiteral("cokno"));
    kind->setMinimumWidth(110);
    kindName = new QLineEdit(box);
    kindName->setObjectName(QStringLiteral("cokname"));
    kindName->setEnabled(false);
    row->addWidget(kind);
    row->addWidget(new QLabel(QStringLiteral("類別名稱"), box));
    row->addWidget(kindName, 1);
    addRow(QStringLiteral("療程類別"), box);
    connect(kind, &QComboBox::currentTextChanged, this, [this](const QString& k) { kindName->setText(kindNameOf(this->env().store, k)); });
}

// The rights are adjusted before the base class starts, so the base start already finds them. The
// range is prefilled and the captions worded only after it.
void PcourseForm::afterStart(const QVariantList& args)
{
    puserright = framework::printWindowRights(puserright);
    fillKinds(env().store, kind);
    PreparedReportForm::afterStart(args);
    range->prefill();
    setWindowTitle(industryCaption(g(), QStringLiteral("療程基本資料列印")));
    range->slabel1()->setText(industryCaption(g(), QStringLiteral("療程代號 從")));
    // Only the kind's row label follows the industry word; the label between the box and the name
    // keeps its fixed text.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"療程類別")
            l->setText(industryCaption(g(), QStringLiteral("療程類別")));
}

// Reads the filters from the widgets at the time of the call, so what is on screen is what is
// printed. A failed query passes its status on. `selected` keeps its default here, while the
// package and order reports set it.
store::Result<reporting::PreparedReport> PcourseForm::build()
{
    auto list = courseList(env().store, g(), range->xbeginno()->text(), range->xendno()->text(), kind->currentText());
    if (!list)
        return list.status();
    reporting::PreparedReport r;
    r.rows = std::move(list->rows);
    r.variables = list->variables;
    r.layout = QStringLiteral("rpcourse");
    return r;
}

// ---- pcobom -------------------------------------------------------------------------------------

PcobomForm::PcobomForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pcobom"), QStringLiteral("套裝療程資料列印"))
{
    code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("bcono"));
    // The code is shown but cannot be changed: this window prints the package its opener passed
    // in.
    code->setEnabled(false);
    addRow(QStringLiteral("套裝代號"), code);
}

void PcobomForm::afterStart(const QVariantList& args)
{
    puserright = framework::printWindowRights(puserright);
    PreparedReportForm::afterStart(args);
    // The field is the only place the code is kept, and `build()` reads it back from there.
    // Without an argument it is empty.
    code->setText(args.value(0).toString());
    setWindowTitle(industryCaption(g(), QStringLiteral("套裝療程資料列印")));
}

store::Result<reporting::PreparedReport> PcobomForm::build()
{
    auto list = packageList(env().store, g(), code->text());
    if (!list)
        return list.status();
    reporting::PreparedReport r;
    r.rows = std::move(list->rows);
    r.variables = list->variables;
    r.layout = QStringLiteral("rpcobom");
    // A package without lines is printed all the same.
    r.selected = true;
    return r;
}

// ---- pcosalc -----------------------------------------------------------------------------------

PcosalcForm::PcosalcForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pcosalc"), QStringLiteral("療程訂單資料列印"))
{
    number = new QLineEdit(this);
    number->setObjectName(QStringLiteral("salcno"));
    number->setEnabled(false);
    addRow(QStringLiteral("訂單單號"), number);
    // This box chooses between two reports; it does not add a section to one.
    details = new QCheckBox(QStringLiteral("療程訂購明細"), this);
    details->setObjectName(QStringLiteral("detailmark"));
    addRow(QString(), details);
}

void PcosalcForm::afterStart(const QVariantList& args)
{
    puserright = framework::printWindowRights(puserright);
    PreparedReportForm::afterStart(args);
    // `build()` looks the order up by this text, so a padded "S001  " is sought as "S001".
    number->setText(args.value(0).toString().trimmed());
    // Each start begins with the report of the order's lines, whatever was ticked before.
    details->setChecked(false);
    setWindowTitle(industryCaption(g(), QStringLiteral("療程訂單資料列印")));
    details->setText(industryCaption(g(), QStringLiteral("療程訂購明細")));
}

store::Result<reporting::PreparedReport> PcosalcForm::build()
{
    // Read once and used twice: the same flag picks the rows and the layout, which must agree, as
    // `rpcosalc2` is the layout for services and `rpcosalc` the one for lines.
    const bool services = details->isChecked();
    auto print = orderPrint(env().store, g(), number->text(), services);
    if (!print)
        return print.status();
    reporting::PreparedReport r;
    r.rows = std::move(print->rows);
    r.variables = print->variables;
    r.layout = services ? QStringLiteral("rpcosalc2") : QStringLiteral("rpcosalc");
    // An order not on file prints its empty form all the same.
    r.selected = true;
    return r;
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// Captions passed through `w` contain the course word and change with the industry; the dates and
// the kind's name do not and stay literal.
framework::BrowseListDesign courseBrowseDesign(const core::Globals& g)
{
    auto w = [&](const char* design) { return industryCaption(g, QString::fromUtf8(design)); };
    framework::BrowseListDesign d;
    d.title = w("療程基本資料瀏覽");
    d.columns = {{w("療程代號"), QStringLiteral("cono")},     {w("療程名稱"), QStringLiteral("coname")},
                 {w("療程說明"), QStringLiteral("cospec")},   {QStringLiteral("建檔日期"), QStringLiteral("datadate")},
                 {QStringLiteral("有效日期"), QStringLiteral("enddate")}, {w("療程類別"), QStringLiteral("cokno")},
                 {QStringLiteral("類別名稱"), QStringLiteral("cokname")}};
    // The last number equals the column's position in `columns`, counted from 0: `datadate` is the
    // fourth column, so it has 3. `cospec` at 2 and `cokname` at 6 have no sort. Inserting or
    // moving a column means renumbering here.
    d.sorts = {{w("療程代號"), QStringLiteral("cono"), 0},
               {w("療程名稱"), QStringLiteral("coname"), 1},
               {QStringLiteral("建檔日期"), QStringLiteral("datadate"), 3},
               {QStringLiteral("有效日期"), QStringLiteral("enddate"), 4},
               {w("療程類別"), QStringLiteral("cokno"), 5}};
    return d;
}

// Only the title follows the industry word; the column captions speak of packages and stay fixed.
framework::BrowseListDesign packageBrowseDesign(const core::Globals& g)
{
    framework::BrowseListDesign d;
    d.title = industryCaption(g, QStringLiteral("套裝療程資料瀏覽"));
    d.columns = {{QStringLiteral("套裝代號"), QStringLiteral("bcono")},
                 {QStringLiteral("套裝名稱"), QStringLiteral("coname")},
                 {QStringLiteral("單位"), QStringLiteral("unit")},
                 {QStringLiteral("備註"), QStringLiteral("rem")}};
    // Numbered like the course list's sorts, by column position from 0; the remark at 3 is left
    // out.
    d.sorts = {{QStringLiteral("套裝代號"), QStringLiteral("bcono"), 0},
               {QStringLiteral("套裝名稱"), QStringLiteral("coname"), 1},
               {QStringLiteral("單位"), QStringLiteral("unit"), 2}};
    return d;
}

// A picker over a view of the catalogue (or one built here), its caption by the industry word.
std::unique_ptr<framework::StdForms> picker(framework::FormEnv& e, const char* caption, const char* view, QList<PickerColumn> columns)
{
    // The caption holds Chinese text and is read as UTF-8, while the view names are plain ASCII,
    // for which Latin-1 is enough.
    return framework::pickerAnswering(std::make_unique<framework::PickerForm>(e, industryCaption(e.g, QString::fromUtf8(caption)),
                                                                             QString::fromLatin1(view), std::move(columns)),
                                    QStringLiteral("NOSHOW"));
}

// The package picker: headers from the start key with their course names.
class SeekCobom : public framework::PickerForm {
public:
    explicit SeekCobom(framework::FormEnv& e)
        : PickerForm(e, industryCaption(e.g, QStringLiteral("套裝療程查詢視窗")), QStringLiteral("cobom_sv"),
                     {{QStringLiteral("bcono"), QStringLiteral("套裝代號")}, {QStringLiteral("coname"), QStringLiteral("套裝名稱")}})
    {
    }

protected:
    // Opens the view definition built by `packagePickerView` under the name `cobom_sv`, the one
    // given to the base class. The grid gets its source only once the view is open; on failure the
    // status goes back and the grid is left alone.
    store::Status openData() override
    {
        auto c = session().openViewDef(packagePickerView(env().store), store::Buffering::None, true, QStringLiteral("cobom_sv"));
        if (!c)
            return c.status();
        showgrid()->setSource(*c, columns());
        return store::Status::ok();
    }
};

} // namespace

void registerCourseWindows(framework::ScreenRegistry& registry)
{
    // Takes the globals as a parameter and captures nothing, so each factory words its captions
    // from the environment of the window being opened, not at registration.
    const auto w = [](const core::Globals& g, const char* design) { return industryCaption(g, QString::fromUtf8(design)); };
    registry.add(QStringLiteral("seekcourse"), [w](framework::FormEnv& e) {
        return picker(e, "療程選擇視窗", "course_sv", {{QStringLiteral("cono"), w(e.g, "療程代號")}, {QStringLiteral("coname"), w(e.g, "療程名稱")}});
    });
    // A second course picker over its own view, `course_sv2`, whose captions are fixed and do not
    // follow the industry word.
    registry.add(QStringLiteral("seekcourse2"), [](framework::FormEnv& e) {
        return framework::pickerAnswering(
            std::make_unique<framework::PickerForm>(e, QStringLiteral("療程選擇視窗"), QStringLiteral("course_sv2"),
                                                    QList<PickerColumn>{{QStringLiteral("cono"), QStringLiteral("療程代號")},
                                                                        {QStringLiteral("coname"), QStringLiteral("療程名稱")}}),
            QStringLiteral("NOSHOW"));
    });
    registry.add(QStringLiteral("seekcobom"), [](framework::FormEnv& e) {
        return framework::pickerAnswering(std::make_unique<SeekCobom>(e), QStringLiteral("NOSHOW"));
    });
    registry.add(QStringLiteral("coursesfmt"), [](framework::FormEnv& e) { return std::make_unique<CourseSfmt>(e); });
    registry.add(QStringLiteral("cobomsfmt"), [](framework::FormEnv& e) { return std::make_unique<CobomSfmt>(e); });
    // The argument carries a pointer to the match set, not a copy, so the set must live as long as
    // the list reads it; in `confirm` it is a local that lasts until `openMatchList` returns.
    // Opened without arguments, the list gets a null set.
    registry.addWithArguments(QStringLiteral("lookcourse"), [w](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<MatchList>(e, w(e.g, "療程資料瀏覽視窗"), args.isEmpty() ? nullptr : args.first().value<const MatchSet*>(),
                                           QList<PickerColumn>{{QStringLiteral("cono"), w(e.g, "療程代號")},
                                                               {QStringLiteral("coname"), w(e.g, "療程名稱")},
                                                               {QStringLiteral("cokno"), w(e.g, "療程類別")},
                                                               {QStringLiteral("cokname"), QStringLiteral("類別名稱")}},
                                           QStringLiteral("NOSHOW"));
    });
    // Takes its set as the course list does, but its closing argument is ten spaces instead of
    // "NOSHOW", so a cancelled package search hands its caller a blank code.
    registry.addWithArguments(QStringLiteral("lookcobom"), [w](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<MatchList>(e, w(e.g, "套裝療程瀏覽視窗"), args.isEmpty() ? nullptr : args.first().value<const MatchSet*>(),
                                           QList<PickerColumn>{{QStringLiteral("bcono"), QStringLiteral("套裝代號")},
                                                               {QStringLiteral("coname"), QStringLiteral("套裝名稱")},
                                                               {QStringLiteral("unit"), QStringLiteral("單位")},
                                                               {QStringLiteral("rem"), QStringLiteral("備註")}},
                                           QString(10, u' '));
    });
    // The browse lists' captions follow the industry word the program started with.
    framework::registerBrowseList(registry, QStringLiteral("lookcoursebrs"), [](framework::FormEnv& e) { return courseBrowseDesign(e.g); });
    framework::registerBrowseList(registry, QStringLiteral("lookcobombrs"), [](framework::FormEnv& e) { return packageBrowseDesign(e.g); });
    // Each print window is registered with a bar of its own on the course pad, that of the screen
    // it prints for: course master, package form or order form.
    registry.add(QStringLiteral("pcourse"), [](framework::FormEnv& e) { return std::make_unique<PcourseForm>(e); },
                 framework::MenuPosition{kCoursePad, kCourseBar});
    registry.add(QStringLiteral("pcobom"), [](framework::FormEnv& e) { return std::make_unique<PcobomForm>(e); },
                 framework::MenuPosition{kCoursePad, kCobomBar});
    registry.add(QStringLiteral("pcosalc"), [](framework::FormEnv& e) { return std::make_unique<PcosalcForm>(e); },
                 framework::MenuPosition{kCoursePad, kCosalcBar});
}

} // namespace vn::courses
