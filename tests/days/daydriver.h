#pragma once
// A person's day at the real program, as a table of steps: each step does
// what the person does (menu entries, typed keys, clicks) and then waits
// until the screen shows what the person would look for (the saved row in
// its list, a balance, a report's total).
//
// The program runs as the executable runs it (programMain on a program
// folder, with its real message boxes); a timer of the driver acts beside
// its event loop. A step's action runs after the driver's tick has
// returned, so an action that opens a modal window (which runs a loop of
// its own) lets the ticks go on inside that loop: the next step then acts
// in the modal window. Every message box is answered by the driver, with
// the button a step asked for or with the box's default.
//
// A step that waits for a mend made elsewhere names it in `waiting`: it is
// listed and skipped until the mend has landed and the mark is taken away.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QWidget;

namespace vn::framework {
class StdForms;
}

namespace vn::test {

class Day;

struct Step {
    const char* name;
    // What the person does; may leave a modal window open.
    std::function<void(Day&)> act;
    // What the person then sees: empty when it is there, otherwise what is
    // missing. Asked again on every tick until it holds or time runs out.
    std::function<QString(Day&)> seen;
    // The one-word reason this step waits for a mend; null when it runs.
    const char* waiting = nullptr;
};

struct DayResult {
    int exitCode = -1;
    QStringList failures;     // "step: what was missing"
    QStringList messages;     // every message box's text, in order
    QStringList log;          // each step as it passed, or why it was skipped
};

class Day {
public:
    // Runs the program on `home` and walks `steps` in it; the last step is
    // expected to end the program. A failed step ends the day (and the
    // program) at once. `options` go on the command line ("--touch").
    static DayResult walk(const QString& home, const std::vector<Step>& steps, const QStringList& options = {}, int secondsPerStep = 20);

    // ---- what a person does --------------------------------------------
    // Opens the menu entry `text` the way the menu bar does: each pad's
    // menu (and its sub-menus) made as it is about to show.
    void menu(const QString& text);
    // Types `text` into `w` as keys, after selecting what it held.
    void type(QWidget* w, const QString& text);
    // Types `text` into the widget with the focus, without selecting first
    // (a grid's cell editor).
    void typeKeys(QWidget* w, const QString& text);
    // Makes the window of `w` the active one, as a click into it does.
    static void activate(QWidget* w);
    // Presses `key` in `w` (Enter, Tab, F-keys).
    void key(QWidget* w, int key);
    // Clicks `b` with the mouse, after this tick (it may open a modal window).
    void click(QAbstractButton* b);
    // Answers the next message box whose text contains `text` with the
    // button captioned `button`; other boxes take their default button.
    void answer(const QString& text, const QString& button);

    // ---- what a person sees --------------------------------------------
    // The visible form whose title contains `title`, topmost first.
    framework::StdForms* form(const QString& title) const;
    // The visible form on top (the active MDI window or a modal one).
    framework::StdForms* top() const;
    // The descendant of `in` named `name` (object name, without regard to
    // case), or null.
    template <class W = QWidget>
    W* find(QWidget* in, const QString& name) const
    {
        return qobject_cast<W*>(findNamed(in, name));
    }
    // The visible button of `in` whose object name or text is `nameOrText`.
    QAbstractButton* button(QWidget* in, const QString& nameOrText) const;
    // The texts shown by message boxes so far.
    const QStringList& messages() const { return m_result.messages; }
    // Whether a message box with `text` was shown since step `from` began.
    bool shownSinceStep(const QString& text) const;
    // The widget tree of `w`, for a step that needs to be written.
    static QString tree(QWidget* w);
    // Ends the step as failed with `what` (a field or button not there).
    void problem(const QString& what);
    // The window the action needs is not there yet: the action is tried
    // again on a later tick; `what` is the failure when time runs out.
    void notYet(const QString& what);

private:
    explicit Day(const std::vector<Step>& steps, int secondsPerStep);
    void tick();
    bool answerBoxes();
    void fail(const QString& why);
    QWidget* findNamed(QWidget* in, const QString& name) const;

    const std::vector<Step>& m_steps;
    bool m_failed = false;
    QString m_problem;
    // Boxes already answered, while they close (a box's address is used again).
    QList<QPointer<QObject>> m_answered;
    bool answeredBefore(QObject* box);
    int m_secondsPerStep;
    size_t m_index = 0;
    bool m_begun = false;
    bool m_acted = false;
    bool m_retry = false;
    int m_ticksLeft = 0;
    int m_messagesAtStep = 0;
    QString m_lastMissing;
    struct Answer {
        QString text, button;
    };
    std::vector<Answer> m_answers;
    QTimer m_timer;
    DayResult m_result;
};

} // namespace vn::test
