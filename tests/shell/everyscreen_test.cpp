// Every registered screen, opened offscreen on a main window filling a
// screen of 1366×768 as its caller would open it: it starts, opens inside
// the room it has (the MDI area or the screen's available area), scrolls
// only what could not fit there, shows no button without a text or a
// picture, no label whose text is cut, no grid column narrower than its
// caption, no caption in Latin letters but the screens' own, no date showing
// the date editor's minimum, takes a date typed into each date field open
// for typing, and closes again. The guard for every screen added later: a
// new screen is checked by being registered.
#include "addons/servicedesk/deskwindows.h"
#include "clinic/clinicscreens.h"
#include "clinic/icdform.h"
#include "clinic/templateform.h"
#include "clinic/visitwindows.h"
#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "courses/counter.h"
#include "framework/browselist.h"
#include "framework/entryfields.h"
#include "framework/formenv.h"
#include "framework/matchlist.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "shell/desktopform.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "shell/qttranslation.h"
#include "store/fielddef.h"
#include "store/viewdef.h"
#include "support/messages.h"
#include "support/openedscreen.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace vn;

namespace {

constexpr QSize kScreen{1366, 768};

// What the callers of the list windows hand them: the set a search found,
// over the catalog's views of the new folder.
struct CallerSets {
    explicit CallerSets(const store::Store& st)
    {
        if (const store::ViewDef* v = st.catalog().view(QStringLiteral("ctm_sv")))
            customers.view = *v;
        if (const store::ViewDef* v = st.catalog().view(QStringLiteral("sales_sv")))
            staff.view = *v;
        vouchers.set = framework::BrowseList::sortable(store::ViewBuilder("ga", "hacc_brs", "ga.hacc")
                                                           .field("accno", "C(10)", "hacc.accno")
                                                           .field("accdate", "D", "hacc.accdate")
                                                           .field("indate", "D", "hacc.indate")
                                                           .field("memo", "C(50)", "hacc.memo")
                                                           .field("pno", "N(5,0)", "hacc.pno")
                                                           .field("tpricea", "N(14,2)", "hacc.tpricea")
                                                           .field("tpriceb", "N(14,2)", "hacc.tpriceb")
                                                           .build());
        courses.view = courses::courseMatchView(st, QString(), QString(), courses.values);
        packages.view = courses::packageMatchView(st, QString(), packages.values);
        courseList.set = framework::BrowseList::sortable(courses::courseBrowseSet(st));
        packageList.set = framework::BrowseList::sortable(courses::packageBrowseSet(st));
        registrations.set = framework::BrowseList::sortable(clinic::registrationBrowseSet());
        messages = addons::deskMatches(st, addons::DeskSeries::Message, {});
        todos = addons::deskMatches(st, addons::DeskSeries::Todo, {});
        visits.set = framework::BrowseList::sortable(clinic::visitBrowseSet());
        icdCodes.set = framework::BrowseList::sortable(clinic::icdBrowseSet());
        templates.set = framework::BrowseList::sortable(clinic::templateBrowseSet());
        courseLines = courses::courseLineMatches(QString());
    }
    // The arguments a screen's caller hands it, for screens that need some.
    QVariantList argumentsOf(const QString& name)
    {
        if (name == u"lookctm" || name == u"lookcsales")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&customers))};
        if (name == u"looksales")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&staff))};
        if (name == u"lookhaccbrs")
            return {QVariant::fromValue(&vouchers)};
        if (name == u"lookcourse")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&courses))};
        if (name == u"lookcobom")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&packages))};
        if (name == u"lookcoursebrs")
            return {QVariant::fromValue(&courseList)};
        if (name == u"lookcobombrs")
            return {QVariant::fromValue(&packageList)};
        if (name == u"lookctmregbrs")
            return {QVariant::fromValue(&registrations)};
        if (name == u"looksvev")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&messages))};
        if (name == u"lookwkmsg")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&todos))};
        if (name == u"lookvisiasbrs")
            return {QVariant::fromValue(&visits)};
        if (name == u"lookicdbrs")
            return {QVariant::fromValue(&icdCodes)};
        if (name == u"lookillsampbrs")
            return {QVariant::fromValue(&templates)};
        if (name == u"lookcositem2")
            return {QVariant::fromValue(static_cast<const framework::MatchSet*>(&courseLines))};
        return {};
    }
    framework::MatchSet customers, staff, courses, packages, messages, todos, courseLines;
    framework::BrowseCall vouchers, courseList, packageList, registrations, visits, icdCodes, templates;
};

bool insideItemView(const QWidget* w, const QWidget* top)
{
    for (const QObject* p = w->parent(); p && p != top; p = p->parent())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

bool shown(const QWidget* w, const QWidget* top)
{
    return w->isVisibleTo(top) && w->width() > 0 && w->height() > 0 && !insideItemView(w, top);
}

QString widgetName(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Buttons that show neither a text nor a picture.
QStringList faceless(const QWidget& top)
{
    QStringList out;
    for (const QAbstractButton* b : top.findChildren<QAbstractButton*>()) {
        if (!shown(b, &top) || qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            continue;
        if (auto* t = qobject_cast<const QToolButton*>(b); t && t->arrowType() != Qt::NoArrow)
            continue;
        if (b->text().trimmed().isEmpty() && b->icon().pixmap(b->iconSize()).isNull())
            out.append(widgetName(b));
    }
    return out;
}

int textWidth(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Labels and button captions whose text is wider than the room they have.
QStringList cutTexts(const QWidget& top)
{
    QStringList out;
    for (const QLabel* l : top.findChildren<QLabel*>()) {
        if (!shown(l, &top) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()
            || Qt::mightBeRichText(l->text()))
            continue;
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        const int need = textWidth(l->fontMetrics(), l->text());
        if (need > room + 1)
            out.append(QStringLiteral("%1 \"%2\" %3>%4").arg(widgetName(l), l->text()).arg(need).arg(room));
    }
    for (const QAbstractButton* b : top.findChildren<QAbstractButton*>()) {
        if (!shown(b, &top) || b->text().trimmed().isEmpty() || qobject_cast<const QToolButton*>(b))
            continue;
        int need = textWidth(b->fontMetrics(), QString(b->text()).remove(u'&'));
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            need += 16;
        if (need > b->width())
            out.append(QStringLiteral("%1 \"%2\" %3>%4").arg(widgetName(b), b->text()).arg(need).arg(b->width()));
    }
    return out;
}

// Fields and grid cells that show the date editor's minimum.
QStringList minimumDates(const QWidget& top)
{
    static const QStringList minimum{QStringLiteral("1752"), QStringLiteral("14/09/1752"), QStringLiteral("9/14/1752")};
    auto showsMinimum = [](const QString& text) { return text.contains(QStringLiteral("1752")); };
    QStringList out;
    for (const QAbstractSpinBox* s : top.findChildren<QAbstractSpinBox*>())
        if (shown(s, &top) && showsMinimum(s->text()))
            out.append(widgetName(s) + QStringLiteral(" \"") + s->text() + u'"');
    for (const QLineEdit* e : top.findChildren<QLineEdit*>())
        if (shown(e, &top) && showsMinimum(e->text()))
            out.append(widgetName(e) + QStringLiteral(" \"") + e->text() + u'"');
    for (const QAbstractItemView* v : top.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m || !shown(v, &top))
            continue;
        for (int r = 0; r < std::min(m->rowCount(), 30); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (showsMinimum(m->index(r, c).data().toString()))
                    out.append(widgetName(v) + QStringLiteral(" row %1 column %2").arg(r).arg(c));
    }
    return out;
}

// Where a window opened beyond the room it has: the MDI area for a window
// inside the main window, the screen's available area for one of its own.
QStringList outside(const QWidget& frame)
{
    QRect room;
    QRect at = frame.frameGeometry();
    if (const QWidget* area = frame.parentWidget(); area && !frame.isWindow())
        room = area->rect();
    else if (const QScreen* s = frame.screen())
        room = s->availableGeometry();
    if (room.contains(at))
        return {};
    return {QStringLiteral("%1,%2 %3x%4 in %5x%6")
                .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(room.width()).arg(room.height())};
}

// Scroll areas that scroll although their window could grow to show all of
// their content within the room it has.
QStringList needlessScrolls(const QWidget& top, const QWidget& frame)
{
    QRect room;
    if (const QWidget* area = frame.parentWidget(); area && !frame.isWindow())
        room = area->rect();
    else if (const QScreen* s = frame.screen())
        room = s->availableGeometry();
    QStringList out;
    for (const QScrollArea* a : top.findChildren<QScrollArea*>()) {
        if (!shown(a, &top) || !a->widget())
            continue;
        const QWidget* content = a->widget();
        const QSize need = a->widgetResizable() ? content->minimumSizeHint().expandedTo(content->minimumSize()) : content->size();
        const QSize view = a->viewport()->size();
        const int wider = std::max(0, need.width() - view.width());
        const int higher = std::max(0, need.height() - view.height());
        if ((wider > 0 && frame.frameGeometry().width() + wider <= room.width())
            || (higher > 0 && frame.frameGeometry().height() + higher <= room.height()))
            out.append(QStringLiteral("%1 content %2x%3 in %4x%5").arg(widgetName(a)).arg(need.width()).arg(need.height())
                           .arg(view.width()).arg(view.height()));
    }
    // A list whose columns scroll sideways although its window could widen
    // to show them.
    for (const QTableView* v : top.findChildren<QTableView*>()) {
        if (!shown(v, &top) || !v->model() || v->horizontalHeader()->isHidden())
            continue;
        const int wider = v->horizontalHeader()->length() - v->viewport()->width();
        if (wider > 0 && frame.frameGeometry().width() + wider <= room.width())
            out.append(QStringLiteral("%1 columns %2 in %3").arg(widgetName(v)).arg(v->horizontalHeader()->length()).arg(v->viewport()->width()));
    }
    return out;
}

// Grid columns narrower than their caption.
QStringList narrowColumns(const QWidget& top)
{
    QStringList out;
    for (const QAbstractItemView* v : top.findChildren<QAbstractItemView*>()) {
        const QHeaderView* h = nullptr;
        if (auto* t = qobject_cast<const QTableView*>(v))
            h = t->horizontalHeader();
        else if (auto* t = qobject_cast<const QTreeView*>(v))
            h = t->header();
        if (!h || !v->model() || !shown(v, &top) || h->isHidden())
            continue;
        const QFontMetrics fm(h->font());
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
                continue;
            const QString caption = v->model()->headerData(c, Qt::Horizontal).toString();
            const int need = textWidth(fm, caption);
            if (need > h->sectionSize(c))
                out.append(QStringLiteral("%1 \"%2\" %3>%4").arg(widgetName(v), caption).arg(need).arg(h->sectionSize(c)));
        }
    }
    return out;
}

// Captions the screens write in Latin letters as they stand; any other
// caption is Chinese.
const QSet<QString>& latinCaptions()
{
    static const QSet<QString> own{QStringLiteral("Ver"), QStringLiteral("CC / HPI"), QStringLiteral("ICD"),
                                   QStringLiteral("TXT"), QStringLiteral("CSV"), QStringLiteral("XLS"), QStringLiteral("A4"),
                                   // the focus keys of the trade documents
                                   QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("H"), QStringLiteral("G"), QStringLiteral("W"),
                                   // a field's type letter
                                   QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("L"),
                                   // a window that sets no caption of its own
                                   QStringLiteral("Form1"),
                                   // the mail and contact captions of the customer, supplier, goods, desk and mail screens
                                   QStringLiteral("E_MAIL"), QStringLiteral("E-MAIL"), QStringLiteral("E-Mail"), QStringLiteral("E-mail"),
                                   QStringLiteral("Email"), QStringLiteral("EMAIL"), QStringLiteral("ATTN."), QStringLiteral("Line ID"),
                                   QStringLiteral("MORE")};
    return own;
}

bool latinOnly(const QString& text)
{
    // A web or mail address is no word of any language.
    if (text.contains(QStringLiteral("://")) || text.contains(u'@'))
        return false;
    bool letter = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x2E80)
            return false;
        letter = letter || (c.isLetter() && c.unicode() < 0x250);
    }
    return letter;
}

// Captions of the screen (labels, buttons, group boxes, tabs, grid headers,
// its title) written in Latin letters only.
QStringList latinTexts(const QWidget& top)
{
    QStringList texts;
    if (top.isWindow() || qobject_cast<const QMdiSubWindow*>(top.parentWidget()))
        texts.append(top.windowTitle());
    for (const QLabel* l : top.findChildren<QLabel*>())
        if (shown(l, &top) && l->pixmap().isNull())
            texts.append(Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text());
    for (const QAbstractButton* b : top.findChildren<QAbstractButton*>())
        if (shown(b, &top))
            texts.append(QString(b->text()).remove(u'&'));
    for (const QGroupBox* g : top.findChildren<QGroupBox*>())
        if (shown(g, &top))
            texts.append(g->title());
    for (const QTabBar* t : top.findChildren<QTabBar*>())
        if (shown(t, &top))
            for (int i = 0; i < t->count(); ++i)
                texts.append(t->tabText(i));
    for (const QAbstractItemView* v : top.findChildren<QAbstractItemView*>()) {
        const QHeaderView* h = nullptr;
        if (auto* t = qobject_cast<const QTableView*>(v))
            h = t->horizontalHeader();
        else if (auto* t = qobject_cast<const QTreeView*>(v))
            h = t->header();
        if (h && !h->isHidden() && shown(v, &top) && v->model())
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c) && h->sectionSize(c) > 0)
                    texts.append(v->model()->headerData(c, Qt::Horizontal).toString());
    }
    QStringList out;
    for (const QString& t : std::as_const(texts)) {
        const QString caption = t.trimmed();
        if (latinOnly(caption) && !latinCaptions().contains(caption) && !out.contains(caption))
            out.append(caption);
    }
    return out;
}

// Date fields open for typing that do not take a date typed into them as a
// person types it (the field left afterwards): the date is not there, or a
// message came up.
QStringList datesNotTaken(QWidget& top, const core::Globals& g, const test::MessageScript& messages)
{
    const QDate typed(2026, 12, 31);
    QStringList out;
    for (QDateEdit* d : top.findChildren<QDateEdit*>()) {
        // A date within the field's range (a period end may be bounded).
        const QDate date = std::min(typed, d->maximumDate());
        if (!shown(d, &top) || !d->isEnabled() || d->isReadOnly() || date <= d->minimumDate())
            continue;
        const qsizetype before = messages.shown().size();
        // As a person does: into the field's first part, the digits only
        // (each part full moves on to the next).
        d->setFocus();
        QTest::keyClick(d, Qt::Key_Home);
        d->setSelectedSection(d->sectionAt(0));
        QTest::keyClicks(d, date.toString(d->displayFormat()).remove(QRegularExpression(QStringLiteral("[^0-9]"))));
        d->clearFocus();
        if (d->date() != date || messages.shown().size() != before)
            out.append(widgetName(d) + QStringLiteral(" \"") + d->text() + u'"' + messages.shown().mid(before).join(u' '));
    }
    for (framework::EntryEdit* e : top.findChildren<framework::EntryEdit*>()) {
        const store::FieldDef* f = e->boundField();
        if (!f || f->type != store::FieldType::D || !shown(e, &top) || !e->isEnabled() || e->isReadOnly())
            continue;
        const qsizetype before = messages.shown().size();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, g.dateText(typed));
        e->clearFocus();
        if (e->text() != g.dateText(typed) || messages.shown().size() != before)
            out.append(widgetName(e) + QStringLiteral(" \"") + e->text() + QStringLiteral("\" ") + messages.shown().mid(before).join(u' '));
    }
    return out;
}

// Closes any dialog a screen opens on its own while it starts (a file or
// printer chooser), so no check waits for a user.
class DialogCloser : public QObject {
public:
    explicit DialogCloser(const QWidget* const* current) : m_current(current)
    {
        m_timer.setInterval(200);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d != *m_current) {
                closed.append(widgetName(d));
                d->reject();
            }
        });
        m_timer.start();
    }
    QStringList closed;

private:
    const QWidget* const* m_current;
    QTimer m_timer;
};

} // namespace

TEST(EveryScreen, OpensFitsShowsItsFacesAndClosesAt1366x768)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    // The program's calendars and date editors speak the session's language.
    shell::useSessionLocale(session.globals.english());
    test::MessageScript messages;
    shell::registerDesktops(*session.registry, nullptr);
    framework::FormEnv& env = *session.env;
    // A modal screen is shown and checked, not run: nothing here waits.
    env.runModal = [](framework::StdForms&) {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->availableGeometry().size(), kScreen)
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/shell/screen1366.json";
    {
        shell::MainWindow window(session);
        window.showMaximized();
        const QWidget* current = nullptr;
        DialogCloser closer(&current);
        // The checks on one open screen; `frame` is the window it shows in,
        // `picture` what a screenshot of it takes.
        auto check = [&](const QString& name, framework::StdForms& form, QWidget& frame, QWidget& picture) {
            const core::Globals& g = env.g;
            QApplication::processEvents();
            // VN_SCREEN_SHOTS=folder keeps a picture of each screen to look at.
            if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
                picture.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
            const QSize size = frame.frameGeometry().size().expandedTo(frame.minimumSizeHint());
            EXPECT_LE(size.width(), kScreen.width()) << "too wide: " << size.width();
            EXPECT_LE(size.height(), kScreen.height()) << "too high: " << size.height();
            const QStringList out = outside(frame), scrolls = needlessScrolls(form, frame), narrow = narrowColumns(form);
            EXPECT_TRUE(out.isEmpty()) << "outside its room: " << out.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(scrolls.isEmpty()) << "scrolls what could fit: " << scrolls.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(narrow.isEmpty()) << "columns narrower than their caption: " << narrow.join(QStringLiteral("; ")).toStdString();
            const QStringList latin = latinTexts(form);
            EXPECT_TRUE(latin.isEmpty()) << "Latin captions: " << latin.join(QStringLiteral("; ")).toStdString();
            const QStringList dates = datesNotTaken(form, g, messages);
            EXPECT_TRUE(dates.isEmpty()) << "typed dates not taken: " << dates.join(QStringLiteral("; ")).toStdString();
            const QStringList noFace = faceless(form), cut = cutTexts(form), minimum = minimumDates(form);
            EXPECT_TRUE(noFace.isEmpty()) << "buttons without a face: " << noFace.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(cut.isEmpty()) << "texts cut: " << cut.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(minimum.isEmpty()) << "the date editor's minimum: " << minimum.join(QStringLiteral("; ")).toStdString();
        };
        CallerSets sets(*session.store);
        const QStringList names = session.registry->names();
        ASSERT_GT(names.size(), 50);
        QStringList notStarted;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            std::fprintf(stderr, "screen %s\n", qPrintable(name));
            const QVariantList args = sets.argumentsOf(name);
            std::unique_ptr<framework::StdForms> form = session.registry->make(env, name, args);
            ASSERT_TRUE(form) << "made";
            const framework::ScreenRegistry::Entry* entry = session.registry->entry(name);
            if (qobject_cast<shell::DesktopForm*>(form.get())) {
                // A desktop lies on the main window's work area, as the start
                // opens it, and is looked at for each industry's pictures.
                form.reset();
                const QString industry = env.g.getmark(core::m339_industry, 1);
                for (const char* each : {"0", "1", "2"}) {
                    SCOPED_TRACE(each);
                    env.g.setmark(QString(), core::m339_industry, QString::fromLatin1(each));
                    std::unique_ptr<framework::StdForms> desktop(shell::openDesktop(env, name));
                    ASSERT_TRUE(desktop) << "desktop opened";
                    check(name + u'-' + QString::fromLatin1(each), *desktop, *desktop, window);
                    desktop->deleteOnRelease = false;
                    desktop->release();
                }
                env.g.setmark(QString(), core::m339_industry, industry);
                continue;
            }
            current = form.get();
            if (!form->start(args)) {
                notStarted.append(name);
                continue;
            }
            QWidget* frame = form.get();
            if (entry->modality == framework::Modality::Modeless)
                frame = window.mdiArea()->addSubWindow(form.get());
            frame->show();
            QApplication::processEvents();
            check(name, *form, *frame, *frame);
            test::closeOpenedScreen(form, frame);
            current = nullptr;
        }
        // A screen that does not start without its caller's arguments is
        // given them in CallerSets.
        EXPECT_TRUE(notStarted.isEmpty()) << "screens that did not start: " << notStarted.join(u' ').toStdString();
        EXPECT_TRUE(closer.closed.isEmpty()) << "dialogs that screens opened while starting: "
                                             << closer.closed.join(QStringLiteral("; ")).toStdString();
    }
    EXPECT_TRUE(shell::stopProgram(session));
}
