/*
 * Runs a screen's script against its form, with limits on time and memory. The script text goes
 * into a fresh engine whose allocating built-ins are wrapped first; the script then reaches the
 * form through the object ooKey, which hands out wrappers for single controls. While the script is
 * evaluated, a watchdog thread polls the clock and the process's memory and interrupts the engine
 * when a limit is passed. Its reason for stopping, or the script's own error, becomes the returned
 * status. The engine has to outlive the watchdog, whose thread refers to it.
 */
#include "framework/scripthost.h"

#include "framework/stdforms.h"
#include "store/texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace vn::framework {

namespace {

constexpr int kScriptTimeLimitMs = 5000;

// What a script sees of one control. Only these properties exist; the
// control itself never reaches the script.
class ScriptControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
public:
    // The wrapper does not own the widget. The pointer clears itself when the widget is destroyed,
    // after which getters answer empty or zero values and setters do nothing.
    explicit ScriptControl(QWidget* w) : m_w(w) {}

    // The caption of a captioned container is its label's.
    QWidget* captionWidget() const
    {
        if (!m_w)
            return nullptr;
        if (qobject_cast<QLabel*>(m_w) || qobject_cast<QAbstractButton*>(m_w) || qobject_cast<QGroupBox*>(m_w))
            return m_w;
        // A compound control carries its caption in a child label called label1, in any case.
        // Without one, the control itself is returned and the caption falls back to its window
        // title.
        for (QLabel* l : m_w->findChildren<QLabel*>())
            if (l->objectName().compare(QLatin1String("label1"), Qt::CaseInsensitive) == 0)
                return l;
        return m_w;
    }
    QString caption() const
    {
        QWidget* w = captionWidget();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return w ? w->windowTitle() : QString();
    }
    void setCaption(const QString& c)
    {
        QWidget* w = captionWidget();
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(c);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(c);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(c);
        else if (w) w->setWindowTitle(c);
    }
    // Finds the editor behind a control, which may be the control itself or a descendant. The
    // control is tested first, so a spin box is taken as a spin box and not as the line edit
    // inside it. A control without an editor gives nullptr: value then answers an invalid QVariant
    // and setValue does nothing.
    QWidget* valueWidget() const
    {
        if (!m_w)
            return nullptr;
        for (QWidget* w : QList<QWidget*>{m_w} + m_w->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)
                || qobject_cast<QSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
                return w;
        return nullptr;
    }
    QVariant value() const
    {
        QWidget* w = valueWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        // A combo box answers its shown text, not its index, and setValue likewise takes a text.
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked();
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
        if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
        return {};
    }
    void setValue(const QVariant& v)
    {
        QWidget* w = valueWidget();
        // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for the user's
        // typing. It is emitted by hand so that slots connected to textEdited run for a script's
        // value too.
        if (auto* e = qobject_cast<QLineEdit*>(w)) { e->setText(v.toString()); Q_EMIT e->textEdited(e->text()); }
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(v.toString());
        else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(v.toBool());
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(v.toInt());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(v.toString());
        else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(v.toString());
    }
    // isHidden, unlike isVisible, does not depend on the parents: a control on a form not yet
    // shown still reads as visible unless it was hidden itself.
    bool visible() const { return m_w && !m_w->isHidden(); }
    void setVisible(bool v) { if (m_w) m_w->setVisible(v); }
    int left() const { return m_w ? m_w->x() : 0; }
    int top() const { return m_w ? m_w->y() : 0; }
    int width() const { return m_w ? m_w->width() : 0; }
    int height() const { return m_w ? m_w->height() : 0; }
    // Each geometry setter changes one number and passes the current value of the other, so the
    // order in which a script sets left and top, or width and height, does not matter.
    void setLeft(int v) { if (m_w) m_w->move(v, m_w->y()); }
    void setTop(int v) { if (m_w) m_w->move(m_w->x(), v); }
    void setWidth(int v) { if (m_w) m_w->resize(v, m_w->height()); }
    void setHeight(int v) { if (m_w) m_w->resize(m_w->width(), v); }

private:
    QPointer<QWidget> m_w;
};

// The script's view of the form, exposed as ooKey. It holds the form through a QPointer, so each
// access checks that the form still exists.
class ScriptForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QVariant xpage_line READ pageLine WRITE setPageLine)
    // A board's urgency colours ("r,g,b"), where the form declares them.
    Q_PROPERTY(QVariant prgb0 READ prgb0 WRITE setPrgb0)
    Q_PROPERTY(QVariant prgb1 READ prgb1 WRITE setPrgb1)
    Q_PROPERTY(QVariant prgb2 READ prgb2 WRITE setPrgb2)
    Q_PROPERTY(QVariant prgb3 READ prgb3 WRITE setPrgb3)
    Q_PROPERTY(QVariant prgb4 READ prgb4 WRITE setPrgb4)
    Q_PROPERTY(QVariant prgb5 READ prgb5 WRITE setPrgb5)
    Q_PROPERTY(QVariant prgb6 READ prgb6 WRITE setPrgb6)
    Q_PROPERTY(QVariant prgb7 READ prgb7 WRITE setPrgb7)
    Q_PROPERTY(QVariant prgb8 READ prgb8 WRITE setPrgb8)
    Q_PROPERTY(QVariant prgb9 READ prgb9 WRITE setPrgb9)
public:
    explicit ScriptForm(StdForms& form) : m_form(&form) {}
    QString caption() const { return m_form ? m_form->windowTitle() : QString(); }
    void setCaption(const QString& c) { if (m_form) m_form->setWindowTitle(c); }
    // The page length of a slip print window: only forms that declare the
    // property have it, and only a whole number is taken.
    QVariant pageLine() const { return m_form ? m_form->property("xpage_line") : QVariant(); }
    void setPageLine(const QVariant& v)
    {
        bool ok = false;
        const int n = v.toInt(&ok);
        // The validity test matters: setProperty with an undeclared name would create a dynamic
        // property on the form, and later reads would find it as if the form had declared it.
        if (m_form && ok && m_form->property("xpage_line").isValid())
            m_form->setProperty("xpage_line", n);
    }
    // Only a form that declares the property has it, and only a text is taken.
    QVariant declared(const char* name) const { return m_form ? m_form->property(name) : QVariant(); }
    void setDeclared(const char* name, const QVariant& v)
    {
        if (m_form && m_form->property(name).isValid() && v.canConvert<QString>())
            m_form->setProperty(name, v.toString());
    }
// Generates one getter and setter pair per colour; VN_SCRIPT_COLOUR(3) gives prgb3() and
// setPrgb3(), both working on the form's property "prgb3". The names have to match the Q_PROPERTY
// lines above, which are written out because moc must see them.
#define VN_SCRIPT_COLOUR(n) \
    QVariant prgb##n() const { return declared("prgb" #n); } \
    void setPrgb##n(const QVariant& v) { setDeclared("prgb" #n, v); }
    VN_SCRIPT_COLOUR(0) VN_SCRIPT_COLOUR(1) VN_SCRIPT_COLOUR(2) VN_SCRIPT_COLOUR(3) VN_SCRIPT_COLOUR(4)
    VN_SCRIPT_COLOUR(5) VN_SCRIPT_COLOUR(6) VN_SCRIPT_COLOUR(7) VN_SCRIPT_COLOUR(8) VN_SCRIPT_COLOUR(9)
#undef VN_SCRIPT_COLOUR
    // null when the form has no such control. The form object keeps it (a
    // script's object with a parent is never the engine's to delete).
    Q_INVOKABLE QObject* control(const QString& path)
    {
        // Paths are relative to form1, so a script asking for "a.b" looks up "form1.a.b". A path
        // that resolves to the form itself is refused, as the form is reached through ooKey alone.
        QWidget* w = m_form ? m_form->findWidget(QStringLiteral("form1.") + path) : nullptr;
        if (!w || w == m_form)
            return nullptr;
        // Every call makes a new wrapper, even for the same control. They gather under this object
        // and go with it when the run ends.
        auto* c = new ScriptControl(w);
        c->setParent(this);
        return c;
    }

private:
    QPointer<StdForms> m_form;
};

} // namespace

namespace {

// The process's resident memory, in bytes (0 when it cannot be read).
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages: 3000 pages of 4096 bytes give
    // 12288000 bytes.
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * qint64(sysconf(_SC_PAGESIZE)) : 0;
}

// Replaces the allocating built-ins of the global object by checking
// wrappers. The wrappers are fixed in place, and the prototypes' constructor
// properties lead to them, so a script cannot reach the originals.
const char* kAllocationGuard = R"JS(
(function (g, limit) {
    'use strict';
    function take(bytes) {
        if (typeof bytes === 'number' && bytes > limit)
            throw new RangeError('script memory limit reached');
    }
    function fix(object, name, value) {
        Object.defineProperty(object, name, {value: value, writable: false, configurable: false, enumerable: false});
    }
    function guardConstructor(name, size) {
        var C = g[name];
        if (!C)
            return;
        // A plain function in the constructor's place: `instanceof`, the
        // statics (through its prototype chain) and subclassing keep working.
        var W = function () {
            size(arguments);
            return new.target ? Reflect.construct(C, arguments, new.target === W ? C : new.target)
                              : C.apply(this, arguments);
        };
        Object.setPrototypeOf(W, C);
        fix(W, 'prototype', C.prototype);
        fix(C.prototype, 'constructor', W);
        fix(g, name, W);
    }
    ['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array',
     'Uint32Array', 'Float32Array', 'Float64Array'].forEach(function (name) {
        var width = g[name] ? g[name].BYTES_PER_ELEMENT : 1;
        guardConstructor(name, function (args) {
            var a = args[0];
            if (typeof a === 'number')
                take(a * width);
            else if (a !== null && typeof a === 'object' && typeof a.length === 'number')
                take(a.length * width);
        });
    });
    ['ArrayBuffer', 'SharedArrayBuffer'].forEach(function (name) {
        guardConstructor(name, function (args) { take(Number(args[0])); });
    });
    guardConstructor('Array', function (args) {
        if (args.length === 1 && typeof args[0] === 'number')
            take(args[0] * 16);
    });
    function guardMethod(object, name, size) {
        var f = object[name];
        fix(object, name, function () {
            size(this, arguments);
            return f.apply(this, arguments);
        });
    }
    guardMethod(g.Array, 'from', function (self, args) {
        var a = args[0];
        if (a !== null && typeof a === 'object' && typeof a.length === 'number')
            take(a.length * 16);
    });
    guardMethod(g.Array.prototype, 'fill', function (self) { take(self.length * 16); });
    guardMethod(g.Array.prototype, 'join', function (self) { take(self.length * 2); });
    guardMethod(g.String.prototype, 'repeat', function (self, args) { take(String(self).length * 2 * Number(args[0])); });
    guardMethod(g.String.prototype, 'padStart', function (self, args) { take(Number(args[0]) * 2); });
    guardMethod(g.String.prototype, 'padEnd', function (self, args) { take(Number(args[0]) * 2); });
})
)JS";

} // namespace

// Has to run before any script text, since a script that ran earlier could keep references to the
// unwrapped built-ins. The limit applies to each call alone, by an estimate made before
// allocating: with 1000000 bytes, new Float64Array(100000) needs 800000 and passes, while 200000
// elements need 1600000 and throw a RangeError. Growth through many small allocations is left to
// the watchdog, which in turn could look too late for a single huge one.
void guardScriptAllocations(scripting::ScriptEngine& engine, qint64 bytes)
{
    // The outcome is used by the assertion alone, which release builds drop; hence maybe_unused.
    [[maybe_unused]] const scripting::ScriptOutcome done =
        engine.callWithGlobal(QString::fromLatin1(kAllocationGuard), {double(bytes)});
    Q_ASSERT(!done.error);
}

// The state shared with the polling thread. done is read and written under mutex, and cv cuts the
// wait short when the run ends.
struct ScriptWatchdog::Thread {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::thread thread;
};

// Starts polling at once, so it is created right before the evaluation. A timeMs of zero or less
// sets no time limit.
ScriptWatchdog::ScriptWatchdog(scripting::ScriptEngine& engine, int timeMs, qint64 bytes)
    : m_thread(std::make_unique<Thread>()), m_engine(&engine)
{
    // The memory limit is on growth since this point, not on the total: starting at 100 MB with a
    // limit of 50 MB, the stop comes above 150 MB. The figure covers the whole process, so memory
    // taken by other threads counts too. A start of 0 means it could not be read, and the memory
    // check is then left out.
    const qint64 start = residentBytes();
    m_thread->thread = std::thread([this, &engine, timeMs, bytes, start] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeMs);
        std::unique_lock lock(m_thread->mutex);
        while (!m_thread->done) {
            // The wait gives up the mutex, which lets the destructor set done. Limits are
            // therefore noticed up to about 10 ms late, and done is tested again before they are
            // looked at.
            m_thread->cv.wait_for(lock, std::chrono::milliseconds(10));
            if (m_thread->done)
                break;
            Stop why = Running;
            // Memory is tested first, so a script over both limits is reported as out of memory.
            if (start > 0 && residentBytes() - start > bytes)
                why = OutOfMemory;
            else if (timeMs > 0 && std::chrono::steady_clock::now() >= deadline)
                why = TimeUp;
            if (why != Running) {
                Stop running = Running;
                // The exchange succeeds only from Running, so the first reason stands if stop()
                // came earlier. It is stored before the interrupt, so that the reason is there by
                // the time the evaluation returns.
                m_reason.compare_exchange_strong(running, why);
                engine.setInterrupted(true);
                break;
            }
        }
    });
}

// Ends the thread and waits for it, so once the destructor returns nothing can interrupt the
// engine any more. The mutex must be let go before the join, because the thread needs it to wake
// and see done.
ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard lock(m_thread->mutex);
        m_thread->done = true;
    }
    m_thread->cv.notify_all();
    m_thread->thread.join();
}

// Records Stopped unless a limit was hit first, then interrupts the engine. The polling thread
// runs on until a limit or the destructor ends it.
void ScriptWatchdog::stop()
{
    Stop running = Running;
    m_reason.compare_exchange_strong(running, Stopped);
    m_engine->setInterrupted(true);
}

QString scriptStopMessage(bool english, ScriptWatchdog::Stop reason)
{
    switch (reason) {
    case ScriptWatchdog::OutOfMemory:
        return store::uiText(english, "程式使用的記憶體超過上限,已停止", "The script used more memory than allowed and was stopped");
    case ScriptWatchdog::Stopped: return store::uiText(english, "程式已停止", "The script was stopped");
    case ScriptWatchdog::TimeUp:
    // Running shares the time-out text: the caller can get here with it when the engine is
    // interrupted but no reason had been read.
    case ScriptWatchdog::Running: break;
    }
    return store::uiText(english, "程式執行逾時", "The script ran too long");
}

// Answers the path of the screen's script, or an empty string when the name is unusable, the
// folder does not exist or no file matches.
QString findScreenScript(const QString& folder, const QString& name)
{
    const QString n = name.trimmed();
    // The name has to be a plain file name: separators and the dot names would lead out of the
    // folder, and wildcard characters are refused as well.
    if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n.contains(u'*') || n.contains(u'?')
        || n.contains(u'[') || n == u"." || n == u"..")
        return {};
    const QString wanted = n + QLatin1String(kScreenScriptExtension);
    // Every window looks for its script as it opens, and most have none:
    // the name as spelt costs one look, any other spelling a walk over the
    // folder's names (the first in name order, as a listing gives them).
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return {};
    // On a file system that ignores case this look finds other spellings too; elsewhere "CTM" for
    // a file spelt "ctm" goes on to the walk.
    if (const QFileInfo exact(dir.filePath(wanted)); exact.isFile())
        return exact.filePath();
    QString found;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        it.next();
        const QString name = it.fileName();
        if (name.compare(wanted, Qt::CaseInsensitive) == 0
            && (found.isEmpty() || QString::compare(name, QFileInfo(found).fileName(), Qt::CaseInsensitive) < 0))
            found = it.filePath();
    }
    return found;
}

// Evaluates the text in an engine of its own, so no globals carry over from one run to the next.
// The objects in more are set beside ooKey under their given names and have to stay alive for the
// whole call.
store::Status runScreenScriptText(StdForms& form, const QString& source, const QString& fileName, const ScriptObjects& more)
{
    QString problem;
    // When no engine can be made, problem holds the text that becomes the failure.
    const std::unique_ptr<scripting::ScriptEngine> engine = scripting::newScriptEngine(form.g().english(), &problem);
    if (!engine)
        return store::Status::fail(problem);
    guardScriptAllocations(*engine);
    ScriptForm ooKey(form);
    engine->setObject(QStringLiteral("ooKey"), &ooKey);
    for (const auto& [name, object] : more)
        engine->setObject(name, object);
    scripting::ScriptOutcome result;
    ScriptWatchdog::Stop stopped;
    {
        // The inner block ends the watchdog before the outcome is judged. The reason has to be
        // copied out while the watchdog still exists.
        ScriptWatchdog dog(*engine, kScriptTimeLimitMs);
        result = engine->evaluate(source, fileName);
        stopped = dog.reason();
    }
    // The engine is asked as well because the watchdog may strike after reason() was read and
    // before its thread is joined. A stop is tested ahead of result.error, so the user sees why
    // the script was stopped rather than the engine's own error text.
    if (stopped != ScriptWatchdog::Running || engine->isInterrupted())
        return store::Status::fail(scriptStopMessage(form.g().english(), stopped));
    if (result.error)
        return store::Status::fail(QStringLiteral("%1 (%2)").arg(result.errorText).arg(result.line));
    return store::Status::ok();
}

store::Status runScreenScript(StdForms& form, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Status::fail(f.errorString());
    // The file is taken as UTF-8, and its bare name without the folder is what the engine is given
    // as the source's name.
    return runScreenScriptText(form, QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

} // namespace vn::framework

#include "scripthost.moc"
