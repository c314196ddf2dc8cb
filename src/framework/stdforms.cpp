#include "framework/stdforms.h"

#include "framework/documentlayout.h"

#include <QPushButton>

#include "core/changelog.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/fieldkeys.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "framework/scripthost.h"
#include "store/texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>

namespace vn::framework {

StdForms::StdForms(FormEnv& env, const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      m_env(env), m_name(name.trimmed().isEmpty() ? QStringLiteral("stdforms") : name.trimmed()),
      m_session(std::make_unique<store::DataSession>(env.store)), pkeyvalue(m_session->pkeyvalue)
{
    setObjectName(m_name);
    setWindowTitle(QStringLiteral("Form1"));
    const QString icon = QDir(env.picturesDir()).filePath(QStringLiteral("vornalt.ico"));
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    fitOnFirstShow(*this);
}

StdForms::~StdForms()
{
    // The controls go before the session whose cursors they show.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (m_started && !m_released) {
        auto& open = m_env.g.openForms;
        if (--open[m_name.toLower()] <= 0)
            open.remove(m_name.toLower());
    }
}

StdForms* StdForms::of(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (auto* f = qobject_cast<StdForms*>(const_cast<QObject*>(o)))
            return f;
    return nullptr;
}

// ---- start ------------------------------------------------------------------

bool inEnglish(const QObject* control)
{
    const StdForms* f = StdForms::of(control);
    return f && f->g().english();
}

bool StdForms::showFailure(const store::Status& s) const
{
    // A failure that carries its own kind letter is shown with that one.
    if (!s)
        core::msgbox(g(), core::hasKindLetter(s.message()) ? s.message() : QStringLiteral("W") + s.message());
    return s.isOk();
}

bool StdForms::tell(const store::Status& s) const
{
    if (!s && !s.message().isEmpty())
        core::msgbox(g(), s.message());
    return bool(s);
}

void StdForms::enableRegisteredOpeners(const QHash<QString, QPushButton*>& buttons, const QHash<QString, QString>& opens) const
{
    for (auto it = opens.cbegin(); it != opens.cend(); ++it)
        if (QPushButton* b = buttons.value(it.key()))
            b->setEnabled(env().registry && env().registry->contains(it.value()));
}

bool StdForms::start(const QVariantList& args)
{
    if (m_started)
        return true;
    // 1. Data environment.
    if (!showFailure(openData())) {
        release();
        return false;
    }
    // 2. Load.
    load();
    m_started = true;
    ++m_env.g.openForms[m_name.toLower()];
    // 3. Controls take the mode.
    refreshForm();
    // 4. Form1.Init.
    form1Init();
    // 5. Init: rights of the screen's function.
    if (!initRights(args)) {
        release();
        return false;
    }
    refreshForm();
    afterStart(args);
    // 6. Activation.
    rightsWalk();
    return true;
}

bool StdForms::startAgain(const QVariantList& args)
{
    if (m_released) {
        m_started = false;
        m_released = false;
    }
    return start(args);
}

void StdForms::form1Init()
{
    if (psetbackcolor != 0) {
        const int rgb = g()._xformrgb ? g()._xformrgb : core::Globals::kDefaultFormRgb;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    const QString scriptName = pscrprg.trimmed().isEmpty() ? QStringLiteral("Scr_") + m_name : pscrprg.trimmed();
    const QString path = findScreenScript(m_env.scriptsDir(), scriptName);
    if (!path.isEmpty()) {
        if (store::Status s = runScreenScript(*this, path); !s) {
            qWarning("screen script %s: %s", qPrintable(path), qPrintable(s.message()));
            core::msgbox(g(), store::uiText(g().english(), "W調整程式", "WAdjustment program ") + QDir::toNativeSeparators(path)
                                  + store::uiText(g().english(), "有誤,請修正", " errors,please modify"));
        }
    }
    writeLog(store::uiText(g().english(), "進入處理", "Enter ther form"), QStringLiteral("Form1"));
    place();
}

void StdForms::place()
{
    const QFontMetrics fm(font());
    auto at = [&](double row, double col) { move(int(col * fm.averageCharWidth()), int(row * fm.height())); };
    const auto& gl = g();
    switch (pxytype) {
    case 1: at(gl._xtop1, gl._xleft1); break;
    case 2: at(gl._xtop2, gl._xleft2); break;
    case 3: at(gl._xtop3, gl._xleft3); break;
    case 4: at(gl._xtop4, gl._xleft4); break;
    case 5: {
        QRect area;
        if (parentWidget())
            area = parentWidget()->rect();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
        break;
    }
    default: break;
    }
}

bool StdForms::passwordsOn() const
{
    return g().rightsMode != core::Globals::RightsMode::PasswordsOff;
}

namespace {

// A menu pair (pad, bar) as the first two opening values; a picker's
// (value, row, column) or a dialog's text is none.
std::optional<MenuPosition> pairOf(const QVariantList& args)
{
    if (args.size() < 2)
        return std::nullopt;
    auto number = [](const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt;
    };
    if (!number(args.at(0)) || !number(args.at(1)))
        return std::nullopt;
    const int pad = args.at(0).toInt();
    const int bar = args.at(1).toInt();
    if (pad == 0 || bar == 0)
        return std::nullopt;
    return MenuPosition{pad, bar};
}

} // namespace

bool StdForms::initRights(const QVariantList& args)
{
    // The pair of the entry that opened the screen is only remembered; the
    // rights are those of the screen's own function whatever opened it, so
    // a desktop, another screen or an entry passing a page or a key gives
    // no other rights than the screen's menu entry. A screen whose function
    // is not known takes the rights of the pair it was opened with; one
    // opened with neither (pickers, dialogs) keeps all rights.
    const std::optional<MenuPosition> pair = pairOf(args);
    if (pair) {
        pmenucol = QString::number(100 + pair->pad).right(2);
        pmenurow = QString::number(100 + pair->bar).right(2);
    }
    const std::optional<MenuPosition> own = function ? function : pair;
    puserright = own ? core::functionRight(g(), own->pad, own->bar) : QStringLiteral("1111111111");
    if (passwordsOn() && puserright.startsWith(u'0')) {
        core::msgbox(g(), store::uiText(g().english(), "W您沒有使用本功能的權限", "WYou have no right to use this function"));
        return false;
    }
    return true;
}

bool StdForms::hasRight(int position) const
{
    if (!passwordsOn() || position < 1)
        return true;
    const QString r = puserright.trimmed();
    return position > r.size() || r.at(position - 1) != u'0';
}

void StdForms::rightsWalk()
{
    if (!passwordsOn())
        return;
    struct Bar { const char* name; std::initializer_list<const char*> buttons; };
    static const Bar bars[] = {
        {"cmdmenu1", {"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn", "showbtn"}},
        {"prtseter1", {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"}},
        {"prtseter2", {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"}},
    };
    for (const Bar& bar : bars) {
        QObject* container = find(QStringLiteral("form1.") + QLatin1String(bar.name));
        if (!container)
            continue;
        for (const char* b : bar.buttons)
            if (auto* button = container->findChild<RightButton*>(QLatin1String(b)))
                button->checkRight();
    }
}

namespace {

// Swallows the focus-out of the field that holds the focus while its form
// closes: a field's check on leaving (a lookup, a date, a screen's own
// filter) must not run on a form whose cursors are going away.
class FocusOutSwallow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::FocusOut; }
};

// Takes the focus off the form's field without the field's checks on
// leaving: release() runs it before the cursors close.
void leaveFocusUnchecked(QWidget& form)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != &form && !form.isAncestorOf(focused)))
        focused = form.focusWidget();
    if (!focused || (focused != &form && !form.isAncestorOf(focused)))
        return;
    FocusOutSwallow swallow;
    // Filters run last installed first, so this one answers before any
    // check a screen put on the field.
    focused->installEventFilter(&swallow);
    focused->clearFocus();
    focused->removeEventFilter(&swallow);
}

} // namespace

void StdForms::release()
{
    if (m_released)
        return;
    m_released = true;
    leaveFocusUnchecked(*this);
    m_session->closeAll();
    if (m_started) {
        auto& open = m_env.g.openForms;
        if (--open[m_name.toLower()] <= 0)
            open.remove(m_name.toLower());
    }
    hide();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    Q_EMIT released();
    if (deleteOnRelease) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->deleteLater();
        else
            deleteLater();
    }
}

void StdForms::closeEvent(QCloseEvent* e)
{
    // No close box: a screen is left through its own buttons.
    if (!m_released)
        e->ignore();
    else
        e->accept();
}

void StdForms::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_started && !m_released)
        rightsWalk();
    QWidget::changeEvent(e);
}

// ---- mode ---------------------------------------------------------------------

void StdForms::setMode(int mode)
{
    pcondflag = mode;
    for (QObject* o : findChildren<QObject*>())
        if (auto* c = dynamic_cast<FormControl*>(o))
            c->applyMode(mode);
    Q_EMIT modeChanged(mode);
}

void StdForms::refreshForm()
{
    // The controls are gathered first: a refresh may replace objects inside
    // a control (a memo's text frames), which a walk over every descendant
    // would then visit after they are gone.
    QList<FormControl*> controls;
    for (QObject* o : findChildren<QObject*>())
        if (auto* c = dynamic_cast<FormControl*>(o))
            controls.append(c);
    for (FormControl* c : controls) {
        c->applyMode(pcondflag);
        c->refreshValue();
    }
    Q_EMIT refreshed();
}

// ---- names ----------------------------------------------------------------------

QObject* StdForms::find(const QString& path) const
{
    QStringList parts = path.trimmed().split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nullptr;
    if (parts.first().compare(QLatin1String("form1"), Qt::CaseInsensitive) == 0
        || parts.first().compare(m_name, Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    QObject* at = const_cast<StdForms*>(this);
    for (const QString& part : parts) {
        QObject* found = nullptr;
        const auto children = at->findChildren<QObject*>();
        for (QObject* c : children) {
            if (c->objectName().compare(part, Qt::CaseInsensitive) == 0) {
                found = c;
                break;
            }
        }
        if (!found)
            return nullptr;
        at = found;
    }
    return at;
}

QString StdForms::focusTarget(int key) const
{
    switch (key) {
    case Qt::Key_F5: return pfocus_f5;
    case Qt::Key_F6: return pfocus_f6;
    case Qt::Key_F7: return pfocus_f7;
    case Qt::Key_F8: return pfocus_f8;
    case Qt::Key_F9: return pfocus_f9;
    case Qt::Key_F10: return pfocus_f10;
    case Qt::Key_F11: return pfocus_f11;
    case Qt::Key_F12: return pfocus_f12;
    default: return {};
    }
}

bool StdForms::focusObject(const QString& path)
{
    QWidget* w = findWidget(path);
    if (!w)
        return false;
    // A container passes the focus to its first control that takes it.
    QWidget* target = w->focusPolicy() != Qt::NoFocus ? w : nullptr;
    if (!target)
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->focusPolicy() != Qt::NoFocus && c->isEnabled() && c->isVisibleTo(this)) {
                target = c;
                break;
            }
    if (!target || !target->isEnabled() || target->focusPolicy() == Qt::NoFocus)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- right-click ------------------------------------------------------------------

QList<QPair<QString, QString>> StdForms::shortcutEntries() const
{
    QList<QPair<QString, QString>> out;
    for (const QString* s : {&pshortcut1, &pshortcut2, &pshortcut3, &pshortcut4, &pshortcut5}) {
        if (s->trimmed().isEmpty())
            break;
        const int at = s->indexOf(u'@');
        out.append({at < 0 ? *s : s->left(at), at < 0 ? QString() : s->mid(at + 1).trimmed()});
    }
    return out;
}

bool StdForms::runShortcut(const QString& command)
{
    const store::Status s = runScreenScriptText(*this, command);
    if (!s)
        qWarning("shortcut command: %s", qPrintable(s.message()));
    return s.isOk();
}

QMenu* StdForms::buildShortcutMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    addEditActions(menu, QApplication::focusWidget());
    const auto entries = shortcutEntries();
    if (!entries.isEmpty())
        menu->addSeparator();
    for (const auto& [caption, command] : entries) {
        QAction* a = menu->addAction(caption);
        const QString cmd = command;
        connect(a, &QAction::triggered, this, [this, cmd] { runShortcut(cmd); });
    }
    return menu;
}

void StdForms::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = buildShortcutMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---- change log ---------------------------------------------------------------------

QString StdForms::logKeyText() const
{
    if (auto* w = find(pgetkey))
        return w->property("text").toString();
    return {};
}

void StdForms::writeLog(const QString& tradeno, const QString& cmdname) const
{
    if (g().getmark(core::m104_changelog, 1) != u"1" || !core::changeLogExists(g()))
        return;
    core::insertlog(g(), windowTitle(), tradeno, cmdname, QString());
}

} // namespace vn::framework
