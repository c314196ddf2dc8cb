/*
 * Drives the course master screen and its dialog of ten service bonuses, both working on the one
 * course_v cursor of the form's session. The command menu is given callbacks, and a save passes
 * through three of them: prepareSave checks, numbers and asks, inSave writes, and askContinue
 * reports. The copy agreed to and the copy made travel between them in m_copyAtSave and
 * m_copiedAtSave. A field table builds the controls into maps keyed by column name, which binding,
 * captions and mode changes then look up. MorePrice receives the form as an argument and writes
 * straight into its cursor.
 */
#include "courses/courseform.h"
#include "core/messages.h"

#include "courses/coursewindows.h"

#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/getimage.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace vn::courses {

namespace {

// One name serves as the catalogue view, the cursor's alias and the table name given to the menu
// and the navigator, so all three must change together.
const QString kCourse = QStringLiteral("course_v");

using framework::HeaderField;
using enum framework::FieldEntry;

// The course screen as a user reads it, three to a row: what the course is,
// its prices and bonuses, its dates and marks; the descriptions, with the
// picture beside them, stand under them. 療程 in a caption follows the industry word; the
// five price levels are named by the settings.
const HeaderField kFields[] = {
    {.field = "cono", .caption = "療程代號", .entry = Lookup, .picker = "seekcourse", .table = "course", .key = "cono", .name = "fgetkey1"},
    // Chosen from the list of kinds, its name shown beside it.
    {.field = "cokno", .caption = "療程類別", .entry = Lookup, .table = "cokind", .key = "cokno"},
    {"coname", "療程名稱"},
    {"cospec", "療程說明"},
    {"goodno", "貨品代號", Lookup, "seekgood", "goods", "goodno"},
    {"unit", "單位"},
    {"listprice", "標準售價", Amount},
    {"listprice1", "", Amount},
    {"listprice2", "", Amount},
    {"listprice3", "", Amount},
    {"listprice4", "", Amount},
    {"listprice5", "", Amount},
    {"cost", "單位成本", Amount},
    {"price", "服務獎金", Amount},
    {"bonusprice", "業務獎金", Amount},
    {"datadate", "建檔日期", Date},
    {"enddate", "有效日期", Date},
    {"bommk", "套裝療程", Tick},
    {"chkmark", "檢查項目", Tick},
    {"photopath", "照片檔名", Picture},
    {"desc2", "詳細說明", Memo},
    {"remark", "備註", Memo},
};

// The ten service bonuses of a course, two to a row; the first is the
// course's own `price`.
const HeaderField kBonusFields[] = {
    {.field = "price", .caption = "服務獎金1", .entry = Amount, .name = "price1"},
    {"price2", "服務獎金2", Amount},
    {"price3", "服務獎金3", Amount},
    {"price4", "服務獎金4", Amount},
    {"price5", "服務獎金5", Amount},
    {"price6", "服務獎金6", Amount},
    {"price7", "服務獎金7", Amount},
    {"price8", "服務獎金8", Amount},
    {"price9", "服務獎金9", Amount},
    {"price10", "服務獎金10", Amount},
};

// The course cursor: the editing set with its code written when a course is added.
store::ViewDef courseEditingSet(const store::Store& st)
{
    // The definition is copied before it is changed, so the catalogue's own view stays as it was.
    // A view missing from the catalogue gives an empty definition instead of a null pointer.
    const store::ViewDef* v = st.catalog().view(kCourse);
    store::ViewDef def = v ? *v : store::ViewDef{};
    for (store::ViewField& f : def.fields)
        if (f.name == u"cono" && def.props.sendUpdates) {
            // The view's column is tied to its base column by name. This happens only when the
            // view sends updates at all, so a read-only view stays read-only.
            f.updatable = true;
            f.updateName = QStringLiteral("oi!course.cono");
        }
    return def;
}

} // namespace

// The menu and the navigator are made in the initializer list because build() sets their
// properties and callbacks straight away.
CourseForm::CourseForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("course")), m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("療程基本資料管理系統"));
    pxytype = 2;
    build();
}

// Wires the callbacks first and makes the controls afterwards. That order works because the
// callbacks run only later, when m_fields and m_buttons have been filled; a callback run during
// build() would find those maps empty.
void CourseForm::build()
{
    m_cmd->ptablename = kCourse;
    m_cmd->pmainfield = QStringLiteral("cono");
    m_cmd->pitemtables = {};
    m_pointer->ptablename = kCourse;
    m_pointer->pmainkey = QStringLiteral("cono");
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browseClick(); };
    m_cmd->seekprg = [this] { queryClick(); };
    m_cmd->printprg = [this] {
        if (env().registry)
            env().registry->openModal(env(), QStringLiteral("pcourse"), {});
    };
    // Prepares a fresh course: the next code and today's date go into the cursor, then the form is
    // refreshed. With serial codes the number shown here is provisional, for prepareSave asks
    // again with true and overwrites it.
    m_cmd->afterNew = [this] {
        nPcondflag = 1;
        store::Cursor* c = course();
        auto code = nextCourseCode(env().store, g(), false);
        // showFailure answers true for a good status, so this return is the failure path; the code
        // and the date are then left unfilled.
        if (!showFailure(code.status()))
            return;
        showFailure(c->setValues({{QStringLiteral("cono"), *code}, {QStringLiteral("datadate"), g()._xtoday}}));
        auto* key = qobject_cast<framework::FGetKey*>(m_fields.value(QStringLiteral("cono")));
        refreshForm();
        // A serial code is not typed: the focus goes to the date.
        key->text1()->setEnabled(!serialCourseCodes(g()));
        focusObject(serialCourseCodes(g()) ? QStringLiteral("form1.datadate") : QStringLiteral("form1.fgetkey1.text1"));
    };
    // Only the 1 set after a new course lets prepareSave offer the goods copy; the 3 set here
    // means an edited course is saved without that question.
    m_cmd->afterEdit = [this] { nPcondflag = 3; };
    m_cmd->beforeSave = [this] { return prepareSave(); };
    // Both steps work through the store handed in, not env().store, so they run as part of the
    // save. The duplicate check is limited to adding, since an edited course is already on file
    // under its own code. Any failed status is returned to the menu.
    m_cmd->inSave = [this](store::Store& st) {
        if (pcondflag == framework::ScreenMode::Adding)
            if (store::Status s = refuseCourseStoredMeanwhile(st, course()->value(QStringLiteral("cono")).toString()); !s)
                return s;
        // Cleared before the attempt, so a copy that fails leaves nothing for askContinue to
        // report as done.
        m_copiedAtSave.reset();
        if (m_copyAtSave) {
            auto done = writeCourseGoods(st, g(), *m_copyAtSave);
            if (!done)
                return done.status();
            m_copiedAtSave = *done;
        }
        return store::Status::ok();
    };
    // The copy is announced here and not in inSave, where the save is still under way. Both values
    // are then cleared so that the next course starts without them, and only after that comes the
    // question whether to go on.
    m_cmd->askContinue = [this] {
        if (m_copiedAtSave)
            core::msgbox(g(), goodsCopiedMessage(g().english(), *m_copiedAtSave));
        m_copyAtSave.reset();
        m_copiedAtSave.reset();
        return askToContinue(g());
    };
    // The check uses oldValue, the code as it was read, so a change still waiting in the buffer
    // can't direct it at another course.
    m_cmd->inDelete = [this](store::Store& st) {
        return masters::refuseDeleteInUse(st, QStringLiteral("oi.course"), course()->oldValue(QStringLiteral("cono")).toString(), g()._xglname);
    };
    m_cmd->afterClose = [this] { g()._xtelstatus = 0; };

    // Toolbar and navigator on top, the fields three to a row, the
    // descriptions with the picture beside them in the room that is left,
    // the two buttons under them and the help bar at the foot.
    auto* layout = new framework::DocumentLayout(*this, 3);
    layout->setToolbar(m_cmd, m_pointer);
    QWidget* box = layout->body();
    // A second container beside the field grid: the descriptions go into its grid on the left and
    // the picture to its right, with stretch factors 2 and 1.
    auto* below = new QWidget(box);
    auto* belowRow = new QHBoxLayout(below);
    belowRow->setContentsMargins(0, 0, 0, 0);
    auto* memos = new QGridLayout;
    belowRow->addLayout(memos, 2);
    // The first callback makes the control for one table row and returns the widget to place in
    // the grid, or null when it has already put the control into the lower container. The second
    // callback adds extras to a field, such as a calendar button or a percent mark. Every branch
    // must enter its control in m_fields, or openData will not bind it.
    layout->addFields(
        kFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString name = f.fieldName();
            const QString caption = f.captionText();
            QWidget* w = nullptr;
            switch (f.entry) {
            case Lookup: {
                // A lookup without a picker is the course kind, the only such row in the table; it
                // becomes a combo instead of a key field.
                if (!f.picker) {
                    // The kind: code and name of every kind, and the chosen kind's name beside it.
                    auto* kindBox = new QWidget(box);
                    auto* kindRow = new QHBoxLayout(kindBox);
                    kindRow->setContentsMargins(0, 0, 0, 0);
                    auto* kindLabel = new QLabel(caption, kindBox);
                    kindLabel->setObjectName(QStringLiteral("label1"));
                    m_kind = new framework::Combo(name, kindBox);
                    m_kindName = new QLineEdit(kindBox);
                    m_kindName->setObjectName(QStringLiteral("cokname"));
                    m_kindName->setEnabled(false);
                    m_kindName->setToolTip(QStringLiteral("類別名稱"));
                    kindRow->addWidget(kindLabel);
                    kindRow->addWidget(m_kind, 1);
                    kindRow->addWidget(m_kindName, 2);
                    // The map holds the combo itself, not the box around it, because openData
                    // finds the binding by casting the stored widget. The early return below also
                    // skips the general insert, which would store the box.
                    m_fields.insert(name, m_kind);
                    m_labels.insert(name, kindLabel);
                    connect(m_kind, &QComboBox::currentTextChanged, this, [this] { showKindName(); });
                    return kindBox;
                }
                auto* key = framework::lookupField(box, {}, f, caption, name == u"cono");
                key->rule().pshoworder = name == u"cono" ? QStringLiteral("coursen") : QStringLiteral("goodn");
                // A goods code not on file is kept: "轉貨品" can make it.
                if (name == u"goodno")
                    key->rule().pexitcond = framework::exitcond::always;
                m_labels.insert(name, key->label1());
                w = key;
                break;
            }
            case Tick:
                w = new framework::ChkBox(name, box, caption);
                // A tick box carries its own caption, so its label entry is null and must not be
                // used to set text; applyCaptions changes the caption of bommk through the box
                // instead.
                m_labels.insert(name, nullptr);
                break;
            // The picture and the descriptions stand under the fields, in
            // the room the lines take on other screens.
            case Picture: {
                auto* photo = new framework::GetImage(name, below);
                photo->setMinimumHeight(150);
                belowRow->addWidget(photo, 1);
                m_fields.insert(name, photo);
                return nullptr;
            }
            case Memo: {
                auto* memo = new framework::TextGet(name, below);
                memo->options.penablephrase = true;
                auto* label = new QLabel(caption, below);
                // An empty QGridLayout already counts one row, so the first description lands in
                // row 1 and the second in row 2, while row 0 stays empty.
                const int row = memos->rowCount();
                memos->addWidget(label, row, 0, Qt::AlignTop);
                memos->addWidget(memo, row, 1);
                m_labels.insert(name, label);
                m_fields.insert(name, memo);
                return nullptr;
            }
            default: {
                auto* key = framework::entryField(box, {}, f, caption);
                // The name and the description take phrases.
                key->options().penablephrase = name == u"coname" || name == u"cospec";
                // Amounts take their input picture from the goods price settings, so prices here
                // are typed in the same format as there.
                if (f.entry == Amount)
                    key->text1()->picture = masters::pricePicture(g());
                m_labels.insert(name, key->label1());
                w = key;
                break;
            }
            }
            // Controls for the grid are entered here under their column name; the kind, picture
            // and description branches have returned before this point and made their own entries.
            m_fields.insert(name, w);
            return w;
        },
        {},
        [&](const HeaderField& f, QWidget* w) {
            const QString name = f.fieldName();
            // The button is kept under the plain field name, for example datadate, while its
            // object name is datadatebtn. The mode handler at the end of build() finds it by the
            // field name.
            if (f.entry == Date) {
                auto* pick = new QPushButton(QStringLiteral("..."), w);
                pick->setObjectName(name + QStringLiteral("btn"));
                pick->setToolTip(QStringLiteral("萬年曆"));
                pick->setMaximumWidth(30);
                connect(pick, &QPushButton::clicked, this, [this, name] { calendarClick(name); });
                m_buttons.insert(name, pick);
                w->layout()->addWidget(pick);
            } else if (name == u"price" || name == u"bonusprice") {
                // The mark is always made and entered as pricepct or bonuspricepct; applyCaptions
                // shows or hides it, depending on whether bonuses are percentages.
                auto* mark = new QLabel(QStringLiteral("%"), w);
                mark->setObjectName(name + QStringLiteral("pct"));
                m_labels.insert(name + QStringLiteral("pct"), mark);
                w->layout()->addWidget(mark);
                // Only the service bonus gets the button for the further bonuses; the sales bonus
                // has a single value.
                if (name == u"price") {
                    auto* more = new QPushButton(QStringLiteral("..."), w);
                    more->setObjectName(QStringLiteral("moreprice"));
                    more->setMaximumWidth(30);
                    connect(more, &QPushButton::clicked, this, &CourseForm::bonusClick);
                    m_buttons.insert(QStringLiteral("moreprice"), more);
                    w->layout()->addWidget(more);
                }
            } else if (name == u"chkmark") {
                // Whether "轉貨品" makes a stock goods or a service; no field of the course holds it.
                m_goodsKind = new QCheckBox(QStringLiteral("貨品類"), box);
                m_goodsKind->setObjectName(QStringLiteral("goodskind"));
                m_goodsKind->setToolTip(QStringLiteral("轉貨品時為存貨類,不勾為服務類"));
                layout->addField(m_goodsKind);
            }
        });
    layout->setLines(below);
    auto* code = qobject_cast<framework::FGetKey*>(m_fields.value(QStringLiteral("cono")));
    // A serial code is given, not typed: the field stays disabled while a course is added.
    connect(this, &StdForms::modeChanged, this, [this, code](int mode) { code->text1()->setEnabled(mode != 1 || !serialCourseCodes(g())); });
    // The box can be changed only while adding or editing, but toGoodsClick reads it in every
    // mode, so the last tick still counts while a course is just shown.
    connect(this, &StdForms::modeChanged, this, [this](int mode) { m_goodsKind->setEnabled(mode == 1 || mode == 3); });

    auto* toGoods = new QPushButton(QStringLiteral("轉貨品"), this);
    toGoods->setObjectName(QStringLiteral("togoods"));
    toGoods->setToolTip(QStringLiteral("將此療程轉入貨品基本資料"));
    m_buttons.insert(QStringLiteral("togoods"), toGoods);
    connect(toGoods, &QPushButton::clicked, this, [this] { toGoodsClick(); });
    auto* zoom = new QPushButton(QStringLiteral("照片放大"), this);
    zoom->setObjectName(QStringLiteral("zoom"));
    m_buttons.insert(QStringLiteral("zoom"), zoom);
    connect(zoom, &QPushButton::clicked, this, &CourseForm::zoomClick);
    layout->addHelper(toGoods);
    layout->addHelper(zoom);
    // The filter sits on the inner image widget because that is what receives the double-click.
    // The cast relies on photopath being a Picture row in the field table.
    static_cast<framework::GetImage*>(m_fields.value(QStringLiteral("photopath")))->image1()->installEventFilter(this);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH03");
    layout->setFooter(help);
    // The name is looked up on each refresh as well as on a change of the combo's text, since
    // moving between two courses of the same kind changes no text.
    connect(this, &StdForms::refreshed, this, &CourseForm::showKindName);
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool on = mode == 1 || mode == 3;
        for (const char* b : {"datadate", "enddate"})
            m_buttons.value(QLatin1String(b))->setEnabled(on);
    });
}

// The cursor is looked up on each call and is null while the view is not open; showKindName,
// locate, toGoodsClick and zoomClick test for that.
store::Cursor* CourseForm::course() const { return session().cursor(kCourse); }

void CourseForm::zoomClick()
{
    // The button is disabled when the picture window is not registered, but a double-click on the
    // picture arrives here without the button, so the test is needed again.
    if (!env().registry || !env().registry->contains(QStringLiteral("goodspg")) || !course() || !course()->hasCurrent())
        return;
    const QVariant path = env().registry->openModal(env(), QStringLiteral("goodspg"),
                                                    {QStringLiteral("course_v.photopath"), course()->value(QStringLiteral("photopath")), pcondflag});
    // The window answers the path only while the course is being added or edited.
    if (editing() && path.isValid())
        showFailure(course()->setValue(QStringLiteral("photopath"), path));
    refreshForm();
}

// The event type is tested first, so the map lookup and cast are made only for double-clicks.
// Returning true consumes the event; everything else goes on to the base class.
bool CourseForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && watched == static_cast<framework::GetImage*>(m_fields.value(QStringLiteral("photopath")))->image1()) {
        zoomClick();
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

// Opens the cursor, fills the list of kinds and then binds each control to its column. The cursor
// must come first, and a failure to open it returns before any control is bound.
store::Status CourseForm::openData()
{
    auto c = session().openViewDef(courseEditingSet(env().store), store::Buffering::Table, false, kCourse);
    if (!c)
        return c.status();
    fillKinds(env().store, m_kind);
    qobject_cast<framework::FGetKey*>(m_fields.value(QStringLiteral("cono")))->text1()->bind(kCourse, QStringLiteral("cono"));
    // The map key doubles as the column name, so a field must be entered under its exact column.
    // Each widget is tried against the known control types; one of another type is passed over
    // silently and stays unbound, so a new kind of control needs its own branch here.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() == u"cono")
            continue;
        if (auto* key = qobject_cast<framework::GetKey*>(it.value()))
            key->text1()->bind(kCourse, it.key());
        else if (auto* lookup = qobject_cast<framework::FGetKey*>(it.value()))
            lookup->text1()->bind(kCourse, it.key());
        else if (auto* box = qobject_cast<framework::ChkBox*>(it.value()))
            box->bind(kCourse, it.key());
        else if (auto* text = qobject_cast<framework::TextGet*>(it.value()))
            text->bind(kCourse, it.key());
        else if (auto* image = qobject_cast<framework::GetImage*>(it.value()))
            image->bind(kCourse, it.key());
        else if (auto* combo = qobject_cast<framework::Combo*>(it.value()))
            combo->bind(kCourse, it.key());
    }
    session().select(kCourse);
    return store::Status::ok();
}

void CourseForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    // The mode handler acts only when the mode changes, so the starting state is set here by hand.
    m_goodsKind->setChecked(false);
    m_goodsKind->setEnabled(false);
    m_buttons.value(QStringLiteral("zoom"))->setEnabled(env().registry && env().registry->contains(QStringLiteral("goodspg")));
    applyCaptions();
    refreshForm();
}

void CourseForm::applyCaptions()
{
    // After the screen script: the industry word and the settings win.
    setWindowTitle(industryCaption(g(), QStringLiteral("療程基本資料管理系統")));
    // The labels are used without a null test, so each field named here must have a real label in
    // m_labels; renaming one in the field table means renaming it here too.
    for (const auto& [field, design] : {std::pair{"cono", "療程代號"}, std::pair{"coname", "療程名稱"}, std::pair{"cospec", "療程說明"},
                                        std::pair{"cokno", "療程類別"}})
        m_labels.value(QLatin1String(field))->setText(industryCaption(g(), QString::fromUtf8(design)));
    if (auto* box = qobject_cast<QCheckBox*>(m_fields.value(QStringLiteral("bommk"))))
        box->setText(industryCaption(g(), QStringLiteral("套裝療程")));
    // Level names count from 0 and fields from 1: listprice1 takes entry 0 and listprice5 entry 4.
    // A list with fewer than five names gives blank captions, since value() answers an empty
    // string beyond the end.
    const QStringList levels = priceLevelNames(g());
    for (int k = 1; k <= 5; ++k)
        m_labels.value(QStringLiteral("listprice%1").arg(k))->setText(levels.value(k - 1));
    const bool pct = bonusInPercent(g());
    m_labels.value(QStringLiteral("pricepct"))->setVisible(pct);
    m_labels.value(QStringLiteral("bonuspricepct"))->setVisible(pct);
}

// Answers false to stop the save. The order matters: refusals first, then the final serial code,
// then the goods copy, which is built from the cursor and so must see that final code.
bool CourseForm::prepareSave()
{
    store::Cursor* c = course();
    // Drops what an earlier save that did not finish may have left; otherwise its goods copy would
    // be written along with this course.
    m_copyAtSave.reset();
    m_copiedAtSave.reset();
    if (auto refusal = courseSaveRefusal(c->value(QStringLiteral("cono")).toString(), c->value(QStringLiteral("goodno")).toString())) {
        core::msgbox(g(), industryCaption(g(), *refusal));
        // The refusal carries only its text, so the field is chosen by looking at the code again:
        // a blank code sends the focus there, otherwise it goes to the goods number.
        focusObject(c->value(QStringLiteral("cono")).toString().trimmed().isEmpty() ? QStringLiteral("form1.fgetkey1.text1")
                                                                                     : QStringLiteral("form1.goodno.text1"));
        return false;
    }
    if (pcondflag == framework::ScreenMode::Adding && serialCourseCodes(g())) {
        // The code is fetched again at save time and replaces the one shown since the course was
        // begun. The second test runs only if the first passed, so a failed result is never read.
        auto code = nextCourseCode(env().store, g(), true);
        if (!showFailure(code.status()) || !showFailure(c->setValue(QStringLiteral("cono"), *code)))
            return false;
    }
    if (pcondflag == framework::ScreenMode::Adding && nPcondflag == 1) {
        if (core::msgbox(g(), store::uiText(g().english(), "Y 是否轉貨品檔", "Y Copy into the goods file?")) == core::Answer::Yes) {
            const CourseGoods v = courseGoodsOf(*c, m_goodsKind->isChecked());
            // Declining here, or answering no above, only leaves out the copy; the course itself
            // is still saved. The writing is left to inSave.
            if (confirmCourseGoodsAtSave(env().store, g(), v))
                m_copyAtSave = v;
        }
    }
    return true;
}

// Copies at once through env().store, apart from any save. The values come from the cursor, so
// changes not yet saved are included in the copy.
bool CourseForm::toGoodsClick()
{
    store::Cursor* c = course();
    if (!c || !c->hasCurrent())
        return false;
    const bool done = courseToGoods(env().store, g(), courseGoodsOf(*c, m_goodsKind->isChecked()));
    session().select(kCourse);
    refreshForm();
    return done;
}

void CourseForm::bonusClick()
{
    // The cast to QObject is needed because the receiver takes the argument out as a QObject
    // pointer; a variant holding another pointer type might not match. The refresh afterwards
    // shows the first bonus, which is the price field of this form.
    if (env().registry)
        env().registry->openModal(env(), QStringLiteral("moreprice"), {pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
    refreshForm();
}

void CourseForm::calendarClick(const QString& field)
{
    if (!editing() || !env().registry)
        return;
    // The calendar opens with the field's present date. An answer that is no valid date leaves the
    // field as it was.
    const QVariant date = env().registry->openModal(env(), QStringLiteral("vncalendar"), {course()->value(field)});
    if (date.toDate().isValid())
        showFailure(course()->setValue(field, date.toDate()));
    refreshForm();
}

// A course without a kind skips the query. The aggregate makes the query return one row in any
// case, so a kind not on file gives an empty name instead of no result; a failed query also just
// leaves the name blank.
void CourseForm::showKindName()
{
    store::Cursor* c = course();
    const QString kind = c && c->hasCurrent() ? c->value(QStringLiteral("cokno")).toString().trimmed() : QString();
    auto name = kind.isEmpty() ? store::Result<QVariant>(QVariant(QString()))
                               : env().store.scalar(QStringLiteral("SELECT coalesce(min(cokname), '') FROM oi.cokind WHERE cokno = :k"),
                                                    {{QStringLiteral("k"), kind}});
    m_kindName->setText(name ? name->toString() : QString());
}

// Moves to the course with this code. A blank code, an unknown one or a failed search all end on
// the first course, so the form is not left without a position while there are courses.
void CourseForm::locate(const QString& code)
{
    store::Cursor* c = course();
    if (!c)
        return;
    const QString key = answeredCode(code).trimmed();
    bool found = false;
    if (!key.isEmpty()) {
        auto at = c->locate(QStringLiteral("cono"), key);
        found = at && *at;
    }
    if (!found)
        framework::showRereadFailure(*this, c->first());
    refreshForm();
}

// The code starts as ten blanks, so closing the query window without an answer leaves it blank and
// locate then goes to the first course, not back to the one shown before.
void CourseForm::queryClick()
{
    cCono = QString(10, u' ');
    if (env().registry) {
        const QVariant found = env().registry->openModal(env(), QStringLiteral("coursesfmt"), {cCono});
        if (found.isValid())
            cCono = found.toString();
    }
    session().select(kCourse);
    locate(cCono);
}

void CourseForm::browseClick()
{
    cCono = QString(10, u' ');
    // An empty pick keeps the blanks set above and, as with the query, leads to the first course.
    const QString picked = framework::openBrowseList(*this, QStringLiteral("lookcoursebrs"),
                                                     framework::BrowseList::sortable(courseBrowseSet(env().store)));
    if (!picked.isEmpty())
        cCono = picked;
    locate(cCono);
}

// ---- moreprice ------------------------------------------------------------------------

MorePrice::MorePrice(framework::FormEnv& env) : StdForms(env, QStringLiteral("moreprice"))
{
    setWindowTitle(QStringLiteral("服務獎金輸入視窗"));
    // These hints leave a title bar without a close button, so the window is left through its own
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new framework::DocumentLayout(*this, 2);
    QWidget* box = layout->body();
    layout->addFields(kBonusFields, [&](const HeaderField& f) {
        // The caption, the typed bonus and its percent mark in one row.
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(f.captionText(), row);
        caption->setObjectName(QStringLiteral("label1"));
        auto* edit = new QLineEdit(row);
        edit->setObjectName(f.controlName());
        edit->setAlignment(Qt::AlignRight);
        auto* mark = new QLabel(QStringLiteral("%"), row);
        h->addWidget(caption);
        h->addWidget(edit, 1);
        h->addWidget(mark);
        // Counted before the field is appended: the first edit sees an empty list and gets slot 1,
        // the tenth gets slot 10. Slot n must stay row n - 1 of kBonusFields, since showValues and
        // setBonus find the column that way.
        const int slot = int(m_fields.size()) + 1;
        m_fields.append(edit);
        m_percent.append(mark);
        // editingFinished also comes when the focus leaves, so setBonus can run without any
        // typing; leaving an empty field that accepts input writes 0.
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] { setBonus(slot, edit->text()); });
        return row;
    });
    auto* bottom = new QWidget(box);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    auto* close = new QPushButton(QStringLiteral("離開"), bottom);
    close->setObjectName(QStringLiteral("closebtn"));
    row->addStretch();
    row->addWidget(close);
    layout->addRow(bottom);
    connect(close, &QPushButton::clicked, this, &MorePrice::closeClick);
}

// Expects the caller's mode and the calling form. With a missing or different caller the cursor
// stays null, and the window opens empty and read-only.
void MorePrice::afterStart(const QVariantList& args)
{
    m_callerMode = args.value(0).toInt();
    auto* caller = qobject_cast<CourseForm*>(args.value(1).value<QObject*>());
    m_course = caller ? caller->course() : nullptr;
    setMode(m_callerMode);
    const bool input = (m_callerMode == 1 || m_callerMode == 3) && m_course && m_course->hasCurrent();
    const bool pct = bonusInPercent(g());
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setReadOnly(!input);
        // Read-only fields also refuse the focus, so the tab key passes over them when the course
        // is only being viewed.
        m_fields[i]->setFocusPolicy(input ? Qt::StrongFocus : Qt::NoFocus);
        m_percent[i]->setVisible(pct);
    }
    showValues();
}

void MorePrice::showValues()
{
    const int decimals = g().getmark(masters::m251_pridec, 1).toInt();
    for (int slot = 1; slot <= 10; ++slot) {
        const QString field = kBonusFields[slot - 1].fieldName();
        const QVariant v = m_course && m_course->hasCurrent() ? m_course->value(field) : QVariant();
        // Setting the text from code does not emit editingFinished, so showing the values can't
        // lead back into setBonus.
        m_fields[slot - 1]->setText(v.isValid() ? v.value<store::Decimal>().toString(decimals) : QString());
    }
}

// Writes one typed bonus to the caller's cursor: slot 3 with 12.5 sets price3, and slot 1 sets the
// course's own price. The mode is tested again here because the signal itself does not depend on
// it.
bool MorePrice::setBonus(int slot, const QString& text)
{
    if (!m_course || !m_course->hasCurrent() || (m_callerMode != 1 && m_callerMode != 3) || slot < 1 || slot > 10)
        return false;
    const QString typed = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    const auto value = store::Decimal::parse(typed);
    // Text that is not a number changes nothing in the cursor; the stored values are shown again
    // over it.
    if (!value) {
        showValues();
        return false;
    }
    const QString field = kBonusFields[slot - 1].fieldName();
    const bool ok = showFailure(m_course->setValue(field, QVariant::fromValue(*value)));
    // Shown again from the cursor in either case, so an accepted number appears with the set
    // decimals and a refused one gives way to the value still held.
    showValues();
    return ok;
}

// Nothing is written on closing, because each bonus went into the course cursor when its field was
// left; it reaches the table when the course is saved.
void MorePrice::closeClick() { release(); }

} // namespace vn::courses
