/*
 * Turns the buttons of a print bar into calls of the report window's own action, and fills from-to
 * fields with the ends of the data. Output clicks pass `mayAct` and then reach `runbtn`; a
 * right-click on print first asks for pages and reads the answer through `printPages` and
 * `pageRange`. Apart from exit, a bar button that is forbidden or lacks its right does nothing,
 * even when its method is called from code. The range fields take their values from `rangeValue`,
 * or, for codes, from a cursor the screen has open.
 */
#include "framework/prtseter.h"

#include "framework/controls.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/texts.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QRadioButton>

namespace vn::framework {

namespace {

// The order is fixed: the bar's accessors pick buttons by index, `prtbtn` 0 to `exitbtn` 6, and
// the array they are copied into has seven places.
const QList<ButtonSpec> kButtons = {
    {"prtbtn", "印表列印", 'W', "按左鍵列印至印表機,按右鍵可選擇列印頁數", "   Print",
     "Press the left button to print to a printer, right-click to select print pages", "vnprinter.bmp", 2, true},
    {"prvbtn", "螢幕預視", 'V', "", "  Preview", "", "vnprtview.bmp", 3, true},
    {"trsbtn", "報表轉檔", 'T', "", "  Convert", "", "vnfile.bmp", 4, true},
    {"prtsetbtn", "印表機設定", 'X', "", " Print Set", "", "vnsetprt.bmp", 5, true},
    {"exportbtn", "資料匯出", 'E', "", "DataExprot", "", "vnexport.bmp", 6, true},
    {"prgsetbtn", "程式調整", 'G', "", "  Modify", "", "vnsetprg.bmp", 7, true},
    {"exitbtn", " 結束離開", 'H', "", "   Exit", "", "vnexit.bmp", 0, true},
};

// Right-clicks of one button go to a function.
class RightClicks : public QObject {
public:
    RightClicks(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ContextMenu) {
            m_f();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_f;
};

void onRightClick(QWidget* w, std::function<void()> f)
{
    // The filter is a child of the widget and is deleted with it.
    w->installEventFilter(new RightClicks(w, std::move(f)));
}

} // namespace

int leadingNumber(QStringView text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    int value = 0;
    // Stopping at 100000000 keeps the value within an int: the largest result is 999999999, and
    // digits after that are ignored.
    while (i < text.size() && text[i].isDigit() && value < 100000000)
        value = value * 10 + text[i++].digitValue();
    return value;
}

QPair<int, int> pageRange(QStringView range)
{
    const qsizetype dash = range.indexOf(u'-');
    int first = leadingNumber(dash < 0 ? range : range.left(dash));
    int last = dash < 0 ? 0 : leadingNumber(range.mid(dash + 1));
    // The defaults come before the swap, or "3-" would count as the reversed range 0 to 3 instead
    // of page 3 alone. "-7" gives 1 to 7, and "5-2" gives 2 to 5.
    if (first == 0)
        first = 1;
    if (last == 0)
        last = first;
    if (last < first)
        std::swap(first, last);
    return {first, last};
}

std::optional<QPair<int, int>> printPages(const QString& scope)
{
    if (scope == u"NOPRT")
        return std::nullopt;
    // A lone "5" therefore prints all pages; page 5 alone is "5-" or "5-5".
    if (scope.isEmpty() || !scope.contains(u'-'))
        return QPair<int, int>{0, 0};
    return pageRange(scope);
}

PrtSeter::PrtSeter(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    const auto buttons = makeButtons(this, kButtons, form.g().english(), form.env().picturesDir());
    std::copy(buttons.begin(), buttons.end(), m_b.begin());
    m_runboy = new QLabel(this);
    m_runboy->setObjectName(QStringLiteral("runboy"));
    m_runboy->setPixmap(QPixmap(form.env().picturesDir() + QStringLiteral("/vnrun.gif")));
    m_runboy->hide();
    // Relies on `makeButtons` having given the bar its layout.
    this->layout()->addWidget(m_runboy);
    // These settings forbid the button for everyone, whatever rights the form grants.
    if (form.g().getmark(m108_noexport, 1) == u"!")
        exportbtn()->forbid();
    if (form.g().getmark(m111_noshowbtn, 1) == u"1")
        prgsetbtn()->forbid();
    connect(prtbtn(), &QPushButton::clicked, this, &PrtSeter::prtClick);
    connect(prvbtn(), &QPushButton::clicked, this, &PrtSeter::prvClick);
    connect(trsbtn(), &QPushButton::clicked, this, &PrtSeter::trsClick);
    connect(exportbtn(), &QPushButton::clicked, this, &PrtSeter::exportClick);
    connect(prtsetbtn(), &QPushButton::clicked, this, &PrtSeter::prtsetClick);
    connect(prgsetbtn(), &QPushButton::clicked, this, &PrtSeter::prgsetClick);
    connect(exitbtn(), &QPushButton::clicked, this, &PrtSeter::exitClick);
    onRightClick(prtbtn(), [this] { prtRightClick(); });
    onRightClick(prtsetbtn(), [this] { prtsetRightClick(); });
}

bool PrtSeter::mayAct(RightButton* b) const
{
    return !b->isForbidden() && m_form.hasRight(b->rightPos());
}

void PrtSeter::run(RightButton* b, int mode, int from, int to, const QString& script)
{
    if (!mayAct(b) || !runbtn)
        return;
    // The running picture shows only while `runbtn` is executing, so an action that puts its work
    // off returns with the picture already hidden.
    m_runboy->show();
    runbtn(mode, from, to, script);
    m_runboy->hide();
}

void PrtSeter::prtClick() { run(prtbtn(), 1, 0, 0); }
void PrtSeter::prvClick() { run(prvbtn(), 2, 0, 0); }
void PrtSeter::trsClick() { run(trsbtn(), 3, 0, 0); }

void PrtSeter::exportClick()
{
    run(exportbtn(), 6, 0, 0, QStringLiteral("ex_") + m_form.formsetName().trimmed());
}

void PrtSeter::prtRightClick()
{
    if (!mayAct(prtbtn()) || !runbtn)
        return;
    const QString lcPagescope = m_form.env().desktop.pageScope(this, store::uiText(m_form.g().english(), "列印頁數選擇視窗", "Print pages to select"));
    // Only an empty optional prints nothing; the pair (0, 0) is a real answer and prints all
    // pages. `runbtn` is called directly here, so the running picture stays hidden.
    if (const auto pages = printPages(lcPagescope))
        runbtn(1, pages->first, pages->second, QString());
    m_form.refreshForm();
}

void PrtSeter::prtsetClick()
{
    if (!mayAct(prtsetbtn()))
        return;
    // Setting 85 alone is not enough: without a `setprinter` action the platform dialog opens all
    // the same.
    if (m_form.g().getmark(m85_prnselect, 1) == u"1" && setprinter)
        setprinter();
    else
        m_form.env().desktop.printerSetup(false);
}

void PrtSeter::prtsetRightClick()
{
    if (mayAct(prtsetbtn()))
        m_form.env().desktop.printerSetup(true);
}

void PrtSeter::prgsetClick()
{
    if (!mayAct(prgsetbtn()))
        return;
    // The form's `pscrprg` names the adjusting screen; when it is blank, the name is "Scr_" plus
    // the formset name. The formset name is also passed as the screen's argument.
    const QString name = m_form.pscrprg.trimmed().isEmpty() ? QStringLiteral("Scr_") + m_form.formsetName().trimmed()
                                                            : m_form.pscrprg.trimmed();
    if (ScreenRegistry* r = m_form.env().registry)
        r->openModal(m_form.env(), name, {m_form.formsetName()});
}

void PrtSeter::exitClick()
{
    m_form.writeLog(store::uiText(m_form.g().english(), "離開列印", "Quit print"), QStringLiteral("exitbtn"));
    m_form.release();
}

// ---- ranges ---------------------------------------------------------------------------

QVariant rangeValue(store::Store& st, const QString& table, const QString& field, int which)
{
    if (which != 1 && which != 2)
        return {};
    const store::TableDef* t = st.catalog().table(table.trimmed());
    const store::FieldDef* f = t ? t->field(field.trimmed()) : nullptr;
    // Names cannot be bound as query parameters, so the SQL text takes the catalogue's own names
    // instead of the caller's strings, and a table whose names are not plain identifiers yields no
    // value.
    if (!f || !store::Dialect::isIdentifier(t->database) || !store::Dialect::isIdentifier(t->name))
        return {};
    const QString col = store::Dialect::quoted(f->name);
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 %3 LIMIT 1")
                         .arg(col, t->qualifiedName(), which == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    if (!q || !q->next())
        return {};
    // Converted by the field's definition, so that a caller can tell a date from a text, as
    // `PChoiceX::prefill` does.
    return st.dialect().fromSql(*f, q->value(0));
}

void PChoiceX::prefill()
{
    StdForms* f = StdForms::of(this);
    if (!f)
        return;
    for (STextBox* box : {xbeginno(), xendno()}) {
        const EntryOptions& o = box->options;
        // Each box chooses for itself: 1 takes the smallest value, 2 the largest, and with
        // anything else it keeps its text.
        if (o.pdispvalue != 1 && o.pdispvalue != 2)
            continue;
        const QVariant v = rangeValue(f->env().store, o.pdispselect, o.pdispkey, o.pdispvalue);
        // Dates are written in the program's own date form. An invalid value, as from an empty
        // table, clears the box.
        box->setText(v.metaType().id() == QMetaType::QDate ? f->g().dateText(v.toDate()) : v.toString());
    }
}

void PChoiceW::prefill()
{
    StdForms* f = StdForms::of(this);
    if (!f)
        return;
    for (BGetKey* box : {xbeginno(), xendno()}) {
        if (box->pdispvalue != 1 && box->pdispvalue != 2)
            continue;
        const LookupSpec& s = box->rule;
        QString value;
        // With setting 61 at "1" the whole table on file is asked, and a missing value becomes one
        // blank. The other two branches leave the box empty in that case.
        if (f->g().getmark(m61_minmax, 1) == u"1") {
            const QVariant v = rangeValue(f->env().store, s.pshowselect, s.pshowkey, box->pdispvalue);
            value = v.isValid() ? v.toString() : QStringLiteral(" ");
        } else if (store::Cursor* c = f->session().cursor(s.pshowselect)) {
            // The open table in its current order.
            if (c->reccount() > 0) {
                // This moves the screen's own cursor and leaves it on that record. First and last
                // follow the cursor's current order, so they need not be the smallest and largest
                // code.
                box->pdispvalue == 1 ? c->first() : c->last();
                value = c->value(s.pshowkey).toString();
            }
        } else {
            // Not open in the screen: the table in key order.
            value = rangeValue(f->env().store, s.pshowselect, s.pshowkey, box->pdispvalue).toString();
        }
        box->setText(value);
    }
}

PChoiceP::PChoiceP(StdForms& form, const QString& name, QWidget* parent) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("輸出方式"), this);
    label->setObjectName(QStringLiteral("label1"));
    m_devset = new OpKey(QStringLiteral("devset"), this, 3);
    m_devset->option(1)->setText(QStringLiteral("印表機"));
    m_devset->option(2)->setText(QStringLiteral("螢光幕"));
    m_devset->option(3)->setText(QStringLiteral("檔  案"));
    // Preview on the screen is the choice until the user picks another.
    m_devset->setValue(2);
    m_go = new QPushButton(QStringLiteral("確 定"), this);
    m_go->setObjectName(QStringLiteral("goprnbtn"));
    auto* set = new QPushButton(QStringLiteral("設 定"), this);
    set->setObjectName(QStringLiteral("prnsetbtn"));
    auto* exit = new QPushButton(QStringLiteral("結 束"), this);
    exit->setObjectName(QStringLiteral("exitbtn"));
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_devset), static_cast<QWidget*>(m_go),
                       static_cast<QWidget*>(set), static_cast<QWidget*>(exit)})
        layout->addWidget(w);
    connect(m_go, &QPushButton::clicked, this, [this] {
        // The action is looked up at the click, so the screen may set it after building the bar.
        if (goprn)
            goprn(m_devset->value());
    });
    connect(set, &QPushButton::clicked, this, &PChoiceP::prnsetClick);
    connect(exit, &QPushButton::clicked, this, &PChoiceP::exitClick);
}

void PChoiceP::prnsetClick()
{
    // The same choice as in the print bar, but without a check of rights.
    if (m_form.g().getmark(m85_prnselect, 1) == u"1" && setprinter)
        setprinter();
    else
        m_form.env().desktop.printerSetup(false);
}

void PChoiceP::exitClick() { m_form.release(); }

QString printWindowRights(const QString& formRights)
{
    const QString form = formRights.trimmed();
    // Positions count from 1, and one beyond the end of the text counts as granted, so an empty
    // right text grants everything.
    auto right = [&](int position) { return position > form.size() ? QChar(u'1') : form.at(position - 1); };
    // For "1110101" the form's print right (position 6) is 0 and its adjust right (7) is 1.
    // Positions 2 to 6 become 0 and 7 becomes 1, which gives "1000001111"; position 1 and 8 to 10
    // stay granted.
    QString mine(10, u'1');
    for (int position = 2; position <= 6; ++position)
        mine[position - 1] = right(6);
    mine[6] = right(7);
    return mine;
}

} // namespace vn::framework
