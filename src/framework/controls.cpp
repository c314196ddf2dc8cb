/*
 * Implements the simple controls that can be bound to a record field, together with the page
 * frame, the utility bar and the calendar window. A bound control works in two directions:
 * refreshValue() reads the field into the widget, and a change in the widget is written back only
 * while input is accepted. Reading must not set off writing, so it either blocks the widget's
 * signals or relies on a signal that code does not trigger. Input mode reaches these controls
 * through applyMode(), which enables or disables them as a whole.
 */
#include "framework/controls.h"

#include "framework/fieldkeys.h"
#include "store/decimal.h"
#include "store/store.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::framework {

// Splits a colour number with red in the lowest byte: 33023 is 255 + 128 * 256 and gives (255,
// 128, 0). Zero stands for "not set" and takes the default colour, so black cannot be requested
// with 0.
QColor formColour(int rgb)
{
    if (rgb == 0)
        rgb = core::Globals::kDefaultFormRgb;
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

namespace {
// Sets the enabled state and the focus policy together. When input is on, the policy becomes
// StrongFocus whatever it was before, so a special policy set on a control does not survive a mode
// change.
void gate(QWidget* w)
{
    const bool on = acceptsInput(w);
    w->setEnabled(on);
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// A number field's value as a whole number: N fields come as decimals,
// which QVariant::toInt does not convert.
int wholeNumber(const QVariant& v)
{
    // Rounds to the nearest whole number, so a stored 2.6 selects 3.
    if (v.userType() == qMetaTypeId<store::Decimal>())
        return qRound(v.value<store::Decimal>().toDouble());
    return v.toInt();
}
} // namespace

// ---- combo --------------------------------------------------------------------------

void fillCodeNames(QComboBox* box, store::Store& st, const QString& sql)
{
    auto* model = new QStandardItemModel(0, 2, box);
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    // A failing query is not reported; the list then holds just the blank row.
    if (auto q = st.exec(sql))
        while (q->next())
            model->appendRow({new QStandardItem(q->value(0).toString().trimmed()), new QStandardItem(q->value(1).toString().trimmed())});
    // The table view is made on the first fill and reused on later ones. It must be in place
    // before the model is set, as the width is measured on it below.
    auto* view = qobject_cast<QTableView*>(box->view());
    if (!view) {
        view = new QTableView(box);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setShowGrid(false);
        box->setView(view);
    }
    {
        // The box deletes a model it owns when it is given another.
        const QSignalBlocker block(box);
        box->setModel(model);
        box->setModelColumn(0);
    }
    view->resizeColumnsToContents();
    // The popup is by default as narrow as the box, so it is widened to both columns plus some
    // room at the edge.
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);
}

Combo::Combo(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    installCommonKeys(this);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (m_binding.isBound() && acceptsInput(this)) {
            // An item's data goes before its text: an item "Cash" with data "1" writes "1". Items
            // from fillCodeNames() carry no data, so their code text is written.
            const QVariant data = currentData();
            m_binding.write(this, data.isValid() ? data.toString() : t);
        }
    });
}

void Combo::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void Combo::applyMode(int) { gate(this); }

void Combo::refreshValue()
{
    if (!m_binding.isBound())
        return;
    // Without the blocker, showing a value would count as a change and be written back to the
    // field.
    const QSignalBlocker block(this);
    const QString v = m_binding.read(this).toString();
    // Looks for the value as item data first and as item text second, in both cases trimmed, so a
    // padded "A  " finds "A". An unknown value is shown as it is in an editable box and as no
    // selection in a fixed list.
    int i = findData(v.trimmed());
    if (i < 0)
        i = findText(v.trimmed());
    if (i >= 0)
        setCurrentIndex(i);
    else if (isEditable())
        setEditText(v);
    else
        setCurrentIndex(-1);
}

// ---- check box ------------------------------------------------------------------------

ChkBox::ChkBox(const QString& name, QWidget* parent, const QString& caption) : QCheckBox(caption, parent)
{
    setObjectName(name);
    installCommonKeys(this);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_binding.isBound() && acceptsInput(this))
            m_binding.write(this, on);
    });
}

void ChkBox::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void ChkBox::applyMode(int) { gate(this); }

void ChkBox::refreshValue()
{
    if (!m_binding.isBound())
        return;
    // toggled also fires on setChecked(), so the signal is blocked while the field is only being
    // shown.
    const QSignalBlocker block(this);
    setChecked(m_binding.read(this).toBool());
}

// ---- option group ------------------------------------------------------------------------

OpKey::OpKey(const QString& name, QWidget* parent, int buttons, Qt::Orientation orientation)
    : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    // The layout must exist before the first addOption(), which adds its button to it.
    if (orientation == Qt::Horizontal)
        setLayout(new QHBoxLayout);
    else
        setLayout(new QVBoxLayout);
    for (int i = 1; i <= buttons; ++i)
        addOption(QStringLiteral("Option%1").arg(i));
    setValue(1);
    // idClicked comes from clicks and not from setChecked(), which is why setValue() and
    // refreshValue() need no signal blocker.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) {
        if (!acceptsInput(this))
            return;
        if (m_binding.isBound())
            m_binding.write(this, value());
        // Emitted after the write, so a listener that reads the field already finds the new value.
        // It is also emitted for an unbound group.
        Q_EMIT chosen(value());
    });
}

QRadioButton* OpKey::addOption(const QString& caption)
{
    auto* b = new QRadioButton(caption, this);
    // The position from 1 serves as object name, group id and stored value at once, so the order
    // of the addOption() calls decides what each option means in the record.
    const int n = int(m_options.size()) + 1;
    b->setObjectName(QStringLiteral("option%1").arg(n));
    // Transparent, so the form's colour shows through.
    b->setAttribute(Qt::WA_TranslucentBackground);
    b->setAutoFillBackground(false);
    if (n <= 2)
        installCommonKeys(b);   // options beyond the second carry no function keys
    m_group->addButton(b, n);
    layout()->addWidget(b);
    m_options.append(b);
    return b;
}

QRadioButton* OpKey::option(int n) const
{
    return n >= 1 && n <= m_options.size() ? m_options[n - 1] : nullptr;
}

int OpKey::value() const
{
    // checkedId() is -1 when nothing is chosen; the field value for that is 0.
    return std::max(0, m_group->checkedId());
}

// Chooses option v. A number without an option, such as 0, or 4 in a group of three, clears the
// choice.
void OpKey::setValue(int v)
{
    if (QRadioButton* b = option(v)) {
        b->setChecked(true);
        return;
    }
    // No option chosen (a stored 0): an exclusive group keeps its last
    // choice unless exclusivity is lifted while clearing it.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

void OpKey::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void OpKey::applyMode(int) { gate(this); }

void OpKey::refreshValue()
{
    if (m_binding.isBound())
        setValue(wholeNumber(m_binding.read(this)));
}

// ---- spinner ------------------------------------------------------------------------------

Spin::Spin(const QString& name, QWidget* parent) : QSpinBox(parent)
{
    setObjectName(name);
    installCommonKeys(this);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_binding.isBound() && acceptsInput(this))
            m_binding.write(this, v);
    });
}

void Spin::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void Spin::applyMode(int) { gate(this); }

void Spin::refreshValue()
{
    if (!m_binding.isBound())
        return;
    // A value outside the spin box's range is shown as the nearest limit; with signals blocked,
    // that adjusted number is not written back to the field.
    const QSignalBlocker block(this);
    setValue(wholeNumber(m_binding.read(this)));
}

// ---- page frame -------------------------------------------------------------------------------

StdPage::StdPage(const QString& name, QWidget* parent, int pages) : QTabWidget(parent)
{
    setObjectName(name);
    for (int i = 1; i <= pages; ++i)
        addPage(QStringLiteral("Page%1").arg(i));
    // Connected after the first pages are added, because adding page one already changes the
    // current index and would refresh the form during construction.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The first two pages show values changed while another page was showing.
        if (index <= 1)
            if (StdForms* f = StdForms::of(this))
                f->refreshForm();
    });
}

QWidget* StdPage::addPage(const QString& caption)
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("page%1").arg(count() + 1));
    addTab(page, caption);
    // Recolours all pages, which gives the new one the form's colour.
    colourPages();
    return page;
}

void StdPage::colourPages()
{
    const StdForms* f = StdForms::of(this);
    // Outside a form, 0 is passed and formColour() answers the default colour.
    const QColor c = formColour(f ? f->g()._xformrgb : 0);
    for (int i = 0; i < count(); ++i) {
        QWidget* p = widget(i);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, c);
        p->setPalette(pal);
        // The palette colour is painted only with auto-fill on.
        p->setAutoFillBackground(true);
    }
}

// ---- utility bar ---------------------------------------------------------------------------------

FHelp::FHelp(StdForms& form, const QString& name, QWidget* parent) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    auto make = [&](const char* objectName, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(objectName));
        b->setToolTip(QString::fromUtf8(tip));
        layout->addWidget(b);
        return b;
    };
    m_cacul = make("cacul", "計算(&X)", "計算機");
    m_help = make("vnhelp", "說明(&Z)", "操作說明");
    m_cale = make("cale", "日曆(&Y)", "萬年曆");
    connect(m_cacul, &QPushButton::clicked, this, [this] { calculator(); });
    connect(m_help, &QPushButton::clicked, this, [this] { help(); });
    connect(m_cale, &QPushButton::clicked, this, [this] { calendarWindow(); });
}

QStringList FHelp::calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

// Tries the programs in list order and stops at the first that starts, returning its name; empty
// means none did.
QString FHelp::calculator()
{
    for (const QString& p : calculatorPrograms())
        if (m_form.env().desktop.startProgram(p, {}))
            return p;
    return {};
}

bool FHelp::help()
{
    if (ptopic.trimmed().isEmpty())
        return false;
    m_form.env().desktop.showHelp(ptopic.trimmed());
    return true;
}

// exec() blocks until the user closes the window and is left out when the environment has its own
// runModal. The form is refreshed in either case.
void FHelp::calendarWindow()
{
    CalendarWindow w(&m_form, m_form.palette().color(QPalette::Window));
    w.setWindowTitle(m_form.g().english() ? QStringLiteral("Calendar") : QStringLiteral("萬年曆"));
    if (!m_form.env().runModal)
        w.exec();
    m_form.refreshForm();
}

CalendarWindow::CalendarWindow(QWidget* parent, const QColor& background) : QDialog(parent)
{
    // CustomizeWindowHint switches off the default title bar items, so each one wanted is named
    // here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setFixedSize(300, 192);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    layout->addWidget(m_calendar);
    setFixedSize(300, 192);
}

void LBox::contextMenuEvent(QContextMenuEvent* e)
{
    // popup() returns at once, so the menu must outlive this function; it lives on the heap and
    // deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addEditActions(menu, this);
    menu->popup(e->globalPos());
}

} // namespace vn::framework
