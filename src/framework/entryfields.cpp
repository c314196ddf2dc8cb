/*
 * Entry boxes here show a bound cursor field, write back what the user enters, and fill themselves
 * from modal pick forms. A one-line box writes text and numbers at each keystroke, but a typed
 * date is only marked and waits for commitTypedDate, which reads it when the box is left or when
 * commitFocusedEntry sweeps the form. That waiting state and the binding are kept as dynamic
 * properties on the box, so the free functions can reach them. Reading a field must not write it
 * back: the one-line box listens to user edits only, while the multi-line box turns read-only
 * during a refresh. The calendar form at the end offers a date, or a null one when cancelled.
 */
#include "framework/entryfields.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/fielddisplay.h"
#include "framework/fieldkeys.h"
#include "framework/registry.h"
#include "framework/typeddate.h"
#include "store/cursor.h"
#include "store/texts.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::framework {

// "NOSHOW" means nothing was picked and leaves the old text untouched, blanks included. Otherwise
// the phrase follows the trimmed old text with no separator: " AB " and "CD " give "ABCD", or
// "ABCD " for Textget, which keeps the phrase's own blanks and line breaks.
QString appendPhrase(EntryKind kind, const QString& old, const QString& result)
{
    if (result == u"NOSHOW")
        return old;
    return old.trimmed() + (kind == EntryKind::Textget ? result : result.trimmed());
}

// The field's own group comes first. The common group has an English name too, but a Getkey field
// asks for the Chinese name in either language.
QStringList phraseGroups(EntryKind kind, const QString& ownGroup, bool english)
{
    const QString common = kind != EntryKind::Getkey && english ? QStringLiteral("Common") : QStringLiteral("共用片語");
    return {ownGroup.trimmed(), common, QStringLiteral("COMMDATA")};
}

// No registry and an invalid result both come back as "NOSHOW", so callers have one value to test.
// An empty string is a real result and is not turned into "NOSHOW".
QString pickPhrase(StdForms& form, EntryKind kind, const EntryOptions& options, const QString& ownGroup, const QString& text)
{
    ScreenRegistry* r = form.env().registry;
    if (!r)
        return QStringLiteral("NOSHOW");
    const QString trimmed = text.trimmed();
    QVariant result;
    if (form.g().getmark(m106_phrasepick, 1) == u"1") {
        // The grouped list: the phrase list form is given the three groups it shows.
        result = r->openModal(form.env(), options.plookform,
                              {trimmed, options.pshowrow, options.pshowcol,
                               phraseGroups(kind, ownGroup, form.g().english()).join(u'|')});
    } else {
        result = r->openModal(form.env(), options.pshowform, {trimmed, options.pshowrow, options.pshowcol});
    }
    return result.isValid() ? result.toString() : QStringLiteral("NOSHOW");
}

namespace {

// An entry field's date typed and not read yet, and its check under way.
constexpr char kDateTyped[] = "vnDateTyped";
// Set only while the message box of a refused date is open; commitTypedDate returns false at once
// when it is called again meanwhile.
constexpr char kCheckingDate[] = "vnCheckingDate";
// The cursor alias and field an entry field is bound to.
constexpr char kBoundTo[] = "vnBoundTo";

// Blank text and any text that reads as zero count as empty: "  " and "0.00" do, "0.5" and "abc"
// do not.
bool isEmptyValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v == 0;
}

// With NoFocus neither Tab nor a click reaches the field, so the cursor passes over fields closed
// to input.
void gateLine(QWidget* w, bool on)
{
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// The keyboard layout of a field that asks for the switch (pimemode7).
void switchLayout(QWidget* w, bool pimemode7, quint32 handle)
{
    // Does nothing outside a form, without a keyboard service, or where layoutSwitchOn refuses the
    // switch.
    StdForms* f = StdForms::of(w);
    if (f && f->env().keyboard && layoutSwitchOn(f->g(), pimemode7))
        f->env().keyboard->activate(handle);
}

} // namespace

// ---- one-line boxes ----------------------------------------------------------------

EntryEdit::EntryEdit(EntryKind kind, const QString& name, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setObjectName(name);
    installCommonKeys(this);
    // textEdited comes from the user's typing and not from setText, so refreshValue can fill the
    // box without writing the field again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!m_binding.isBound())
            return;
        const store::FieldDef* f = m_binding.fieldDef(this);
        // A date is half typed until the field is left: it is read then.
        if (f && f->type == store::FieldType::D) {
            setProperty(kDateTyped, true);
            return;
        }
        // A number shown with thousands commas is stored without them.
        m_binding.write(this, f && isNumberField(*f) ? QString(t).remove(u',') : t);
    });
    // The result can be dropped: on a refused date commitTypedDate shows the message and brings
    // the focus back itself.
    connect(this, &QLineEdit::editingFinished, this, [this] { (void)commitTypedDate(*this); });  // shown
}

// Looks for the field's own caption property first, then a label nearby, and falls back to the
// object name, so a message can name the field.
QString fieldCaption(const QWidget* field)
{
    if (!field)
        return {};
    if (const QString own = field->property(kCaption).toString(); !own.isEmpty())
        return own;
    // The label that leads the row holding the field: a captioned field's
    // own label, or the label before the field and its buttons.
    const QWidget* inner = field;
    // The climb looks at three ancestors at most and stops at the form, so a label far from the
    // field is not taken for its caption. `inner` is the child just climbed from; it keeps a label
    // from naming itself. Blanks used to space out a caption are removed: "日 期" gives "日期".
    int depth = 0;
    for (const QWidget* p = field->parentWidget(); p && !qobject_cast<const StdForms*>(p) && depth < 3; p = p->parentWidget(), ++depth) {
        if (auto* row = qobject_cast<QBoxLayout*>(p->layout()); row && row->count() > 1)
            if (auto* label = qobject_cast<QLabel*>(row->itemAt(0)->widget()); label && label != inner && !label->text().trimmed().isEmpty())
                return label->text().remove(u' ').remove(QChar(0x3000));
        inner = p;
    }
    return field->objectName();
}

// QStringList::value gives an empty string past the end, so a box that was never bound is looked
// up with an empty alias and field instead of failing on an index.
bool takesTypedDate(const EntryEdit& edit)
{
    const QStringList bound = edit.property(kBoundTo).toStringList();
    const store::FieldDef* f = FieldBinding{bound.value(0), bound.value(1)}.fieldDef(&edit);
    return f && f->type == store::FieldType::D;
}

// True means nothing stands in the way: no date was waiting, there is no live form or binding to
// write to, or the write succeeded. False means the date was refused, is being checked right now,
// or could not be written.
bool commitTypedDate(EntryEdit& edit)
{
    if (!edit.property(kDateTyped).toBool())
        return true;
    if (edit.property(kCheckingDate).toBool())
        return false;
    StdForms* f = StdForms::of(&edit);
    const QStringList bound = edit.property(kBoundTo).toStringList();
    const FieldBinding binding{bound.value(0), bound.value(1)};
    if (!f || f->isReleased() || !binding.isBound())
        return true;
    const QString typed = edit.text().trimmed();
    // Blank text is accepted and written as a null date, which clears the field; only text that is
    // there but does not read as a date is refused.
    const QDate date = typed.isEmpty() ? QDate() : f->g().dateFromText(typed);
    if (!typed.isEmpty() && !date.isValid()) {
        // The message box takes the focus: that leaving is not checked again.
        edit.setProperty(kCheckingDate, true);
        core::msgbox(f->g(), QLatin1Char('W')
                                 + store::uiText(f->g().english(), "%1輸入錯誤: %2", "%1: not a date: %2").arg(fieldCaption(&edit), typed));
        edit.setProperty(kCheckingDate, false);
        // The focus is returned from the event loop, after the current focus change has run its
        // course. The typed flag stays set, so the next leaving checks the date again.
        QPointer<EntryEdit> back(&edit);
        QTimer::singleShot(0, &edit, [back] {
            if (back) {
                back->setFocus(Qt::OtherFocusReason);
                back->selectAll();
            }
        });
        return false;
    }
    // The flag goes off before the write. refreshValue then replaces what was typed with the
    // field's value in the form's date format.
    edit.setProperty(kDateTyped, false);
    const bool written = binding.write(&edit, date);
    edit.refreshValue();
    return written;
}

// findChildren also reaches into forms nested in this one; the comparison with StdForms::of leaves
// their fields to them. The first refusal ends the sweep, so one message is shown at a time.
bool commitFocusedEntry(const StdForms& form)
{
    // The focused field, and any other whose refused date still waits (a
    // button that took the focus left it so).
    for (EntryEdit* e : form.findChildren<EntryEdit*>())
        if (e->property(kDateTyped).toBool() && StdForms::of(e) == &form && !commitTypedDate(*e))
            return false;
    return true;
}

// The binding is stored twice: the member serves the box itself, the property serves
// takesTypedDate and commitTypedDate. Both must change together.
void EntryEdit::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    setProperty(kBoundTo, QStringList{alias, field});
    refreshValue();
}

// Shows the field's value and drops any date typed but not yet read. An unbound box keeps its
// text.
void EntryEdit::refreshValue()
{
    if (!m_binding.isBound())
        return;
    setProperty(kDateTyped, false);
    const QVariant v = m_binding.read(this);
    const store::FieldDef* field = m_binding.fieldDef(this);
    // A number is tried first, then a date, then plain text. numberText returns no value where the
    // field is not to be shown as a number.
    if (const auto number = field ? numberText(*field, v, picture) : std::nullopt) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setText(*number);
    } else if (v.metaType().id() == QMetaType::QDate) {
        const StdForms* f = StdForms::of(this);
        setText(f ? f->g().dateText(v.toDate()) : v.toDate().toString(Qt::ISODate));
    } else {
        setText(v.toString());
    }
}

// setText does not emit textEdited, so the bound field has to be written here explicitly.
void EntryEdit::setValueText(const QString& text)
{
    setText(text);
    if (m_binding.isBound())
        m_binding.write(this, text);
}

// The mode number is not used; acceptsInput decides, and read-only and focus policy change
// together.
void EntryEdit::applyMode(int)
{
    const bool on = acceptsInput(this);
    setReadOnly(!on);
    gateLine(this, on);
}

// Inside a GetKey the label's text names the phrase group, so changing that caption also changes
// which phrases are offered.
QString EntryEdit::ownGroup() const
{
    if (m_kind == EntryKind::Getkey)
        if (auto* g = qobject_cast<GetKey*>(parentWidget()))
            return g->label1()->text();
    return options.phraseGroup;
}

// The first option that applies wins: phrases, calendar, photo, then spreadsheet, the last two for
// Getkey boxes only. The calendar and photo branches also need a registry; without one the chain
// moves on.
void EntryEdit::pick()
{
    StdForms* f = StdForms::of(this);
    if (!f || !acceptsInput(this))
        return;
    // A modal form may select another cursor, so the alias selected now is remembered and selected
    // again at the end.
    const QString selected = f->session().selectedAlias();
    if (options.penablephrase) {
        const QString r = pickPhrase(*f, m_kind, options, ownGroup(), text());
        if (r != u"NOSHOW")
            setValueText(appendPhrase(m_kind, text(), r));
    } else if (options.penablecalendar && f->env().registry) {
        const QVariant current = m_binding.isBound() ? m_binding.read(this) : QVariant(QDate::fromString(text(), Qt::ISODate));
        const QVariant r = f->env().registry->openModal(f->env(), options.pcalenform, {current});
        const QDate d = r.toDate();
        // A cancelled calendar gives no valid date and leaves the field as it was.
        if (d.isValid()) {
            if (m_binding.isBound()) {
                m_binding.write(this, d);
                refreshValue();
            } else {
                setText(d.toString(Qt::ISODate));
            }
        }
    } else if (m_kind == EntryKind::Getkey && options.penablephoto && f->env().registry) {
        QString path = text().trimmed();
        if (path.isEmpty())
            path = f->env().desktop.chooseFile(this, QString(), QString());
        const QString r = f->env().registry->openModal(f->env(), options.pphotoform,
                                                       {path, options.pshowrow, options.pshowcol, options.pphotostype})
                              .toString();
        // A null string or "NOSHOW" changes nothing, while an empty string that is not null is
        // written and clears the field.
        if (!r.isNull() && r.trimmed() != u"NOSHOW")
            setValueText(r);
    } else if (m_kind == EntryKind::Getkey && options.penableexcel) {
        QString path = text().trimmed();
        if (path.isEmpty())
            path = f->env().desktop.chooseFile(this, QString(), QString());
        if (!path.isEmpty())
            f->env().desktop.openFile(path, 1);
        setValueText(path);
    } else {
        // With no option that applies, the focus stays where it is.
        return;
    }
    if (!selected.isEmpty())
        f->session().select(selected);
    setFocus(Qt::OtherFocusReason);
}

// A click gives the focus before it places the cursor, which would undo a selection made at once;
// the zero timer selects afterwards.
void EntryEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // An empty value is selected whole, so the first key typed replaces it.
    if (isEmptyValue(text()))
        QTimer::singleShot(0, this, [this] { selectAll(); });
    switchLayout(this, options.pimemode7, kLayoutZhuyin);
}

void EntryEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    switchLayout(this, options.pimemode7, kLayoutUsEnglish);
}

// pick() checks acceptsInput itself, so a double click on a closed field only selects text.
void EntryEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    pick();
}

void EntryEdit::contextMenuEvent(QContextMenuEvent* e)
{
    auto* menu = new QMenu(this);
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addEditActions(menu, this);
    menu->popup(e->globalPos());
}

GetKey::GetKey(const QString& name, QWidget* parent, const QString& caption) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(caption, this);
    m_label->setObjectName(QStringLiteral("label1"));
    // The box must stay a direct child of the GetKey, since ownGroup looks for it as the parent
    // widget. The label stands first in the row, where fieldCaption looks for it.
    m_text = new EntryEdit(EntryKind::Getkey, QStringLiteral("text1"), this);
    layout->addWidget(m_label);
    layout->addWidget(m_text, 1);
}

// ---- multi-line box ------------------------------------------------------------------

TextGet::TextGet(const QString& name, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(name);
    options.phraseGroup = QStringLiteral("備註片語");
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    installCommonKeys(this);
    // Unlike textEdited, textChanged also fires when the program sets the text. Read-only
    // therefore marks the changes that must not reach the field.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_binding.isBound() && !isReadOnly())
            m_binding.write(this, toPlainText());
    });
}

void TextGet::bind(const QString& alias, const QString& field)
{
    m_binding = {alias, field};
    refreshValue();
}

void TextGet::refreshValue()
{
    if (!m_binding.isBound())
        return;
    const bool ro = isReadOnly();
    setReadOnly(true);   // reading the field is no change by the user
    setPlainText(m_binding.read(this).toString());
    // The former state is put back, so refreshing a closed box does not open it.
    setReadOnly(ro);
}

void TextGet::applyMode(int)
{
    const bool on = acceptsInput(this);
    setReadOnly(!on);
    gateLine(this, on);
}

void TextGet::pick()
{
    StdForms* f = StdForms::of(this);
    if (!f || !acceptsInput(this) || !options.penablephrase)
        return;
    const QString r = pickPhrase(*f, EntryKind::Textget, options, options.phraseGroup, toPlainText());
    // No write is needed here: setPlainText emits textChanged, whose handler stores the text.
    if (r != u"NOSHOW")
        setPlainText(appendPhrase(EntryKind::Textget, toPlainText(), r));
    setFocus(Qt::OtherFocusReason);
}

void TextGet::focusInEvent(QFocusEvent* e)
{
    // Whether input is accepted is asked again on entry, as it may have changed since applyMode
    // last ran.
    const bool on = acceptsInput(this);
    setReadOnly(!on);
    QPlainTextEdit::focusInEvent(e);
    // Chinese typing only where the text can be changed.
    if (on)
        switchLayout(this, options.pimemode7, kLayoutZhuyin);
}

void TextGet::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    switchLayout(this, options.pimemode7, kLayoutUsEnglish);
}

void TextGet::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    pick();
}

void TextGet::contextMenuEvent(QContextMenuEvent* e)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addEditActions(menu, this);
    menu->popup(e->globalPos());
}

// ---- date pick ---------------------------------------------------------------------------

VnCalendar::VnCalendar(FormEnv& env) : StdForms(env, QStringLiteral("vncalendar"))
{
    setWindowTitle(store::uiText(g().english(), "萬年曆", "Calendar"));
    // These flags give a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    psetbackcolor = 0;
    auto* layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar1"));
    layout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(store::uiText(g().english(), "確定", "OK"), this);
    ok->setObjectName(QStringLiteral("command1"));
    auto* cancelButton = new QPushButton(store::uiText(g().english(), "取消", "Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("command2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &VnCalendar::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &VnCalendar::cancel);
    // Double-clicking a date or pressing Enter on it confirms like the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, &VnCalendar::confirm);
    pkeyvalue = QDate();
}

void VnCalendar::afterStart(const QVariantList& args)
{
    const QDate d = args.isEmpty() ? QDate() : args.first().toDate();
    // Opens on the date passed in if valid, else on the session's _xtoday, else on the computer's
    // date.
    m_calendar->setSelectedDate(d.isValid() ? d : (g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate()));
    pkeyvalue = QDate();
}

// The chosen date is stored before release() ends the form.
void VnCalendar::confirm()
{
    pkeyvalue = m_calendar->selectedDate();
    release();
}

// The null date stands for no choice; EntryEdit::pick ignores a result that is not a valid date.
void VnCalendar::cancel()
{
    pkeyvalue = QDate();
    release();
}

} // namespace vn::framework
