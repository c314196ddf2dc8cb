/*
 * Lays out the counter window in code, with the registration grid beside a panel of patient
 * fields, and keeps the grid current from a one-second timer. Control starts in afterStart, which
 * fills the filters, applies rights, takes over the main window's frame and then starts the timer.
 * The timer leads through tick to refresh, which turns the filter fields into a query and hands
 * the result to the model. Buttons and row ticks open other windows through openPaused, which
 * holds the pause counter that tick looks at. The panel buttons copy the fields into the
 * PatientPanel object, let it work and copy its result back.
 */
#include "clinic/cliniccounterform.h"

#include "framework/fielddisplay.h"

#include "clinic/clinicscreens.h"
#include "clinic/histories.h"
#include "core/settingpositions.h"
#include "masters/customerpickers.h"
#include "framework/registry.h"
#include "store/store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

// The counter's picture buttons: object name, picture, caption, handler.
struct PictureButton {
    const char* name;
    const char* picture;
    const char* caption;
    // A pointer to member, so that one table row is enough to connect a button to its handler.
    void (CounterForm::*click)();
};

// The order matters, because the constructor picks entries by index: 0 to 2 form the first button
// row of the panel, 3 to 7 the rows below it, and 8 sits in the heading. A new entry in the middle
// shifts those ranges.
const PictureButton kButtons[] = {
    {"cmdsearch", "01.png", "查詢病患", &CounterForm::searchClick},
    {"cmdquickadd", "02.png", "新增病患", &CounterForm::quickAddClick},
    {"cmdclear", "09.png", "清除", &CounterForm::clearClick},
    {"cmdappoint", "04.png", "預約", &CounterForm::appointmentClick},
    {"cmdregister", "06.png", "掛號", &CounterForm::registerClick},
    {"cmdnewvisit", "03.png", "新看診", &CounterForm::newVisitClick},
    {"cmdappointlist", "07.png", "預約紀錄", &CounterForm::appointmentsClick},
    {"cmdvisitlist", "08.png", "看診紀錄", &CounterForm::visitsClick},
    {"cmdclose", "closebtn.jpg", "離開", &CounterForm::closeClick},
};

} // namespace

CounterForm::CounterForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("output4")), m_model(new CounterModel(this))
{
    setWindowTitle(QStringLiteral("看診櫃台"));
    function = framework::MenuPosition{17, 3};
    // Falls back to the clock when no working date is set. It is evaluated at each call, so a
    // change of the working date shows in the next reading.
    today = [this] { return g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate(); };
    m_panel = std::make_unique<PatientPanel>(env.store, env.g);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("看診櫃台系統"), this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    // Makes one button from a table entry. A missing picture file is no error: the button then
    // shows its caption alone. Inside the constructor the parameter env hides the method, hence
    // this->env().
    auto pictureButton = [this](const PictureButton& b, QWidget* parent) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), parent);
        button->setObjectName(QLatin1String(b.name));
        const QString path = QDir(this->env().picturesDir()).filePath(QLatin1String(b.picture));
        if (QFile::exists(path)) {
            button->setIcon(QIcon(path));
            button->setIconSize(QSize(28, 28));
        }
        connect(button, &QPushButton::clicked, this, b.click);
        return button;
    };
    top->addWidget(pictureButton(kButtons[8], this));
    layout->addLayout(top);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("看診日期"), this));
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("txtregdate"));
    m_date->setMaximumWidth(110);
    filters->addWidget(m_date);
    filters->addWidget(new QLabel(QStringLiteral("醫師代碼"), this));
    m_doctor = new QLineEdit(this);
    m_doctor->setObjectName(QStringLiteral("txtsalesno"));
    m_doctor->setMaxLength(10);
    m_doctor->setMaximumWidth(110);
    filters->addWidget(m_doctor);
    auto* pickDoctor = new QPushButton(QStringLiteral("..."), this);
    pickDoctor->setObjectName(QStringLiteral("cmdsearch2"));
    pickDoctor->setMaximumWidth(28);
    connect(pickDoctor, &QPushButton::clicked, this, &CounterForm::doctorPickClick);
    filters->addWidget(pickDoctor);
    m_showSeen = new QCheckBox(QStringLiteral("顯示已看診"), this);
    m_showSeen->setObjectName(QStringLiteral("chkshowseen"));
    filters->addWidget(m_showSeen);
    auto* query = new QPushButton(QStringLiteral("查詢"), this);
    query->setObjectName(QStringLiteral("cmdquery"));
    connect(query, &QPushButton::clicked, this, &CounterForm::refresh);
    filters->addWidget(query);
    auto* print = new QPushButton(QStringLiteral("列印"), this);
    print->setObjectName(QStringLiteral("cmdprint"));
    connect(print, &QPushButton::clicked, this, &CounterForm::printClick);
    filters->addWidget(print);
    filters->addStretch();
    layout->addLayout(filters);

    auto* body = new QHBoxLayout;
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Each column as wide as its caption and the values it shows, the
    // list as wide as its columns; the details panel keeps its own width.
    framework::shapeGrid(*m_grid, {QStringLiteral("0"), QStringLiteral("0000000000"), QStringLiteral("0000"), QStringLiteral("王大明王大明"),
                                   QStringLiteral("000"), QStringLiteral("女"), QStringLiteral("00"), QStringLiteral("0000"),
                                   QStringLiteral("未看診"), QStringLiteral("00"), QStringLiteral("0000")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    body->addWidget(m_grid, 1);
    connect(m_model, &CounterModel::ticked, this, &CounterForm::openVisit);
    // Scrolling the list of every date brings the details of the rows coming into view.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // With a valid date the whole list is already read in detail, so scrolling needs no query.
        // The other two checks keep scroll bar changes before the start or after the release from
        // reading the store.
        if (!filter().date.isValid() && !isReleased() && isStarted())
            refresh();
    });

    auto* panel = new QGroupBox(QStringLiteral("病例查詢"), this);
    panel->setObjectName(QStringLiteral("panel"));
    auto* form = new QFormLayout(panel);
    // Takes the member pointer by reference, so the call both creates the field and stores it in
    // the form.
    auto line = [&](QLineEdit*& e, const char* name, const char* caption, int max) {
        e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        form->addRow(QString::fromUtf8(caption), e);
    };
    line(m_ctmno, "txtctmno", "病歷編號", 10);
    line(m_name, "txtctmname", "姓　　名", 20);
    auto* birthRow = new QHBoxLayout;
    m_birth = new QLineEdit(panel);
    m_birth->setObjectName(QStringLiteral("txtbirthdate"));
    birthRow->addWidget(m_birth);
    auto* cal = new QPushButton(QStringLiteral("萬年曆"), panel);
    cal->setObjectName(QStringLiteral("cmdcalendar"));
    connect(cal, &QPushButton::clicked, this, &CounterForm::birthDateClick);
    birthRow->addWidget(cal);
    form->addRow(QStringLiteral("出生日期"), birthRow);
    auto* sexRow = new QHBoxLayout;
    m_male = new QRadioButton(QStringLiteral("男"), panel);
    m_female = new QRadioButton(QStringLiteral("女"), panel);
    sexRow->addWidget(m_male);
    sexRow->addWidget(m_female);
    sexRow->addStretch();
    form->addRow(QStringLiteral("性　　別"), sexRow);
    line(m_idno, "txtidno", "身分證號", 20);
    line(m_tel, "txttel1", "電　　話", 20);
    line(m_mobile, "txtmobtel", "手　　機", 20);
    line(m_address, "txtaddressc", "地　　址", 60);
    m_allergy = new QPlainTextEdit(panel);
    m_allergy->setObjectName(QStringLiteral("txtallergy"));
    m_allergy->setMaximumHeight(60);
    form->addRow(QStringLiteral("過敏反應"), m_allergy);
    m_blood = new QComboBox(panel);
    m_blood->setObjectName(QStringLiteral("cmbbltype"));
    m_blood->addItem(QString());
    m_blood->addItems(bloodTypes());
    form->addRow(QStringLiteral("血　　型"), m_blood);
    auto* panelButtons = new QGridLayout;
    for (int i = 0; i < 3; ++i)
        panelButtons->addWidget(pictureButton(kButtons[i], panel), 0, i);
    // Three buttons to a grid row, starting at row 1: i = 3 gives row 1 column 0, i = 5 row 1
    // column 2, i = 6 row 2 column 0 and i = 7 row 2 column 1.
    for (int i = 3; i < 8; ++i)
        panelButtons->addWidget(pictureButton(kButtons[i], panel), 1 + (i - 3) / 3, (i - 3) % 3);
    form->addRow(panelButtons);
    body->addWidget(panel, 0);
    layout->addLayout(body, 1);

    // These two buttons were made with text only. The text goes away only when the picture file
    // exists, so the button is never left empty by a missing file.
    for (auto [name, picture] : {std::pair{"cmdsearch2", "search2.png"}, std::pair{"cmdcalendar", "calendar.png"}})
        if (QPushButton* b = findChild<QPushButton*>(QLatin1String(name))) {
            const QString path = QDir(this->env().picturesDir()).filePath(QLatin1String(picture));
            if (QFile::exists(path)) {
                b->setIcon(QIcon(path));
                b->setText(QString());
            }
        }
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CounterForm::tick);
    // The timer stops before the frame goes back, so no further reading starts on a released form.
    connect(this, &StdForms::released, this, [this] {
        m_timer->stop();
        putBackFrame();
    });
}

// Covers a form destroyed without having been released. After a release this does nothing, because
// putBackFrame empties the saved state.
CounterForm::~CounterForm() { putBackFrame(); }

// Searches all descendants by object name, so buttons inside the panel are found too. An unknown
// name gives null.
QPushButton* CounterForm::button(const QString& name) const { return findChild<QPushButton*>(name); }

void CounterForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    pcondflag = framework::ScreenMode::Editing;
    m_date->setText(g().dateText(today()));
    // The doctor filter starts at the logged-in user only when that user is a doctor.
    m_doctor->clear();
    // If the query fails or counts no doctor of that code, the filter stays blank and the list
    // covers all doctors.
    if (passwordsOn() && !g()._xnowuser.trimmed().isEmpty()) {
        auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.sales WHERE salesno = :s AND domark = 1"),
                                    {{QStringLiteral("s"), g()._xnowuser.trimmed()}});
        if (n && n->toInt() > 0)
            m_doctor->setText(g()._xnowuser.trimmed());
    }
    applyRights();
    takeFrame();
    // Started last, when filters, rights and frame are in place. Nothing is read here, so the
    // first rows appear with the first tick, about a second later.
    m_timer->start();
}

void CounterForm::applyRights()
{
    struct Gate { const char* button; const char* form; };
    for (const Gate& gate : {Gate{"cmdappoint", "prectmreg"}, Gate{"cmdregister", "ctmreg"}, Gate{"cmdnewvisit", "visias"},
                             Gate{"cmdappointlist", "ctmreghis"}, Gate{"cmdvisitlist", "ctmhis"}, Gate{"cmdprint", "pdayctmreg"}})
        if (QPushButton* b = button(QLatin1String(gate.button)))
            b->setEnabled(mayOpen(QLatin1String(gate.form)));
    // The quick add writes a customer: the customer master's add right.
    const bool mayAdd = !passwordsOn() || core::functionRight(g(), 6, 1).mid(1, 1) != u"0";
    // Only a "0" as second character of the rights string turns the button off: "10" disables it,
    // "11" does not. A string shorter than two characters gives an empty piece, which also leaves
    // it enabled.
    button(QStringLiteral("cmdquickadd"))->setEnabled(mayAdd);
    // The grid stays usable whatever the rights are. A ticked row goes through openPaused, which
    // checks the right for the visit window itself.
    m_grid->setEnabled(true);
}

bool CounterForm::mayOpen(const QString& form) const
{
    const framework::ScreenRegistry* r = env().registry;
    // A form missing from the registry is refused first, even with passwords off.
    if (!r || !r->contains(form))
        return false;
    const auto* e = r->entry(form);
    // With passwords off, or for a form registered without a function, there is no right to look
    // up and the form may be opened.
    if (!passwordsOn() || !e || !e->function)
        return true;
    // The first character of the rights string decides about opening: "01" refuses, "10" allows.
    // An empty string allows as well.
    return !core::functionRight(g(), e->function->pad, e->function->bar).startsWith(u'0');
}

void CounterForm::takeFrame()
{
    framework::MainWindowFrame* frame = env().frame;
    // A state already saved must not be overwritten: a second call would save the counter's own
    // frame and lose the one to restore.
    if (!frame || m_savedFrame)
        return;
    m_savedFrame = frame->frameState();
    framework::FrameState s;
    s.menuBar = false;
    s.closeBox = false;
    s.maximizeButton = false;
    s.mdiMode = false;
    // "0": the main window loses its title bar as well; any other value keeps it.
    s.titleBar = g().getNmark(QStringLiteral("5"), core::m5_280_counterwin, 1) != u"0";
    s.maximized = false;
    // The size is cut to the space available in each direction: with 1280 x 1024 free, the window
    // becomes 1280 x 768.
    s.size = QSize(1366, 768).boundedTo(frame->availableSize());
    frame->applyFrame(s);
}

void CounterForm::putBackFrame()
{
    if (!m_savedFrame)
        return;
    if (framework::MainWindowFrame* frame = env().frame)
        frame->applyFrame(*m_savedFrame);
    // Emptying the saved state makes a repeated call harmless, which matters because both the
    // release and the destructor come here.
    m_savedFrame.reset();
}

CounterFilter CounterForm::filter() const
{
    // Text that gives no valid date yields an invalid QDate, which refresh treats as the list of
    // all dates.
    return {g().dateFromText(m_date->text()), m_doctor->text(), m_showSeen->isChecked()};
}

// Reads the list once and passes it to the model. When a query fails, it returns before the model
// is touched, so the grid goes on showing the previous rows. It does not look at the pause counter
// itself; that check belongs to tick.
void CounterForm::refresh()
{
    const CounterFilter f = filter();
    // Remembered before the model changes and set again at the end, so the user's place survives
    // the update. If the list became shorter, the scroll bar limits the value to its new range.
    const int scroll = m_grid->verticalScrollBar()->value();
    if (f.date.isValid()) {
        auto rows = readCounter(env().store, f, today());
        if (!rows)
            return;   // the next tick tries again; the refresh shows no messages
        m_model->update(*rows);
    } else {
        // Every date: the list's row identities, and the details of the rows in view.
        auto ids = readCounterIds(env().store, f);
        if (!ids)
            return;
        // rowAt gives -1 when no row lies at the top edge, as in an empty grid, so the start is
        // held at 0.
        const int top = qMax(0, m_grid->rowAt(0));
        // Rows that fit in the viewport plus two, for rows cut off at the edges: a height of 300
        // with rows of 30 gives 10 + 2 = 12. The inner qMax prevents a division by zero, the outer
        // one keeps at least one row for a very low grid.
        const int shown = qMax(1, m_grid->viewport()->height() / qMax(1, m_grid->verticalHeader()->defaultSectionSize())) + 2;
        // mid stops at the end of the list, so near the bottom, or after the list has shrunk,
        // fewer identities or none are taken.
        const QList<qint64> inView = ids->mid(top, shown);
        auto details = readCounter(env().store, f, today(), &inView);
        if (!details)
            return;
        m_model->update(*ids, *details);
    }
    m_grid->verticalScrollBar()->setValue(scroll);
}

void CounterForm::tick()
{
    if (m_paused == 0 && !isReleased())
        refresh();
}

// Opens a window and returns its answer, or an invalid QVariant when the user has no right to it.
// Callers must therefore check the answer before using it.
QVariant CounterForm::openPaused(const QString& form, const QVariantList& args)
{
    // The calendar and the two lookup windows only help to fill in a field here, so they open
    // without a rights check.
    if (!mayOpen(form) && form != u"calendar" && form != u"seeksales2" && form != u"lookctm")
        return {};
    // A counter and not a flag, so that when one paused window opens inside another, closing the
    // inner one does not resume the ticks too early.
    ++m_paused;
    const QVariant answer = env().registry->openModal(env(), form, args);
    --m_paused;
    refresh();
    return answer;
}

PatientDetails CounterForm::panelDetails() const
{
    PatientDetails d;
    d.ctmno = m_ctmno->text();
    d.ctmname = m_name->text();
    d.birthdate = g().dateFromText(m_birth->text());
    // 1 for male, 2 for female, 0 when neither is chosen. showPanel uses the same codes in
    // reverse.
    d.sex = m_male->isChecked() ? 1 : m_female->isChecked() ? 2 : 0;
    d.idno = m_idno->text();
    d.tel1 = m_tel->text();
    d.mobtel = m_mobile->text();
    d.addressc = m_address->text();
    d.allergy = m_allergy->toPlainText();
    d.bltype = m_blood->currentText();
    return d;
}

void CounterForm::showPanel(const PatientDetails& d)
{
    m_ctmno->setText(d.ctmno);
    m_name->setText(d.ctmname);
    m_birth->setText(g().dateText(d.birthdate));
    // Qt does not let the checked button of an exclusive group be unchecked. Without switching
    // this off for a moment, a patient with sex 0 would keep the mark of the one shown before.
    m_male->setAutoExclusive(false);
    m_female->setAutoExclusive(false);
    m_male->setChecked(d.sex == 1);
    m_female->setChecked(d.sex == 2);
    m_male->setAutoExclusive(true);
    m_female->setAutoExclusive(true);
    m_idno->setText(d.idno);
    m_tel->setText(d.tel1);
    m_mobile->setText(d.mobtel);
    m_address->setText(d.addressc);
    m_allergy->setPlainText(d.allergy);
    const int i = m_blood->findText(d.bltype);
    // A blood type not in the list gives -1 from findText and falls back to the blank entry at
    // index 0.
    m_blood->setCurrentIndex(i < 0 ? 0 : i);
}

void CounterForm::searchClick()
{
    // The search works on what is typed in the fields now. The early returns below leave the
    // fields as typed; only a filled or chosen patient reaches showPanel.
    m_panel->details = panelDetails();
    auto s = m_panel->search();
    if (!s) {
        (void)showFailure(s.status());  // shown
        return;
    }
    switch (s->outcome) {
    case PanelSearch::Outcome::Refused:
        core::msgbox(g(), s->message);
        return;
    case PanelSearch::Outcome::Filled:
        break;
    case PanelSearch::Outcome::Choose: {
        // The chooser is not opened through openPaused, so the pause is counted here by hand. The
        // two lines must stay paired, or the list would stop refreshing.
        ++m_paused;
        const QString number = masters::chooseCustomer(*this, m_panel->matches());
        --m_paused;
        if (auto c = m_panel->choose(number); !c) {
            (void)showFailure(c);  // shown
            return;
        }
        break;
    }
    }
    showPanel(m_panel->details);
}

void CounterForm::quickAddClick()
{
    // Repeats the rights decision made in applyRights for calls that do not come from a click on
    // the button.
    if (!button(QStringLiteral("cmdquickadd"))->isEnabled())
        return;
    m_panel->details = panelDetails();
    auto m = m_panel->quickAdd();
    if (!m) {
        (void)showFailure(m.status());  // shown
        return;
    }
    // Only the number is copied back; the other fields stay as the user typed them.
    m_ctmno->setText(m_panel->details.ctmno);
    core::msgbox(g(), *m);
}

void CounterForm::clearClick() { showPanel({}); }

void CounterForm::birthDateClick()
{
    const QVariant d = openPaused(QStringLiteral("calendar"), {g().dateFromText(m_birth->text())});
    // Closing the calendar without a date gives another type of answer, and the field then keeps
    // its text.
    if (d.typeId() == QMetaType::QDate)
        m_birth->setText(g().dateText(d.toDate()));
}

void CounterForm::registerClick() { (void)openPaused(QStringLiteral("ctmreg"), {2, 2, m_ctmno->text(), QStringLiteral("1")}); }  // unused

void CounterForm::appointmentClick() { (void)openPaused(QStringLiteral("prectmreg"), {2, 2, m_ctmno->text()}); }  // unused

void CounterForm::newVisitClick()
{
    // Name, birth date, sex and telephone are taken from the fields as they stand, including text
    // not yet saved. The blank fourth argument is where openVisit passes the trade number of an
    // existing registration.
    const PatientDetails d = panelDetails();
    (void)openPaused(QStringLiteral("visias"), {2, 2, d.ctmno, QString(), QStringLiteral("1"), d.ctmname, d.birthdate, d.sex, d.tel1});  // unused
}

void CounterForm::appointmentsClick()
{
    auto list = appointmentHistory(env().store, g(), m_ctmno->text(), today());
    // An empty history gives a message in place of a window. When the query itself fails, the
    // window is opened all the same.
    if (list && list->rowCount() == 0) {
        core::msgbox(g(), list->empty);
        return;
    }
    (void)openPaused(QStringLiteral("ctmreghis"), {m_ctmno->text()});  // unused
}

void CounterForm::visitsClick()
{
    auto list = visitHistory(env().store, g(), m_ctmno->text());
    // The same rule as for the appointments: only a successful but empty reading stops here.
    if (list && list->rowCount() == 0) {
        core::msgbox(g(), list->empty);
        return;
    }
    (void)openPaused(QStringLiteral("ctmhis"), {m_ctmno->text()});  // unused
}

void CounterForm::printClick() { (void)openPaused(QStringLiteral("pdayctmreg"), {17, 7, 1}); }  // unused

void CounterForm::doctorPickClick()
{
    const QVariant d = openPaused(QStringLiteral("seeksales2"), {QString(10, u' ')});
    // Neither an invalid answer, nor "NOSHOW", nor blanks may replace the doctor already entered.
    if (d.isValid() && d.toString() != u"NOSHOW" && !d.toString().trimmed().isEmpty())
        m_doctor->setText(d.toString().trimmed());
    m_doctor->setFocus();
}

// Opens the visit for a ticked registration and then takes the tick off again. openPaused has read
// the list anew by then, so the row may have moved, say from 4 to 3; it is therefore looked up by
// its identity and not by its old position. If the registration has left the list, nothing is
// cleared.
void CounterForm::openVisit(const CounterRow& row)
{
    (void)openPaused(QStringLiteral("visias"), {2, 2, row.ctmno, row.tradeno, QStringLiteral("1"), QString(), 0, QString(), QString(),
                                                m_doctor->text()});  // unused
    // The tick has done its work: clear it on the row of that registration.
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (const CounterRow r = m_model->row(i); r.rowid == row.rowid && r.chkmk)
            m_model->setData(m_model->index(i, 0), Qt::Unchecked, Qt::CheckStateRole);
}

void CounterForm::closeClick() { release(); }

} // namespace vn::clinic
