// Every registered screen, opened offscreen on a main window of 1366×768
// as its caller would open it: it starts, fits the screen (or scrolls),
// shows no button without a text or a picture, no label whose text is cut,
// no date showing the date editor's minimum, and closes again. The guard for
// every screen added later: a new screen is checked by being registered.
#include "addons/deskwindows.h"
#include "clinic/clinicscreens.h"
#include "clinic/icdform.h"
#include "clinic/templateform.h"
#include "clinic/visitwindows.h"
#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "courses/counter.h"
#include "framework/browselist.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "framework/matchlist.h"
#include "shell/desktopform.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "store/viewdef.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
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
    test::MessageScript messages;
    shell::registerDesktops(*session.registry, nullptr);
    framework::FormEnv& env = *session.env;
    // A modal screen is shown and checked, not run: nothing here waits.
    env.runModal = [](framework::StdForms&) {};
    {
        shell::MainWindow window(session);
        window.resize(kScreen);
        window.show();
        const QWidget* current = nullptr;
        DialogCloser closer(&current);

        // The checks on one open screen; `frame` is the window it shows in,
        // `picture` what a screenshot of it takes.
        auto check = [](const QString& name, framework::StdForms& form, QWidget& frame, QWidget& picture) {
            QApplication::processEvents();
            // VN_SCREEN_SHOTS=folder keeps a picture of each screen to look at.
            if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
                picture.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
            const QSize size = frame.frameGeometry().size().expandedTo(frame.minimumSizeHint());
            EXPECT_LE(size.width(), kScreen.width()) << "too wide: " << size.width();
            EXPECT_LE(size.height(), kScreen.height()) << "too high: " << size.height();
            const QStringList noFace = faceless(form), cut = cutTexts(form), dates = minimumDates(form);
            EXPECT_TRUE(noFace.isEmpty()) << "buttons without a face: " << noFace.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(cut.isEmpty()) << "texts cut: " << cut.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(dates.isEmpty()) << "the date editor's minimum: " << dates.join(QStringLiteral("; ")).toStdString();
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
            form->deleteOnRelease = false;
            form->release();
            if (frame != form.get()) {
                auto* sub = static_cast<QMdiSubWindow*>(frame);
                sub->setWidget(nullptr);
                form.reset();
                delete sub;
            }
            form.reset();
            QApplication::processEvents();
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
