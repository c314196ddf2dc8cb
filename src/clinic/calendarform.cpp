/*
 * Shows one month of a MonthGrid as 42 buttons and turns clicks into calls on that grid. The grid
 * holds the month and the selection; the form redraws from it when a click or step reports a
 * change, and after a year is taken. The grid exists only from afterStart on, so the handlers test
 * for it first. The answer travels in pkeyvalue: the given date at the start, then whatever the
 * grid answers on confirm or cancel.
 */
#include "clinic/calendarform.h"

#include "clinic/listpicker.h"
#include "framework/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

// Indexed by a cell's look cast to int, so the order must follow that enumeration, and a further
// look needs a further entry.
const char* kLookStyle[] = {"QPushButton { border: none; background: transparent; }",
                            "QPushButton { border: none; background: rgb(185,233,255); }",
                            "QPushButton { border: none; background: rgb(235,200,255); }"};

// QLineEdit has no clicked signal, so a mouse press calls a plain callback once the base class has
// handled the event.
class YearField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QLineEdit::mousePressEvent(e);
        if (clicked)
            clicked();
    }
};

} // namespace

CalendarForm::CalendarForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("calendar"))
{
    setWindowTitle(QStringLiteral("萬年曆"));
    psetbackcolor = 0;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Each call appends its button to the top row at once, so the order of the calls is the order
    // on screen: two arrows before the year, two after the month.
    auto arrow = [&](const char* name, const char* text, int months) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, months] { step(months); });
        top->addWidget(b);
    };
    arrow("prevyear", "«", -12);
    arrow("prevmonth", "‹", -1);
    auto* year = new YearField(this);
    year->setObjectName(QStringLiteral("txtyear"));
    // Read-only, not disabled like the month: a disabled field would get no mouse press and could
    // not open the year list.
    year->setReadOnly(true);
    year->clicked = [this] { yearClick(); };
    m_year = year;
    m_month = new QLineEdit(this);
    m_month->setObjectName(QStringLiteral("txtmonth"));
    m_month->setEnabled(false);
    for (QLineEdit* e : {m_year, m_month}) {
        e->setAlignment(Qt::AlignCenter);
        e->setMaximumWidth(60);
    }
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("年度"), this));
    top->addWidget(m_year);
    top->addWidget(new QLabel(QStringLiteral("月份"), this));
    top->addWidget(m_month);
    top->addStretch();
    arrow("nextmonth", "›", 1);
    arrow("nextyear", "»", 12);
    layout->addLayout(top);
    auto* cells = new QGridLayout;
    const QStringList days = MonthGrid::weekdayCaptions();
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(days[c], this);
        l->setAlignment(Qt::AlignCenter);
        cells->addWidget(l, 0, c);
    }
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Container%1").arg(i + 1));
        b->setFlat(true);
        b->setMinimumSize(40, 30);
        b->setFocusPolicy(Qt::NoFocus);
        // A cell with no day of the month is no button to press; hidden, it
        // keeps its room so the weeks stay in their columns.
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        connect(b, &QPushButton::clicked, this, [this, i] { clickCell(i + 1); });
        // Six weeks of seven under the caption row: i = 9 is Container10 and lands in row 2,
        // column 2.
        cells->addWidget(b, 1 + i / 7, i % 7);
        m_cells[i] = b;
    }
    layout->addLayout(cells);
    auto* bottom = new QHBoxLayout;
    for (auto [name, text, months] : {std::tuple{"cmdprev", "上月", -1}, std::tuple{"cmdnext", "下月", 1}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        // The step is copied into the lambda, since the loop's own variable is gone by the time
        // the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, m = months] { step(m); });
        bottom->addWidget(b);
    }
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    connect(ok, &QPushButton::clicked, this, &CalendarForm::confirm);
    auto* no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("cmdcancel"));
    connect(no, &QPushButton::clicked, this, &CalendarForm::cancel);
    bottom->addWidget(ok);
    bottom->addWidget(no);
    layout->addLayout(bottom);
    pcondflag = framework::ScreenMode::Editing;
    // A replaceable callback, so the year can be chosen without the list window. this->env() is
    // needed because the constructor's parameter hides the member of that name, and the lambda
    // runs after the constructor has ended.
    pickYear = [this](const QList<int>& years, int row) {
        QStringList texts;
        for (int y : years)
            texts.append(QString::number(y));
        const QString picked = pickFromList(this->env(), QStringLiteral("lookyear"), QStringLiteral("年份選擇視窗"), {QStringLiteral("年份")},
                                            {texts}, row, {}, true, {.heading = QStringLiteral("年份選擇視窗"), .pageButtons = true});
        // Text that is no number, an empty one included, becomes 0, which yearClick takes as no
        // choice.
        return picked.trimmed().toInt();
    };
}

void CalendarForm::afterStart(const QVariantList& args)
{
    pcondflag = framework::ScreenMode::Editing;
    const QVariant a = args.isEmpty() ? QVariant() : args.value(0);
    // The date may come as a QDate or as ISO text; with no argument it is invalid, and the grid is
    // opened with that.
    const QDate given = a.typeId() == QMetaType::QDate ? a.toDate() : QDate::fromString(a.toString(), Qt::ISODate);
    m_grid = std::make_unique<MonthGrid>(given, g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate(), g().rocYears());
    // Set before the user does anything, so pkeyvalue holds the given date even if neither confirm
    // nor cancel runs.
    pkeyvalue = given;
    redraw();
}

void CalendarForm::redraw()
{
    if (!m_grid)
        return;
    m_year->setText(QString::number(m_grid->displayYear()));
    m_month->setText(QString::number(m_grid->shownMonth()));
    const auto cells = m_grid->cells();
    for (int i = 0; i < 42; ++i) {
        m_cells[i]->setText(cells[i].day ? QString::number(cells[i].day) : QString());
        // Day 0 marks a cell outside the month.
        m_cells[i]->setVisible(cells[i].day != 0);
        m_cells[i]->setStyleSheet(QLatin1String(kLookStyle[int(cells[i].look)]));
    }
}

void CalendarForm::clickCell(int n)
{
    if (m_grid && m_grid->click(n))
        redraw();
}

void CalendarForm::step(int months)
{
    if (m_grid && m_grid->step(months))
        redraw();
}

void CalendarForm::yearClick()
{
    if (!m_grid)
        return;
    const int clock = QDate::currentDate().year();
    // The list and the current row are both worked out from the same clock year; with different
    // years the row would point at the wrong entry.
    lnYearno = pickYear ? pickYear(MonthGrid::yearList(clock), m_grid->yearRow(clock)) : 0;
    if (lnYearno == 0)
        return;
    m_grid->takeYear(lnYearno);
    redraw();
}

void CalendarForm::confirm()
{
    // The answer is stored before release() lets go of the window.
    if (m_grid)
        pkeyvalue = m_grid->confirmed();
    release();
}

void CalendarForm::cancel()
{
    if (m_grid)
        pkeyvalue = m_grid->cancelled();
    release();
}

} // namespace vn::clinic
