/*
 * Checks a typed or picked code against its table and gives the widgets that do so while a record
 * is edited. LookupEdit::valid() chooses how to compare, hands the text to checkLookup(), then
 * shows the refusal or writes back the key found. openPicker() runs the picker window and stores
 * its answer. The two share pfuture2, where openPicker() leaves "WINDOWS" so that the next valid()
 * passes without a lookup.
 */
#include "framework/lookup.h"

#include "core/messages.h"
#include "core/numberingkinds.h"
#include "framework/fieldkeys.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/texts.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace vn::framework {

// Shorter values hold too when what they have is blank: "    12" holds, "   12" does not, because
// its fourth character is 1.
bool exitcond::firstFourBlank(const QString& value)
{
    return value.left(4).trimmed().isEmpty();
}

namespace {

QString rtrim(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The table and its key field as the catalog declares them; the names come
// from the screen's own members, never from the user.
const store::TableDef* lookupTable(store::Store& st, const QString& table, const QString& field)
{
    // Null unless the catalog knows both the table and the field and the database and table names
    // are plain identifiers; checkLookup() builds these names into its SQL text, where they cannot
    // be bound as parameters.
    const store::TableDef* t = st.catalog().table(table.trimmed());
    if (!t || !t->field(field.trimmed()) || !store::Dialect::isIdentifier(t->database) || !store::Dialect::isIdentifier(t->name))
        return nullptr;
    return t;
}

} // namespace

QString fullWidthKey(store::Store& st, const QString& table, const QString& field, const QString& key)
{
    const store::TableDef* t = st.catalog().table(table.trimmed());
    const store::FieldDef* f = t ? t->field(field.trimmed()) : nullptr;
    if (!f || f->type != store::FieldType::C)
        return key;
    // The width counts code-page-950 bytes, so a Chinese character takes two: in a field 10 wide,
    // a key of two such characters and three digits measures 7 and gets 3 blanks. A key already at
    // or over the width is returned uncut.
    const int pad = f->width - store::cp950Width(key);
    return pad > 0 ? key + QString(pad, u' ') : key;
}

LookupSpec lookupRule(const QString& picker, const QString& table, const QString& key, const QString& order)
{
    LookupSpec r;
    r.pshowform = picker;
    r.pshowselect = table;
    r.pshowkey = key;
    r.pshoworder = order;
    return r;
}

LookupCheck checkLookup(store::Store& st, const LookupSpec& rule, const QString& value, int mode, bool pickerMarker,
                        LookupWay way)
{
    LookupCheck r;
    r.value = value;
    // These cases leave lookedUp false, which tells valid() not to rewrite the text or set
    // pshowfind.
    if (pickerMarker || mode == ScreenMode::Undoing || value.trimmed().isEmpty())
        return r;
    r.lookedUp = true;
    const store::TableDef* t = lookupTable(st, rule.pshowselect, rule.pshowkey);
    if (!t) {
        r.pass = false;
        r.message = QStringLiteral("W") + store::uiText(st.english(), "此資料不在檔內", "Numbers are not file");
        qWarning("lookup: no table %s with field %s", qPrintable(rule.pshowselect), qPrintable(rule.pshowkey));
        return r;
    }
    const QString key = store::Dialect::quoted(t->field(rule.pshowkey.trimmed())->name);
    bool found = false;
    if (way == LookupWay::Prefix) {
        // The beginning is compared as it is written, letter case included,
        // like the exact lookup and alike on both engines (LIKE is not).
        // A kind's number is also found as earlier versions stored it, after
        // a blank (see core::codeOnFile).
        const QString beginning = rtrim(value);
        // The beginning has at least one character, since a blank value returned above, so front()
        // is valid. A typed "12" may be tried as "12" and then " 12"; the first that matches ends
        // the search.
        QStringList tries{beginning};
        if (!beginning.front().isSpace() && core::holdsKindNumbers(st, rule.pshowselect, rule.pshowkey))
            tries.append(u' ' + beginning);
        for (const QString& b : tries) {
            // ORDER BY with LIMIT 1 takes the lowest matching key: "A1" with A10 and A12 on file
            // gives A10.
            auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%1, 1, :n) = :p ORDER BY %1 LIMIT 1")
                                 .arg(key, t->qualifiedName()),
                             // substr counts characters, not UTF-16 units: a character beyond the BMP is one.
                             {{QStringLiteral("n"), int(b.toUcs4().size())}, {QStringLiteral("p"), b}});
            if (q && q->next()) {
                found = true;
                // What is stored is always an existing full key.
                r.value = fullWidthKey(st, rule.pshowselect, rule.pshowkey, q->value(0).toString());
                break;
            }
        }
    } else {
        const QString typed = way == LookupWay::Trimmed ? value.trimmed() : rtrim(value);
        auto onFile = core::codeOnFile(st, rule.pshowselect, rule.pshowkey, typed);
        found = onFile && onFile->has_value();
        // A number stored after a blank is kept as stored, so the record
        // refers to it.
        if (found && **onFile != typed)
            r.value = **onFile;
    }
    if (found) {
        // The test is turned round for a record key while adding: a key on file is refused here,
        // and one not found passes below.
        if (rule.pmainkey && mode == ScreenMode::Adding) {
            r.pass = false;
            r.message = QStringLiteral("W") + store::uiText(st.english(), "此編號已存在檔內", "This number already exists within the file");
        }
        return r;
    }
    if (rule.pmainkey && mode == ScreenMode::Adding)
        return r;
    // Asked only for a code that is not on file, with the value as typed, blanks included; an
    // unset function counts as a refusal.
    if (rule.pexitcond && rule.pexitcond(value))
        return r;
    r.pass = false;
    r.message = QStringLiteral("W") + store::uiText(st.english(), "此資料不在檔內", "Numbers are not file");
    return r;
}

// ---- the field ------------------------------------------------------------------------

LookupEdit::LookupEdit(Kind kind, const QString& name, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setObjectName(name);
    setToolTip(store::uiText(inEnglish(parent), "按滑鼠二下可瀏覽資料", "Browsable data under the mouse two"));
    installCommonKeys(this, [this] { openPicker(); });
    // textEdited comes from typing, not from setText(), so the calls to setText() below do not
    // start this handler again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        StdForms* f = form();
        if (f && f->g().getmark(m80_upper, 1) == u"1" && t != t.toUpper()) {
            const int pos = cursorPosition();
            setText(t.toUpper());
            setCursorPosition(pos);
        }
        setAndStore(text());
    });
}

void LookupEdit::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void LookupEdit::refreshValue()
{
    if (m_binding.isBound())
        setText(m_binding.read(this).toString());
}

void LookupEdit::setAndStore(const QString& v)
{
    if (text() != v)
        setText(v);
    // Written even when the text already equals v: after typing, the box is up to date but the
    // bound field is not.
    m_binding.write(this, v);
}

bool LookupEdit::when() const
{
    const StdForms* f = form();
    if (!f)
        return true;
    // A record key is closed while editing, so an existing record keeps the key it was filed
    // under.
    if (rule.pmainkey)
        return f->pcondflag == ScreenMode::Adding;
    return f->pcondflag == ScreenMode::Adding || f->pcondflag == ScreenMode::Editing;
}

void LookupEdit::applyMode(int)
{
    // The mode comes from the form set's pcondflag through when(), not from the argument, so
    // pcondflag must be set before this call.
    const bool on = when();
    setReadOnly(!on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

bool LookupEdit::valid()
{
    StdForms* f = form();
    if (!f)
        return true;
    // The marker is cleared as it is read, so it lets one check pass and the next one looks the
    // code up again.
    const bool marker = f->pfuture2.toString() == u"WINDOWS";
    if (marker)
        f->pfuture2 = QString();
    LookupWay way = LookupWay::Exact;
    if (m_kind == Kind::Bgetkey)
        way = f->g().getmark(m61_minmax, 1) == u"1" ? LookupWay::Prefix : LookupWay::Trimmed;
    const LookupCheck r = checkLookup(f->env().store, rule, text(), f->pcondflag, marker, way);
    if (!r.pass) {
        core::msgbox(f->g(), r.message);
        if (f->g()._xtouchmode == u"!")
            setAndStore(QString());
        return false;
    }
    if (r.lookedUp && r.value != text())
        setAndStore(r.value);
    if (r.lookedUp && m_kind == Kind::Bgetkey)
        if (store::Cursor* c = f->session().selected())
            f->pshowfind = c->recno();
    // Also sent for passes without a lookup, such as a blank code, so receivers must expect empty
    // text.
    Q_EMIT validated(text());
    return true;
}

void LookupEdit::openPicker()
{
    StdForms* f = form();
    if (!f || !f->env().registry)
        return;
    store::DataSession& session = f->session();
    // Taken before the picker opens, since it may select another cursor or move this one; the
    // selection is put back below.
    const QString alias = session.selectedAlias();
    store::Cursor* before = session.selected();
    const int recno = before ? before->recno() : 0;
    // Set before the window opens, so a check run while the focus moves there does not refuse a
    // half-typed code.
    f->pfuture2 = QStringLiteral("WINDOWS");
    const QVariant result
        = f->env().registry->openModal(f->env(), rule.pshowform, {text(), rule.pshowrow, rule.pshowcol});
    if (!alias.isEmpty()) {
        session.select(alias);
        // A grid stays on the row being edited.
        if (m_kind == Kind::Bgetkey && before) {
            f->showFailure(recno <= before->reccount() ? before->go(recno) : before->first());
        }
    }
    const QString value = result.toString();
    if (result.isValid() && value != u"NOSHOW") {
        setAndStore(value);
        f->pshowmark = true;
    } else {
        f->pshowmark = false;
    }
    setFocus(Qt::OtherFocusReason);
}

void LookupEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (when())
        openPicker();
}

void LookupEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!checkOnLeave || !when() || isReadOnly())
        return;
    // A message box or a popup taking the focus is not the person leaving
    // the field: the focus comes back to it when they close.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    // Refocusing waits for the event loop, after the focus change now under way has finished; done
    // at once, the widget being entered could take it back.
    if (!valid())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void LookupEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_kind == Kind::Bgetkey)
        return;   // a right-click on a bare lookup field does nothing
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addEditActions(menu, this);
    menu->popup(e->globalPos());
}

FGetKey::FGetKey(const QString& name, QWidget* parent, const QString& caption) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(caption, this);
    m_label->setObjectName(QStringLiteral("label1"));
    m_text = new LookupEdit(LookupEdit::Kind::Fgetkey, QStringLiteral("text1"), this);
    layout->addWidget(m_label);
    layout->addWidget(m_text, 1);
}

} // namespace vn::framework
