/*
 * Drives the real program through a table of steps from inside its own event loops, and returns
 * what passed, failed and was shown. walk starts a timer and then blocks in programMain; on each
 * timeout, tick first lets answerBoxes deal with an open box and otherwise moves the current step
 * along: begin, act, look, pass or fail. Actions call back into menu, type, key and click, which
 * report trouble through problem or notYet, and a later tick reads what they left. Lookups such as
 * form, top and button return null when nothing matches, so an action can hand the result straight
 * to click or type.
 */
#include "days/daydriver.h"

#include "framework/stdforms.h"
#include "shell/programmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace vn::test {

namespace {

// Time limits are counted in ticks: 20 seconds per step gives 20 * 1000 / 25 = 800 ticks.
constexpr int kTickMs = 25;

// Removes the mnemonic marks, so "&Save" compares equal to "Save"; callers pass captions without
// the ampersand.
QString plain(QString text)
{
    return text.remove(u'&').trimmed();
}

// Searches depth first for an entry without a sub-menu whose caption equals the text exactly; the
// caption of a sub-menu itself never matches. The shared set keeps a menu reachable by two ways
// from being shown and searched twice, and stops a cycle.
QAction* findEntry(QMenu* menu, const QString& text, QSet<QMenu*>& seen)
{
    if (!menu || seen.contains(menu))
        return nullptr;
    seen.insert(menu);
    // A menu makes its entries when it is first about to show.
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = findEntry(a->menu(), text, seen))
                return found;
        } else if (plain(a->text()) == text) {
            return a;
        }
    }
    return nullptr;
}

QMainWindow* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

// The title is looked for where the user reads it: on the MDI frame around the form, else on the
// form, else on the window that holds it.
QString titleOf(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub->windowTitle();
    return form->windowTitle().isEmpty() ? form->window()->windowTitle() : form->windowTitle();
}

// An invisible widget ends its whole branch, and nothing below level 14 is printed.
void dump(QWidget* w, int depth, QString& out)
{
    if (depth > 14 || !w->isVisible())
        return;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    // All four values go in with one arg call, so a "%1" inside a widget's own text is not taken
    // for a placeholder.
    out += QStringLiteral("%1%2 %3 \"%4\"\n")
               .arg(QString(depth * 2, u' '), QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(40));
    for (QObject* c : w->children())
        if (auto* cw = qobject_cast<QWidget*>(c))
            dump(cw, depth + 1, out);
}

} // namespace

// The steps are held by reference, not copied: the caller's vector must outlive the object.
Day::Day(const std::vector<Step>& steps, int secondsPerStep) : m_steps(steps), m_secondsPerStep(secondsPerStep)
{
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

DayResult Day::walk(const QString& home, const std::vector<Step>& steps, const QStringList& options, int secondsPerStep)
{
    Day day(steps, secondsPerStep);
    // programMain does not return until the program ends, so the timer has to be started
    // beforehand; its ticks arrive whenever an event loop runs.
    day.m_timer.start();
    shell::ProgramMainHooks hooks;
    hooks.restart = [&day] {
        day.m_result.log.append(QStringLiteral("(restart asked)"));
        return true;
    };
    day.m_result.exitCode = shell::programMain(QStringList{QStringLiteral("vornalt"), QStringLiteral("--home"), home} + options, hooks);
    day.m_timer.stop();
    // The step whose action ended the program holds once it shows.
    if (day.m_index < steps.size() && day.m_acted && !day.m_failed) {
        // A step that closes the program gets no further tick to look at the result, so its check
        // is asked here, once and with no waiting, after programMain has returned.
        const Step& last = steps[day.m_index];
        if (const QString missing = last.seen ? last.seen(day) : QString(); missing.isEmpty()) {
            day.m_result.log.append(QStringLiteral("passed: ") + QString::fromUtf8(last.name));
            ++day.m_index;
        } else {
            day.m_result.failures.append(QString::fromUtf8(last.name) + QStringLiteral(": ") + missing);
        }
    }
    // Added only when nothing else failed, so an earlier cause is not buried. With five steps and
    // an index of 3, the fourth step is named.
    if (day.m_index < steps.size() && day.m_result.failures.isEmpty())
        day.m_result.failures.append(QStringLiteral("the program ended before the step \"%1\"").arg(QString::fromUtf8(steps[day.m_index].name)));
    return day.m_result;
}

void Day::tick()
{
    // The boxes come first, even after a failure, because a box left open would keep its loop from
    // ending. A tick spent on a box does not use up the step's time.
    if (answerBoxes() || m_failed)
        return;
    // After the last step the program gets one more full allowance of ticks, refilled when that
    // step passed, in which to end by itself.
    if (m_index >= m_steps.size()) {
        if (--m_ticksLeft <= 0)
            fail(QStringLiteral("the program did not end after the last step"));
        return;
    }
    const Step& step = m_steps[m_index];
    const QString name = QString::fromUtf8(step.name);
    if (step.waiting) {
        m_result.log.append(QStringLiteral("waiting (%1): %2").arg(QString::fromUtf8(step.waiting), name));
        ++m_index;
        return;
    }
    // First tick of a step. The message count is noted before the action runs, so shownSinceStep
    // leaves out boxes handled earlier.
    if (!m_begun) {
        m_begun = true;
        m_acted = false;
        m_messagesAtStep = int(m_result.messages.size());
        m_ticksLeft = m_secondsPerStep * 1000 / kTickMs;
        m_lastMissing.clear();
    }
    // With 800 ticks the first one leaves 799 and the 800th fails the step, with the latest
    // missing item as the reason.
    if (--m_ticksLeft <= 0) {
        fail(m_lastMissing.isEmpty() ? QStringLiteral("no time left") : m_lastMissing);
        return;
    }
    // notYet asked for another try: the action is armed again, but the ticks are not refilled, so
    // all tries share one time limit.
    if (m_retry) {
        m_retry = false;
        m_acted = false;
    }
    if (!m_acted) {
        m_acted = true;
        m_problem.clear();
        // After this tick: the action may run a modal window's loop.
        QTimer::singleShot(0, &m_timer, [this, &step] {
            // The reference leads to the element in the caller's vector, not to a local of tick,
            // so it still holds after tick has returned. A step without an action only looks.
            if (step.act)
                step.act(*this);
        });
        return;
    }
    // Checked before the screen is, so a missing field or button fails the step at once instead of
    // running out its time.
    if (!m_problem.isEmpty()) {
        fail(m_problem);
        return;
    }
    // A step without a check passes on the first tick that gets here after its action was queued.
    const QString missing = step.seen ? step.seen(*this) : QString();
    if (missing.isEmpty()) {
        m_result.log.append(QStringLiteral("passed: ") + name);
        ++m_index;
        m_begun = false;
        m_ticksLeft = m_secondsPerStep * 1000 / kTickMs;
        return;
    }
    m_lastMissing = missing;
}

// Handles at most one window per call. True means a box was found, new or still closing, and tick
// then leaves the steps alone.
bool Day::answerBoxes()
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            if (answeredBefore(box))
                return true;
            m_result.messages.append(box->text());
            QAbstractButton* chosen = box->defaultButton();
            // Prepared answers are tried in the order they were given, and the first whose text
            // occurs in the box is used up. If no button has the wanted caption, the default stays
            // chosen.
            for (auto it = m_answers.begin(); it != m_answers.end(); ++it)
                if (box->text().contains(it->text)) {
                    for (QAbstractButton* b : box->buttons())
                        if (plain(b->text()) == it->button)
                            chosen = b;
                    // Erasing invalidates the iterator, so the loop must be left right after it.
                    m_answers.erase(it);
                    break;
                }
            if (!chosen)
                chosen = box->buttons().value(0);
            // The click waits until the tick has returned, since it may set off more program code.
            // The box can be gone by then; the guarded pointer is null in that case and nothing is
            // clicked.
            QPointer<QAbstractButton> b(chosen);
            QTimer::singleShot(0, &m_timer, [b] {
                if (b)
                    b->click();
            });
            return true;
        }
        // The touch screen's own message window: its first answer.
        if (auto* touch = qobject_cast<QDialog*>(top); touch && top->objectName() == u"touchmsg") {
            if (answeredBefore(touch))
                return true;
            if (auto* text = touch->findChild<QLabel*>(QStringLiteral("message")))
                m_result.messages.append(text->text());
            // Prepared answers are not consulted for this window: the first button found whose
            // name starts with "answer" is clicked.
            for (QAbstractButton* b : touch->findChildren<QAbstractButton*>())
                if (b->objectName().startsWith(u"answer")) {
                    QPointer<QAbstractButton> p(b);
                    QTimer::singleShot(0, &m_timer, [p] {
                        if (p)
                            p->click();
                    });
                    break;
                }
            return true;
        }
        // A window that waits for a key.
        if (auto* wait = qobject_cast<QDialog*>(top); wait && wait == modal && wait->objectName() == u"vn_waitwindow") {
            if (answeredBefore(wait))
                return true;
            if (auto* label = wait->findChild<QLabel*>())
                m_result.messages.append(label->text());
            // Accepting the dialog stands in for the key press it waits for.
            QPointer<QDialog> d(wait);
            QTimer::singleShot(0, &m_timer, [d] {
                if (d)
                    d->accept();
            });
            return true;
        }
    }
    return false;
}

// Asking also records: the first call for a box returns false and remembers it, later calls return
// true. Destroyed boxes have turned into null pointers and are dropped first, so a new box at an
// old address counts as new.
bool Day::answeredBefore(QObject* box)
{
    m_answered.removeAll(QPointer<QObject>());
    for (const QPointer<QObject>& p : m_answered)
        if (p == box)
            return true;
    m_answered.append(box);
    return false;
}

// Only the first failure is kept. The report is put together before the exit is requested, while
// the windows it describes are still open.
void Day::fail(const QString& why)
{
    if (m_failed)
        return;
    m_failed = true;
    const QString name = m_index < m_steps.size() ? QString::fromUtf8(m_steps[m_index].name) : QStringLiteral("(end)");
    QString failure = name + QStringLiteral(": ") + why;
    if (framework::StdForms* f = top())
        failure += QStringLiteral("\nthe window on top, \"%1\":\n").arg(titleOf(f)) + tree(f);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            failure += QStringLiteral("open: %1 %2 \"%3\"\n").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle());
    m_result.failures.append(failure);
    // Every loop ends, the modal windows' as well; boxes asked on the way
    // out are still answered.
    QApplication::exit(97);
}

// Keeps the first problem, as later ones often follow from it. It does not interrupt the action; a
// later tick turns it into the failure.
void Day::problem(const QString& what)
{
    if (m_problem.isEmpty())
        m_problem = what;
}

void Day::notYet(const QString& what)
{
    m_lastMissing = what;
    m_retry = true;
}

void Day::menu(const QString& text)
{
    QMainWindow* w = mainWindow();
    if (!w) {
        problem(QStringLiteral("no main window for the menu entry ") + text);
        return;
    }
    // One set serves all pads, so a menu hanging under two of them is searched once.
    QSet<QMenu*> seen;
    for (QAction* pad : w->menuBar()->actions())
        if (QAction* entry = findEntry(pad->menu(), text, seen)) {
            if (!entry->isEnabled()) {
                problem(QStringLiteral("the menu entry %1 is disabled").arg(text));
                return;
            }
            // If the entry opens a modal window, this returns only after that window closes;
            // meanwhile ticks go on in its loop.
            entry->trigger();
            return;
        }
    problem(QStringLiteral("no menu entry ") + text);
}

// The order matters: active window, focus, selection, then keys, so that the first character
// replaces the old content of a line edit. An empty text sends nothing and leaves that content
// selected.
void Day::type(QWidget* w, const QString& text)
{
    if (!w) {
        problem(QStringLiteral("no field to type \"%1\" into").arg(text));
        return;
    }
    activate(w);
    w->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    typeKeys(w, text);
}

void Day::activate(QWidget* w)
{
    // A message box closed a moment ago leaves no window active, and keys
    // then reach no focus.
    if (!w->window()->isActiveWindow()) {
        // The wait handles events for up to 2000 ms, so ticks can run inside it. Its result is
        // dropped: typing goes on either way and the step's check decides.
        w->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(w->window(), 2000);
    }
}

void Day::typeKeys(QWidget* w, const QString& text)
{
    // Latin letters and digits as keys; Chinese as an input method commits it.
    QString run;
    // Sends the collected characters as one commit. For "A中文1", A goes as a key, 中文 as a single
    // commit when the 1 is reached, then 1 as a key, so the order is kept.
    auto commit = [&] {
        if (run.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(run);
        QApplication::sendEvent(w, &event);
        run.clear();
    };
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            commit();
            QTest::keyClick(w, c.toLatin1());
        } else {
            run += c;
        }
    }
    // A text that ends in Chinese has no later key to flush it.
    commit();
}

void Day::key(QWidget* w, int key)
{
    if (!w) {
        problem(QStringLiteral("no field for the key %1").arg(key));
        return;
    }
    w->setFocus(Qt::TabFocusReason);
    // The cast picks the overload for key codes; the other one takes a character.
    QTest::keyClick(w, Qt::Key(key));
}

void Day::click(QAbstractButton* b)
{
    if (!b) {
        problem(QStringLiteral("no button to click"));
        return;
    }
    // Reported here because a mouse click on such a button would have no effect, and the step
    // would fail only when its time ran out.
    if (!b->isEnabled() || !b->isVisible()) {
        problem(QStringLiteral("the button %1 \"%2\" cannot be clicked").arg(b->objectName(), b->text()));
        return;
    }
    // A check box or an option is clicked on its box, as a person aims,
    // not in the middle of a widget the layout made wide.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMin(8, b->width() / 2), b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Has to be called before the box appears. The answer is not tied to the current step: it stays
// until a box matches it.
void Day::answer(const QString& text, const QString& button)
{
    m_answers.push_back({text, button});
}

framework::StdForms* Day::form(const QString& title) const
{
    if (framework::StdForms* t = top(); t && titleOf(t).contains(title))
        return t;
    // allWidgets has no stacking order, so below the top form the title should be distinct enough
    // to fit one form.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<framework::StdForms*>(w); f && f->isVisible() && titleOf(f).contains(title))
            return f;
    return nullptr;
}

// An active modal window goes before the MDI area, because it blocks input to the windows behind
// it. Null when neither holds a visible form.
framework::StdForms* Day::top() const
{
    auto formIn = [](QWidget* w) -> framework::StdForms* {
        if (!w)
            return nullptr;
        if (auto* f = qobject_cast<framework::StdForms*>(w))
            return f;
        return w->findChild<framework::StdForms*>();
    };
    if (framework::StdForms* f = formIn(QApplication::activeModalWidget()); f && f->isVisible())
        return f;
    if (QMainWindow* w = mainWindow())
        if (auto* mdi = w->findChild<QMdiArea*>())
            if (QMdiSubWindow* sub = mdi->activeSubWindow())
                if (framework::StdForms* f = formIn(sub->widget()); f && f->isVisible())
                    return f;
    return nullptr;
}

QAbstractButton* Day::button(QWidget* in, const QString& nameOrText) const
{
    if (!in)
        return nullptr;
    // Object names match in any case, captions only exactly: "save" finds a button named "Save"
    // but not one merely captioned "Save".
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->objectName().compare(nameOrText, Qt::CaseInsensitive) == 0 || plain(b->text()) == nameOrText))
            return b;
    return nullptr;
}

bool Day::shownSinceStep(const QString& text) const
{
    // If three messages existed when the step began, the search starts at index 3, the fourth
    // message.
    for (int i = m_messagesAtStep; i < m_result.messages.size(); ++i)
        if (m_result.messages[i].contains(text))
            return true;
    return false;
}

QWidget* Day::findNamed(QWidget* in, const QString& name) const
{
    // "fgetkey1.text1": each part the first descendant of that name.
    for (const QString& part : name.split(u'.')) {
        if (!in)
            return nullptr;
        QWidget* found = nullptr;
        // Compared by hand because findChild matches object names with regard to case.
        for (QWidget* w : in->findChildren<QWidget*>())
            if (w->objectName().compare(part, Qt::CaseInsensitive) == 0) {
                found = w;
                break;
            }
        in = found;
    }
    return in;
}

// A null widget gives an empty text, so the result of a failed lookup can be passed in.
QString Day::tree(QWidget* w)
{
    QString out;
    if (w)
        dump(w, 0, out);
    return out;
}

} // namespace vn::test
