#include "clinic/registrationform.h"
#include "core/messages.h"

#include "clinic/age.h"
#include "clinic/listpicker.h"
#include "clinic/timeslots.h"
#include "core/settingpositions.h"
#include "clinic/clinicscreens.h"
#include "framework/browselist.h"
#include "framework/registry.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

enum class Button { None, Dots, Calendar };

// The form's entry fields as a table: field, caption, width, its button.
struct EntryField {
    const char* field;
    const char* caption;
    int row, column;
    Button button;
};

const EntryField kEntries[] = {
    {"tradeno", "掛號單號", 0, 0, Button::None},   {"datadate", "建檔日期", 0, 1, Button::Calendar},
    {"regdate", "掛號日期", 0, 2, Button::Calendar}, {"ctmno", "病歷編號", 1, 0, Button::Dots},
    {"salesno", "醫師代號", 1, 1, Button::Dots},     {"hrno", "時        段", 1, 2, Button::Dots},
    {"idtype", "身  份  別", 2, 0, Button::Dots},    {"regtype", "掛  號  別", 2, 1, Button::Dots},
    {"distype", "優  待  別", 2, 2, Button::Dots},   {"cmtype", "科        別", 3, 0, Button::Dots},
    {"dctype", "種        類", 3, 1, Button::Dots},  {"regno", "診        號", 3, 2, Button::None},
    {"helthno", "健保卡號", 4, 0, Button::None},     {"srno", "就醫序號", 4, 1, Button::None},
    {"regpeople", "看診人數", 4, 2, Button::None},   {"regprice", "掛  號  費", 5, 0, Button::None},
    {"saleprice", "服務獎金", 5, 1, Button::None},   {"deposit", "押        金", 5, 2, Button::None},
    {"emprice", "急        診", 6, 0, Button::None},  {"amount", "實收合計", 6, 1, Button::None},
    {"freason", "免收原因", 6, 2, Button::None},     {"regrem", "掛號囑咐", 7, 0, Button::Dots},
};

const char* kMarks[][2] = {{"firstmk", "初診"}, {"rptmk", "看報告"}, {"arrmark", "報到"}, {"trmark", "看診"},
                           {"paymark", "結帳"}, {"medmark", "領藥"}, {"cancelmk", "取消"}};

const char* kDisplays[][2] = {{"ctmname", "姓        名"}, {"birthdate", "出生日期"}, {"age", "年        齡"}, {"idno", "身份證號"},
                              {"tel1", "電        話"},   {"sex", "性        別"},     {"salesname", "醫師名稱"}, {"regtime", "時        間"}};

QString lookupText(store::Store& st, const char* sql, const QString& key)
{
    if (key.trimmed().isEmpty())
        return {};
    auto v = st.scalar(QLatin1String(sql), {{QStringLiteral("k"), key.trimmed()}});
    return v ? v->toString() : QString();
}

} // namespace

RegistrationForm::RegistrationForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("ctmreg")), m_book(std::make_unique<RegistrationBook>(env.store, env.g))
{
    setWindowTitle(QStringLiteral("看診掛號管理系統"));
    function = framework::MenuPosition{17, 4};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (const EntryField& e : kEntries) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt") + QLatin1String(e.field));
        m_fields.insert(QLatin1String(e.field), edit);
        auto* cell = new QHBoxLayout;
        cell->addWidget(edit, 1);
        if (e.button != Button::None) {
            auto* b = new QPushButton(e.button == Button::Dots ? QStringLiteral("...") : QStringLiteral("萬年曆"), this);
            b->setObjectName(QStringLiteral("cmd") + QLatin1String(e.field));
            b->setMaximumWidth(e.button == Button::Dots ? 28 : 60);
            const QString f = QLatin1String(e.field);
            connect(b, &QPushButton::clicked, this, [this, f, kind = e.button] {
                if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
                    return;   // the buttons act only while adding or editing
                if (kind == Button::Calendar)
                    calendarClick(f);
                else if (f == u"hrno")
                    slotClick();
                else if (f == u"salesno")
                    doctorClick();
                else if (f == u"ctmno")
                    patientLeft();
                else
                    usedValuesClick(f);
            });
            cell->addWidget(b);
            m_dots.append(b);
        }
        grid->addWidget(new QLabel(QString::fromUtf8(e.caption), this), e.row, e.column * 2);
        grid->addLayout(cell, e.row, e.column * 2 + 1);
    }
    m_fields.value(QStringLiteral("amount"))->setReadOnly(true);
    for (const char* f : {"tradeno", "ctmno", "salesno", "hrno"})
        m_fields.value(QLatin1String(f))->installEventFilter(this);
    connect(m_fields.value(QStringLiteral("regdate")), &QLineEdit::editingFinished, this, &RegistrationForm::dateLeft);
    for (const char* f : {"regprice", "saleprice", "deposit"})
        connect(m_fields.value(QLatin1String(f)), &QLineEdit::editingFinished, this, &RegistrationForm::feesLeft);
    connect(m_fields.value(QStringLiteral("ctmno")), &QLineEdit::editingFinished, this, &RegistrationForm::refreshDisplays);
    connect(m_fields.value(QStringLiteral("salesno")), &QLineEdit::editingFinished, this, &RegistrationForm::refreshDisplays);
    connect(m_fields.value(QStringLiteral("hrno")), &QLineEdit::editingFinished, this, [this] {
        QLineEdit* h = m_fields.value(QStringLiteral("hrno"));
        h->setText(slotCode(h->text()));
        refreshDisplays();
    });
    layout->addLayout(grid);

    auto* marks = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("掛號類別"), this);
    auto* kindsRow = new QHBoxLayout(kinds);
    auto* states = new QGroupBox(QStringLiteral("狀態註記"), this);
    auto* statesRow = new QHBoxLayout(states);
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kMarks[i][1]), i < 2 ? kinds : states);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(kMarks[i][0]));
        (i < 2 ? kindsRow : statesRow)->addWidget(box);
        m_marks.insert(QLatin1String(kMarks[i][0]), box);
    }
    marks->addWidget(kinds);
    marks->addWidget(states, 1);
    layout->addLayout(marks);

    auto* shown = new QGroupBox(QStringLiteral("病患資料"), this);
    auto* shownGrid = new QGridLayout(shown);
    for (int i = 0; i < 8; ++i) {
        auto* value = new QLabel(shown);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(kDisplays[i][0]));
        value->setMinimumWidth(120);
        value->setFrameShape(QFrame::StyledPanel);
        shownGrid->addWidget(new QLabel(QString::fromUtf8(kDisplays[i][1]), shown), i / 4, (i % 4) * 2);
        shownGrid->addWidget(value, i / 4, (i % 4) * 2 + 1);
        m_displays.insert(QLatin1String(kDisplays[i][0]), value);
    }
    layout->addWidget(shown);

    auto* bar = new QHBoxLayout;
    struct Cmd { const char* name; const char* caption; std::function<void()> click; };
    const Cmd cmds[] = {
        {"newbtn", "新增", [this] { (void)newClick(); }},   {"seabtn", "查詢", [this] { seaClick(); }},
        {"editbtn", "修改", [this] { (void)editClick(); }}, {"delbtn", "刪除", [this] { (void)delClick(); }},
        {"savebtn", "存檔", [this] { (void)saveClick(); }}, {"abortbtn", "還原", [this] { abortClick(); }},
        {"prnbtn", "列印", [this] { prnClick(); }},          {"topbtn", "首筆", [this] { (void)move(0); }},
        {"backbtn", "上筆", [this] { (void)move(-1); }},     {"nextbtn", "下筆", [this] { (void)move(1); }},
        {"endbtn", "末筆", [this] { (void)move(2); }},       {"browbtn", "瀏覽", [this] { browseClick(); }},
        {"showbtn", "調整", [this] { adjustClick(); }},
        {"closebtn", "離開", [this] { closeClick(); }},
    };
    for (const Cmd& c : cmds) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        connect(b, &QPushButton::clicked, this, c.click);
        bar->addWidget(b);
    }
    layout->addLayout(bar);
    layout->addStretch();
}

// The code fields' lookup windows.
static const char* lookupWindowOf(const QString& field)
{
    static const std::pair<const char*, const char*> windows[] = {
        {"tradeno", "seekctmreg"}, {"ctmno", "seekctm"}, {"salesno", "seeksales1"}, {"hrno", "seekrgtime"}};
    for (const auto& [f, w] : windows)
        if (field == QLatin1String(f))
            return w;
    return nullptr;
}

bool RegistrationForm::eventFilter(QObject* watched, QEvent* e)
{
    const bool f2 = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier;
    if (f2 || e->type() == QEvent::MouseButtonDblClick)
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            if (it.value() == watched && lookupWindowOf(it.key()))
                return lookupClick(it.key());
    return StdForms::eventFilter(watched, e);
}

bool RegistrationForm::lookupClick(const QString& field)
{
    const char* window = lookupWindowOf(field);
    QLineEdit* edit = m_fields.value(field);
    if (!window || !edit || edit->isReadOnly() || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
        return false;
    if (!env().registry || !env().registry->contains(QLatin1String(window)))
        return false;
    const QVariant picked = env().registry->openModal(env(), QLatin1String(window), {edit->text(), 0, 0});
    if (picked.isValid() && picked.toString() != u"NOSHOW") {
        edit->setText(field == u"hrno" ? slotCode(picked.toString()) : picked.toString().trimmed());
        refreshDisplays();
    }
    edit->setFocus();
    return true;
}

QPushButton* RegistrationForm::button(const QString& name) const { return findChild<QPushButton*>(name); }

store::Status RegistrationForm::loadOrder()
{
    auto q = env().store.exec(QStringLiteral("SELECT %1 FROM rg.ctmreg ORDER BY tradeno, %1").arg(store::Dialect::rowIdentity()));
    if (!q)
        return q.status();
    m_order.clear();
    while (q->next())
        m_order.append(q->value(0).toLongLong());
    return store::Status::ok();
}

store::Status RegistrationForm::openData() { return loadOrder(); }

bool RegistrationForm::loadAt(int index)
{
    if (index < 0 || index >= m_order.size()) {
        m_entry = {};
        m_at = -1;
        showEntry();
        return false;
    }
    auto r = m_book->load(m_order[index]);
    if (!r)
        return false;
    m_entry = *r;
    m_at = index;
    showEntry();
    return true;
}

void RegistrationForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Browsing);
    (void)loadAt(0);
    applyEditing();
    if (args.size() >= 4) {
        // Opened with a patient: a new registration for that patient at once.
        if (!newClick())
            return;
        m_fields.value(QStringLiteral("ctmno"))->setText(args.at(2).toString());
        QDate date = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
        if (args.size() >= 7) {
            const QVariant d = args.at(4);
            date = d.typeId() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString(), Qt::ISODate);
            m_fields.value(QStringLiteral("salesno"))->setText(args.at(5).toString().trimmed());
            m_fields.value(QStringLiteral("hrno"))->setText(args.at(6).toString().trimmed());
        }
        m_fields.value(QStringLiteral("regdate"))->setText(g().dateText(date));
        refreshDisplays();
        m_fields.value(QStringLiteral("ctmno"))->setFocus();
    }
}

void RegistrationForm::showEntry()
{
    const QVariantMap v = m_entry.values();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QVariant value = v.value(it.key());
        if (it.key() == u"regdate" || it.key() == u"datadate")
            it.value()->setText(g().dateText(QDate::fromString(value.toString(), Qt::ISODate)));
        else
            it.value()->setText(value.toString());
    }
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        it.value()->setChecked(v.value(it.key()).toInt() == 1);
    refreshDisplays();
}

Registration RegistrationForm::readEntry() const
{
    QVariantMap v;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() == u"regdate" || it.key() == u"datadate") {
            const QDate d = g().dateFromText(it.value()->text());
            v.insert(it.key(), d.isValid() ? d.toString(Qt::ISODate) : QString());
        } else {
            v.insert(it.key(), it.value()->text());
        }
    }
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        v.insert(it.key(), it.value()->isChecked() ? 1 : 0);
    Registration r = Registration::fromValues(v);
    r.rowid = m_entry.rowid;
    r.numberTaken = m_entry.numberTaken;
    r.sequenceTaken = m_entry.sequenceTaken;
    if (r.numberTaken)
        r.tradeno = m_entry.tradeno;
    if (r.sequenceTaken)
        r.srno = m_entry.srno;
    return r;
}

void RegistrationForm::refreshDisplays()
{
    store::Store& st = env().store;
    const QString ctmno = m_fields.value(QStringLiteral("ctmno"))->text();
    auto q = st.exec(QStringLiteral("SELECT ctmname, birthdate, age, idno, tel1, sex FROM st.ctm WHERE ctmno = :k"), {{QStringLiteral("k"), ctmno.trimmed()}});
    const bool found = q && !ctmno.trimmed().isEmpty() && q->next();
    m_displays.value(QStringLiteral("ctmname"))->setText(found ? q->value(0).toString() : QString());
    m_displays.value(QStringLiteral("birthdate"))->setText(found ? g().dateText(QDate::fromString(q->value(1).toString(), Qt::ISODate)) : QString());
    m_displays.value(QStringLiteral("age"))->setText(found ? q->value(2).toString() : QString());
    m_displays.value(QStringLiteral("idno"))->setText(found ? q->value(3).toString() : QString());
    m_displays.value(QStringLiteral("tel1"))->setText(found ? q->value(4).toString() : QString());
    const int sex = found ? q->value(5).toInt() : 0;
    m_displays.value(QStringLiteral("sex"))->setText(sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString());
    m_displays.value(QStringLiteral("salesname"))
        ->setText(lookupText(st, "SELECT salesname FROM st.sales WHERE salesno = :k", m_fields.value(QStringLiteral("salesno"))->text()));
    auto time = slotTimeOf(st, m_fields.value(QStringLiteral("hrno"))->text());
    m_displays.value(QStringLiteral("regtime"))->setText(time ? *time : QString());
}

void RegistrationForm::applyEditing()
{
    const bool editing = pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setReadOnly(!editing || it.key() == u"amount");
    for (QCheckBox* b : m_marks)
        b->setEnabled(editing);
    QLineEdit* number = m_fields.value(QStringLiteral("tradeno"));
    number->setReadOnly(!(pcondflag == framework::ScreenMode::Adding && m_book->typedNumbers()));
    QLineEdit* seq = m_fields.value(QStringLiteral("srno"));
    if (m_sequenceLocked) {
        seq->setReadOnly(true);
        seq->setStyleSheet(QStringLiteral("background: rgb(255,255,128);"));
    } else {
        seq->setStyleSheet(QString());
    }
    const bool browsing = pcondflag == framework::ScreenMode::Browsing;
    struct Gate { const char* name; bool on; };
    for (const Gate& gate : {Gate{"newbtn", browsing && hasRight(2)}, Gate{"seabtn", browsing && hasRight(3)},
                             Gate{"editbtn", browsing && hasRight(4) && m_at >= 0}, Gate{"delbtn", browsing && hasRight(5) && m_at >= 0},
                             Gate{"prnbtn", browsing && hasRight(6) && m_at >= 0 && env().registry && env().registry->contains(QStringLiteral("pctmreg"))}, Gate{"savebtn", editing}, Gate{"abortbtn", editing},
                             Gate{"topbtn", browsing}, Gate{"backbtn", browsing}, Gate{"nextbtn", browsing}, Gate{"endbtn", browsing},
                             Gate{"closebtn", browsing}, Gate{"showbtn", browsing && hasRight(7)},
                             Gate{"browbtn", browsing}})
        button(QLatin1String(gate.name))->setEnabled(gate.on);
}

bool RegistrationForm::newClick()
{
    if (!hasRight(2))
        return false;
    m_entry = {};
    m_entry.datadate = g()._xtoday;
    setMode(framework::ScreenMode::Adding);
    auto n = m_book->previewNumber();
    m_entry.tradeno = n ? *n : QString();
    if (!m_book->typedSequence())
        m_sequenceLocked = true;
    showEntry();
    applyEditing();
    m_fields.value(m_book->typedNumbers() ? QStringLiteral("tradeno") : QStringLiteral("datadate"))->setFocus();
    return true;
}

bool RegistrationForm::editClick()
{
    if (!hasRight(4) || m_at < 0)
        return false;
    setMode(framework::ScreenMode::Editing);
    applyEditing();
    return true;
}

void RegistrationForm::dateLeft()
{
    if (pcondflag != framework::ScreenMode::Adding)
        return;   // editing a date never renumbers a registration
    const QDate d = g().dateFromText(m_fields.value(QStringLiteral("regdate"))->text());
    if (!d.isValid() || m_book->typedSequence())
        return;
    m_sequenceLocked = true;
    auto n = m_book->previewSequence(d);
    m_fields.value(QStringLiteral("srno"))->setText(QString::number(n ? *n : 0));
    applyEditing();
}

void RegistrationForm::feesLeft()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    m_fields.value(QStringLiteral("amount"))->setText(readEntry().total().toString(4));
}

void RegistrationForm::patientLeft()
{
    // The "..." beside the patient: the customer query window, cCtmno its answer.
    const QVariant picked = env().registry && env().registry->contains(QStringLiteral("ctmsfmt"))
        ? env().registry->openModal(env(), QStringLiteral("ctmsfmt"), {})
        : QVariant();
    const QString number = picked.toString();
    if (!number.trimmed().isEmpty() && number != u"NOSHOW")
        m_fields.value(QStringLiteral("ctmno"))->setText(number.trimmed());
    refreshDisplays();
}

bool RegistrationForm::saveClick()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return false;
    const bool adding = pcondflag == framework::ScreenMode::Adding;
    Registration r = readEntry();
    if (adding && !m_book->typedNumbers() && !r.numberTaken)
        r.tradeno.clear();   // the preview is only shown; the number is taken now
    if (adding && !m_book->typedSequence() && !r.sequenceTaken)
        r.srno = 0;
    const store::Status s = m_book->save(r, adding);
    // A refused save keeps the entry and the numbers it took, in its mode.
    m_entry = r;
    showEntry();
    if (!s) {
        core::msgbox(g(), s.message());
        return false;
    }
    (void)loadOrder();
    m_at = int(m_order.indexOf(r.rowid));
    const bool goOn = g().getmark(framework::m113_nocontinue, 1) != u"1"
        && core::msgbox(g(), store::uiText(g().english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == core::Answer::Yes;
    if (goOn && adding)
        return newClick();
    if (!goOn)
        setMode(framework::ScreenMode::Browsing);
    applyEditing();
    return true;
}

void RegistrationForm::abortClick()
{
    setMode(framework::ScreenMode::Browsing);
    (void)loadOrder();
    (void)loadAt(qMax(0, qMin(m_at, int(m_order.size()) - 1)));
    applyEditing();
}

bool RegistrationForm::delClick()
{
    if (!hasRight(5) || m_at < 0 || pcondflag != framework::ScreenMode::Browsing)
        return false;
    if (core::msgbox(g(), store::uiText(g().english(), "N是否確定刪除?", "NAre you sure you deleted?")) != core::Answer::Yes)
        return false;
    if (const store::Status s = m_book->remove(m_entry); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    (void)loadOrder();
    (void)loadAt(qMin(m_at, int(m_order.size()) - 1));
    applyEditing();
    return true;
}

bool RegistrationForm::move(int where)
{
    if (pcondflag != framework::ScreenMode::Browsing || m_order.isEmpty())
        return false;
    (void)loadOrder();
    const int last = int(m_order.size()) - 1;
    const int to = where == 0 ? 0 : where == 2 ? last : qBound(0, m_at + where, last);
    const bool moved = loadAt(to);
    applyEditing();
    return moved;
}

void RegistrationForm::seaClick()
{
    if (!hasRight(3) || pcondflag != framework::ScreenMode::Browsing)
        return;
    if (!env().registry || !env().registry->contains(QStringLiteral("ctmregsfmt")))
        return;
    // cTradeno: what the query window answers; blank or "NOSHOW" is nothing chosen.
    const QString picked = env().registry->openModal(env(), QStringLiteral("ctmregsfmt"), {}).toString();
    if (picked.trimmed().isEmpty() || picked == u"NOSHOW")
        return;
    auto r = m_book->find(picked);
    (void)loadOrder();
    (void)loadAt(r ? int(m_order.indexOf(r->rowid)) : 0);
    applyEditing();
}

void RegistrationForm::prnClick()
{
    if (!hasRight(6) || !env().registry || !env().registry->contains(QStringLiteral("pctmreg")))
        return;
    (void)env().registry->openModal(env(), QStringLiteral("pctmreg"), {m_entry.tradeno});
}

void RegistrationForm::browseClick()
{
    if (pcondflag != framework::ScreenMode::Browsing)
        return;
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookctmregbrs"), framework::BrowseList::sortable(registrationBrowseSet()));
    if (key.trimmed().isEmpty())
        return;
    auto r = m_book->find(key);
    (void)loadOrder();
    // A registration deleted meanwhile: the first one.
    (void)loadAt(r ? int(m_order.indexOf(r->rowid)) : 0);
    applyEditing();
}

void RegistrationForm::adjustClick()
{
    if (pcondflag == framework::ScreenMode::Browsing && hasRight(7))
        framework::openAdjustment(*this, {}, m_adjustName);
}

void RegistrationForm::usedValuesClick(const QString& field)
{
    const UsedValuesPicker* p = usedValuesPicker(field);
    if (!p)
        return;
    auto values = usedValues(env().store, field);
    if (!values)
        return;
    if (values->isEmpty()) {
        auto any = env().store.scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg"));
        if (any && any->toInt() == 0) {
            core::msgbox(g(), QStringLiteral("S 查無資料"));
            return;
        }
    }
    const QString picked = pickFromList(env(), QLatin1String(p->form), QString::fromUtf8(p->caption), {QString::fromUtf8(p->header), QString()},
                                        {*values, QStringList()}, 0, QString(20, u' '), true);
    if (!picked.trimmed().isEmpty()) {
        m_fields.value(field)->setText(picked.trimmed());
        m_fields.value(field)->setFocus();
    }
}

void RegistrationForm::slotClick()
{
    const QDate d = g().dateFromText(m_fields.value(QStringLiteral("regdate"))->text());
    if (!d.isValid()) {
        core::msgbox(g(), QStringLiteral("S 請選擇掛號日期"));
        return;
    }
    auto rows = slotDoctors(env().store, d, m_fields.value(QStringLiteral("salesno"))->text());
    if (!rows)
        return;
    if (rows->isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 查無資料"));
        return;
    }
    QList<QStringList> columns(7);
    for (const SlotDoctorRow& r : *rows) {
        columns[0].append(r.hrno);
        columns[1].append(r.salesno);
        columns[2].append(r.salesname);
        columns[3].append(r.regtime);
        columns[4].append(QString::number(r.rptmk));
        columns[5].append(QString::number(r.firstmk));
        columns[6].append(QString::number(r.othermk));
    }
    const QString picked = pickFromList(env(), QStringLiteral("lookhrno"), QStringLiteral("時段選擇視窗"),
                                        {QStringLiteral("時段代號"), QStringLiteral("醫師代碼"), QStringLiteral("醫師名稱"), QStringLiteral("時間"),
                                         QStringLiteral("預約看報告"), QStringLiteral("預約初診"), QStringLiteral("預約其他")},
                                        columns, 0, QString(10, u' '), false);
    if (!picked.trimmed().isEmpty()) {
        m_fields.value(QStringLiteral("hrno"))->setText(picked.trimmed());
        m_fields.value(QStringLiteral("hrno"))->setFocus();
        refreshDisplays();
    }
}

void RegistrationForm::doctorClick()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("seeksales3")))
        return;
    const QString picked = env().registry->openModal(env(), QStringLiteral("seeksales3"), {QString(20, u' ')}).toString();
    if (!picked.trimmed().isEmpty() && picked != u"NOSHOW") {
        m_fields.value(QStringLiteral("salesno"))->setText(picked.trimmed());
        refreshDisplays();
    }
}

void RegistrationForm::calendarClick(const QString& field)
{
    if (!env().registry || !env().registry->contains(QStringLiteral("calendar")))
        return;
    QLineEdit* e = m_fields.value(field);
    const QVariant d = env().registry->openModal(env(), QStringLiteral("calendar"), {g().dateFromText(e->text())});
    if (d.typeId() == QMetaType::QDate && d.toDate().isValid()) {
        e->setText(g().dateText(d.toDate()));
        if (field == u"regdate")
            dateLeft();
    }
}

} // namespace vn::clinic
