/*
 * Qt screens that let a user find a trade document: a criteria window, a list of matches to pick
 * from, and a small window taking either a quotation or a sales number. Each screen leaves its
 * answer in pkeyvalue and then calls release(), so the answer has to be set first. OK in the
 * criteria window runs answerDocumentQuery; when that gives neither a number nor a message, the
 * list screen named in m_listForm usually opens over the rows, and its pick becomes the answer.
 * Document numbers picked or chosen here go out cut or padded to ten characters, and a blank or
 * NOSHOW text means nothing was chosen. The registration at the end ties criteria windows to lists
 * by name only.
 */
#include "trade/documentqueryforms.h"

#include "framework/registry.h"
#include "store/decimal.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::trade {

using store::uiText;

// Flattens the rows into maps, since a list screen receives them as a QVariant argument and finds
// its cells by key. The kind's values become value0, value1 and so on in their order, so three
// values end at value2. The user fields are not carried over.
QVariantList documentRowsArgument(const QList<DocumentRow>& rows)
{
    QVariantList out;
    for (const DocumentRow& r : rows) {
        QVariantMap m{{QStringLiteral("number"), r.number}, {QStringLiteral("date"), r.date}, {QStringLiteral("party"), r.party},
                      {QStringLiteral("partyName"), r.partyName}};
        for (int i = 0; i < r.values.size(); ++i)
            m.insert(QStringLiteral("value%1").arg(i), r.values[i]);
        out << m;
    }
    return out;
}

// Builds the window from the kind. Number, party and the two dates are created for every kind; the
// party name, the reference and the "..." and "....." buttons only for kinds that ask for them, so
// the other methods test those pointers before use.
DocumentQueryForm::DocumentQueryForm(framework::FormEnv& env, const DocumentQueryKind& kind, const QString& caption, const QString& listForm)
    : StdForms(env, QString::fromUtf8(kind.formName)), m_kind(kind), m_listForm(listForm)
{
    setWindowTitle(caption);
    const bool en = env.g.english();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds one labelled row and returns its edit. Rows appear in the order of the calls, so moving
    // a call moves the field on screen and in the tab order.
    auto field = [&](const QString& name, const char* zh, const char* eng) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        form->addRow(uiText(en, zh, eng), e);
        return e;
    };
    // Tells sales documents from quotations by the number column. It matters only for kinds that
    // bring no captions of their own.
    const bool sales = QLatin1String(kind.numberField) == u"tradeno";
    if (kind.numberCaption) {
        m_number = field(QStringLiteral("number"), kind.numberCaption, "Document no.");
        // The kind holds a single caption, so the English label is derived from the party column:
        // ctmno gives Customer, anything else Supplier.
        m_party = field(QStringLiteral("party"), kind.partyCaption, QLatin1String(kind.partyField) == u"ctmno" ? "Customer" : "Supplier");
    } else {
        m_number = sales ? field(QStringLiteral("number"), "銷貨單號", "Document no.") : field(QStringLiteral("number"), "報價單號", "Quotation no.");
        m_party = field(QStringLiteral("party"), "客戶代號", "Customer");
    }
    if (kind.partyPicker) {
        m_partyQuery = new QPushButton(QStringLiteral("..."), this);
        m_partyQuery->setObjectName(QStringLiteral("partyquery"));
        connect(m_partyQuery, &QPushButton::clicked, this, &DocumentQueryForm::partyQuery);
        form->addRow(QString(), m_partyQuery);
    }
    if (kind.customerQuery) {
        // "....." puts the code the customer query answers into the party field.
        auto* more = new QPushButton(QStringLiteral("....."), this);
        more->setObjectName(QStringLiteral("ctmquery"));
        more->setToolTip(en ? QStringLiteral("Find a customer") : QString::fromUtf8(kind.customerQueryTip));
        connect(more, &QPushButton::clicked, this, &DocumentQueryForm::customerQuery);
        form->addRow(QString(), more);
        m_customerQuery = more;
    }
    // Kinds with their own number caption also get the live lookups: leaving the number or the
    // party reads the store at once. Kinds on the default labels have none of these connections,
    // and their number is looked at only when OK is pressed.
    if (kind.numberCaption) {
        // The party's name; a typed number fills party, name and dates from its document.
        m_partyName = new QLabel(this);
        m_partyName->setObjectName(QStringLiteral("partyname"));
        const bool customer = QLatin1String(kind.partyField) == u"ctmno";
        form->addRow(kind.partyNameCaption ? QString::fromUtf8(kind.partyNameCaption)
                     : customer            ? uiText(en, "客戶名稱", "Customer name")
                                           : uiText(en, "廠商名稱", "Supplier name"),
                     m_partyName);
        connect(m_number, &QLineEdit::editingFinished, this, [this] {
            // A refused number gets the focus back through a zero timer, because editingFinished
            // can arrive while the focus is still moving and setting it directly could be undone.
            // With m_number as context, the call is dropped if the field is gone by then.
            if (!numberLeft())
                QTimer::singleShot(0, m_number, [this] { m_number->setFocus(Qt::OtherFocusReason); });
        });
        if (kind.strictNumber) {
            // textChanged also fires for setText, so a party filled in by a picker or a number
            // preset by the caller switches the fields just as typing does.
            connect(m_number, &QLineEdit::textChanged, this, &DocumentQueryForm::typed);
            connect(m_party, &QLineEdit::textChanged, this, &DocumentQueryForm::typed);
        }
        connect(m_party, &QLineEdit::editingFinished, this, &DocumentQueryForm::partyLeft);
        // textEdited fires for the user's keystrokes only, so the party that numberLeft fills in
        // does not start a second name lookup.
        if (kind.partyAsTyped)
            connect(m_party, &QLineEdit::textEdited, this, &DocumentQueryForm::partyLeft);
    }
    if (kind.referenceField) {
        m_reference = new QLineEdit(this);
        m_reference->setObjectName(QStringLiteral("reference"));
        m_reference->setMaxLength(10);
        m_referenceQuery = new QPushButton(QStringLiteral("..."), this);
        m_referenceQuery->setObjectName(QStringLiteral("referencequery"));
        connect(m_referenceQuery, &QPushButton::clicked, this, &DocumentQueryForm::referenceQuery);
        auto* row = new QHBoxLayout;
        row->addWidget(m_reference, 1);
        row->addWidget(m_referenceQuery);
        form->addRow(QString::fromUtf8(kind.referenceCaption), row);
    }
    if (kind.rangeCaption)
        m_from = field(QStringLiteral("from"), kind.rangeCaption, "Dates from");
    else
        m_from = sales ? field(QStringLiteral("from"), "查詢銷貨日期範圍", "Dates from") : field(QStringLiteral("from"), "查詢報價日期範圍", "Dates from");
    m_to = field(QStringLiteral("to"), kind.toCaption, "to");
    // All five edits are created even when hidden, which keeps the texts handed to the query
    // aligned with udfkey1 to udfkey5. A hidden edit stays blank and so filters nothing.
    if (kind.userFields)
        for (int k = 1; k <= 5; ++k) {
            // Each field has its own switch, nine positions apart: k = 1 reads position 101, k = 2
            // reads 110 and k = 5 reads 137. The edit shows only when position 100 and its own
            // position both hold "1".
            const int pos = 92 + 9 * k;
            QLineEdit* e = field(QStringLiteral("udfkey%1").arg(k), "自定", "User field");
            e->setVisible(env.g.getNmark(QStringLiteral("5"), 100, 1) == u"1" && env.g.getNmark(QStringLiteral("5"), pos, 1) == u"1");
            m_udf << e;
        }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    auto* cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    if (kind.queryCaption) {
        // Only the default caption is translated. A kind with a caption of its own shows it
        // unchanged in both languages, next to an untranslated cancel button.
        const bool plain = QByteArray(kind.queryCaption) == "確定";
        okButton->setText(plain ? uiText(en, "確定", "OK") : QString::fromUtf8(kind.queryCaption));
        cancelButton->setText(plain ? uiText(en, "取消", "Cancel") : QStringLiteral("取消"));
    } else {
        // Picture buttons: the OK and quit pictures, no caption.
        okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    }
    connect(okButton, &QPushButton::clicked, this, &DocumentQueryForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &DocumentQueryForm::cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // The answer starts as a cancel, so a window that ends without passing through ok() reads as
    // cancelled.
    pkeyvalue = cancelledAnswer();
}

// Reacts to the number being left, and returns false when the number must not be accepted: the
// lookup failed, or the kind refuses numbers that are not on file. A blank number returns true and
// reopens the other criteria; any other number locks them and overwrites them with the document's
// own data. ok() calls it again for the refusing kinds.
bool DocumentQueryForm::numberLeft()
{
    const bool range = m_number->text().trimmed().isEmpty();
    // The locking comes before the lookup, so the criteria stay disabled after a refusal until the
    // number is cleared and left again. m_reference is null for kinds without a reference.
    for (QLineEdit* e : {m_party, m_from, m_to, m_reference})
        if (e)
            e->setEnabled(range);
    if (range)
        return true;
    auto head = documentHead(env().store, m_kind, m_number->text());
    if (!showFailure(head.status()))
        return false;
    // The kind's own refusal text is tested before the strict rule, so a kind with both settings
    // shows its own text and only one message.
    if (!head->found && m_kind.numberNotOnFileZh) {
        core::msgbox(g(), uiText(g().english(), m_kind.numberNotOnFileZh, m_kind.numberNotOnFileEn));
        return false;
    }
    if (!head->found && m_kind.strictNumber) {
        core::msgbox(g(), QStringLiteral("W") + uiText(g().english(), "此資料不在檔內", "Numbers are not file"));
        return false;
    }
    // Other kinds just warn and go on: the number stays as typed, while the empty head read for it
    // blanks the party, the name, the reference and both dates.
    if (!head->found)
        core::msgbox(g(), QStringLiteral("W") + uiText(g().english(), "此資料不在檔內", "Numbers are not file"));
    m_party->setText(head->party);
    if (m_partyName)
        m_partyName->setText(head->partyName);
    if (m_reference)
        m_reference->setText(head->reference);
    // Both ends of the range take the document's date. An invalid date is written as empty text.
    const QString date = head->date.isValid() ? head->date.toString(Qt::ISODate) : QString();
    m_from->setText(date);
    m_to->setText(date);
    return true;
}

// Keeps number and party exclusive while the user types in a strict kind. It looks only at whether
// the texts are blank; whether the number exists is left to numberLeft.
void DocumentQueryForm::typed()
{
    const bool number = !m_number->text().trimmed().isEmpty();
    const bool party = !m_party->text().trimmed().isEmpty();
    for (QLineEdit* e : {m_party, m_from, m_to})
        e->setEnabled(!number);
    // The number stays enabled whenever it holds text itself. When numberLeft fills in party C001
    // for a typed number, both fields are non-blank, and without the second condition the number
    // would lock and could no longer be cleared.
    m_number->setEnabled(!party || number);
}

// Refreshes the name beside the party code. The result wraps an optional: the first dereference
// yields the optional, the second the name, and a failed lookup has to be ruled out before either.
void DocumentQueryForm::partyLeft()
{
    auto name = partyName(env().store, m_kind, m_party->text());
    if (!showFailure(name.status()))
        return;
    // A code not on file leaves the name as it was.
    if (*name && m_partyName)
        m_partyName->setText(**name);
}

// Runs the customer query as a modal window and takes over its code. A blank or NOSHOW answer
// changes nothing, otherwise the cancel text itself would land in the party field.
void DocumentQueryForm::customerQuery()
{
    const QString form = QString::fromLatin1(m_kind.customerQueryForm);
    if (!env().registry || !env().registry->contains(form))
        return;
    const QString code = env().registry->openModal(env(), form).toString();
    if (code.trimmed().isEmpty() || isNoShow(code))
        return;
    m_party->setText(code.trimmed());
    // Marks the party as picked, which makes ok() ask for a match on the whole code instead of on
    // its beginning.
    partyPicked = true;
    // setText does not emit editingFinished, so the name lookup has to be called by hand.
    partyLeft();
    m_party->setFocus();
}

// Fills the reference from the kind's picker. It does nothing when the kind names no picker or the
// registry does not know it, and a cancelled picker leaves the old text in place.
void DocumentQueryForm::referenceQuery()
{
    const QString picker = m_kind.referencePicker ? QString::fromUtf8(m_kind.referencePicker) : QString();
    if (!m_reference || picker.isEmpty() || !env().registry || !env().registry->contains(picker))
        return;
    // Ten blanks as the start value ask the picker for its list from the beginning.
    const QString number = env().registry->openModal(env(), picker, {QString(10, u' '), 0, 0}).toString();
    if (!number.trimmed().isEmpty() && !isNoShow(number))
        m_reference->setText(number.trimmed());
    m_reference->setFocus();
}

// The party's counterpart of referenceQuery. It also marks the code as picked and looks up its
// name, because the text is set by code and not typed.
void DocumentQueryForm::partyQuery()
{
    const QString picker = m_kind.partyPicker ? QString::fromUtf8(m_kind.partyPicker) : QString();
    if (picker.isEmpty() || !env().registry || !env().registry->contains(picker))
        return;
    const QString code = env().registry->openModal(env(), picker, {QString(10, u' '), 0, 0}).toString();
    if (!code.trimmed().isEmpty() && !isNoShow(code)) {
        m_party->setText(code.trimmed());
        partyPicked = true;
        partyLeft();
    }
    m_party->setFocus();
}

// Sets the starting state on opening: buttons whose target screen is not registered are disabled,
// and the dates are filled in. A preset number counts only when it is the single argument, is a
// string and is not blank; it is set last and replaces no date.
void DocumentQueryForm::afterStart(const QVariantList& args)
{
    if (m_partyQuery)
        m_partyQuery->setEnabled(env().registry && env().registry->contains(QString::fromUtf8(m_kind.partyPicker)));
    if (m_referenceQuery)
        m_referenceQuery->setEnabled(env().registry && env().registry->contains(QString::fromUtf8(m_kind.referencePicker)));
    if (m_customerQuery)
        m_customerQuery->setEnabled(env().registry && env().registry->contains(QString::fromLatin1(m_kind.customerQueryForm)));
    setMode(framework::ScreenMode::Editing);
    // Dates travel through the edits as ISO text, for example 2024-03-05, and ok() parses the same
    // form back.
    const QString today = g()._xtoday.toString(Qt::ISODate);
    m_from->setText(m_kind.fromEmpty ? QString() : today);
    m_to->setText(today);
    // A caller's preset number (the visit record's cTradeno1), when it hands one.
    if (args.size() == 1 && args.first().typeId() == QMetaType::QString && !args.first().toString().trimmed().isEmpty())
        m_number->setText(args.first().toString().trimmed());
}

void DocumentQueryForm::ok()
{
    // A strict kind takes no number that is not on file.
    if ((m_kind.strictNumber || m_kind.numberNotOnFileZh) && !m_number->text().trimmed().isEmpty() && !numberLeft())
        return;
    // Gathers the criteria as they stand on screen, disabled fields included. A typed number still
    // decides alone, since the query answers it before looking at the rest.
    DocumentQuery q;
    q.number = m_number->text();
    q.party = m_party->text();
    q.partyWhole = partyPicked;
    // Text that is blank or not an ISO date becomes an invalid QDate, which the query treats as an
    // empty end of the range.
    q.from = QDate::fromString(m_from->text().trimmed(), Qt::ISODate);
    q.to = QDate::fromString(m_to->text().trimmed(), Qt::ISODate);
    for (QLineEdit* e : m_udf)
        q.userFields << e->text();
    if (m_reference)
        q.reference = m_reference->text();
    auto answer = answerDocumentQuery(env().store, g(), m_kind, q);
    if (!showFailure(answer.status()))
        return;
    // Set before the list opens, so it remains the answer when the list is left without a pick. In
    // that case it is blank, because the list opens only for a blank number.
    pkeyvalue = answer->number;
    // A message means nothing was found: it is shown, no list opens, and the window still closes
    // with the answer just set. Without a message a blank number opens the list, even an empty
    // one, except for kinds with oneAnswersAtOnce, where no rows simply answers blanks.
    if (!answer->message.isEmpty()) {
        core::msgbox(g(), answer->message);
    } else if (answer->number.trimmed().isEmpty() && env().registry && !(m_kind.oneAnswersAtOnce && answer->rows.isEmpty())) {
        // The rows are wrapped in a QVariant so that the whole list arrives as the first argument.
        // Passed bare, every row would become an argument of its own.
        const QVariant picked = env().registry->openModal(env(), m_listForm, QVariantList{QVariant(documentRowsArgument(answer->rows))});
        // A blank return is how the lists registered with an empty cancel text report a cancel, so
        // it must not replace the answer. A picked S0001 is stored as S0001 followed by five
        // blanks.
        if (!picked.toString().trimmed().isEmpty())
            pkeyvalue = picked.toString().left(10).leftJustified(10, u' ');
    }
    release();
}

void DocumentQueryForm::cancel()
{
    pkeyvalue = cancelledAnswer();
    release();
}

// One list class for several screens. The number of captions fixes the number of columns,
// lastValue chooses which value fills the sixth cell, and answersValue makes a pick answer value0
// instead of the document number.
DocumentListForm::DocumentListForm(framework::FormEnv& env, const QString& caption, const QStringList& captions, QString cancelAnswer, int lastValue,
                                   bool answersValue, const QString& name)
    : StdForms(env, name), m_cancel(std::move(cancelAnswer)), m_lastValue(lastValue), m_answersValue(answersValue)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, captions.size(), this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels(captions);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click answers only in the columns up to m_pickLast; further right it does nothing.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column <= m_pickLast)
            pick(row);
    });
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(uiText(env.g.english(), "確定", "OK"), this);
    auto* cancelButton = new QPushButton(uiText(env.g.english(), "取消", "Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, &DocumentListForm::pickCurrent);
    connect(cancelButton, &QPushButton::clicked, this, &DocumentListForm::cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    pkeyvalue = m_cancel;
}

// Fills the grid and, in step with it, m_numbers and m_values, which pick() reads by row index.
// The grid must therefore keep the order in which the rows arrived; sorting it would make a pick
// answer a different document.
void DocumentListForm::afterStart(const QVariantList& args)
{
    // The first argument has two meanings: the rows themselves for a result list, or the start key
    // when m_picker is set, in which case the rows are read from the store here.
    QVariantList rows = args.value(0).toList();
    if (m_picker) {
        // A picker: the rows from its start value on.
        auto picked = pickDocuments(env().store, *m_picker, args.value(0).toString());
        if (!showFailure(picked.status()))
            return;
        rows = documentRowsArgument(*picked);
    }
    m_list->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap m = rows[r].toMap();
        m_numbers << m.value(QStringLiteral("number")).toString();
        m_values << m.value(QStringLiteral("value0"));
        const QVariant first = m.value(QStringLiteral("value0"));
        // value0 may hold a store::Decimal, which is written out by its own toString; other types
        // use the conversion of QVariant.
        const QString total = first.canConvert<store::Decimal>() && first.userType() == qMetaTypeId<store::Decimal>()
            ? first.value<store::Decimal>().toString()
            : first.toString();
        // The standard layout has six cells: number, date, party, name, value0 and the value
        // numbered m_lastValue. With m_lastValue 1 the sixth cell shows value1.
        QStringList cells{m.value(QStringLiteral("number")).toString(), m.value(QStringLiteral("date")).toDate().toString(Qt::ISODate),
                          m.value(QStringLiteral("party")).toString(), m.value(QStringLiteral("partyName")).toString(), total,
                          m.value(QStringLiteral("value%1").arg(m_lastValue)).toString()};
        // A list with its own keys in m_cells replaces the standard layout entirely. The order of
        // the keys must match the order of the captions.
        if (!m_cells.isEmpty()) {
            cells.clear();
            for (const QString& key : m_cells) {
                const QVariant v = m.value(key);
                cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
            }
        }
        // Stops at the shorter of columns and cells, so a list with five captions drops the sixth
        // cell.
        for (int c = 0; c < m_list->columnCount() && c < cells.size(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Answers with the given row and closes. A row outside the filled range is ignored and the window
// stays open.
void DocumentListForm::pick(int row)
{
    if (row < 0 || row >= m_numbers.size())
        return;
    // A value goes out as the QVariant it came in, keeping its type, while a number is cut or
    // padded to ten characters.
    pkeyvalue = m_answersValue ? m_values.value(row) : QVariant(m_numbers[row].left(10).leftJustified(10, u' '));
    release();
}

// The OK button. With no row selected it takes the first one.
void DocumentListForm::pickCurrent()
{
    if (m_numbers.isEmpty()) {
        // On an empty list OK closes the window only if an empty answer has been set; a null one
        // leaves the window open, to be ended with cancel.
        if (!m_emptyAnswer.isNull()) {
            pkeyvalue = m_emptyAnswer;
            release();
        }
        return;
    }
    pick(m_list->currentRow() < 0 ? 0 : m_list->currentRow());
}

void DocumentListForm::cancel()
{
    pkeyvalue = m_cancel;
    release();
}

// Takes a quotation number or a sales number and answers a map with both keys, the unused one
// holding ten blanks. The map is filled already here, so callers find both keys even if neither
// button is pressed.
ChoiceQtForm::ChoiceQtForm(framework::FormEnv& env) : StdForms(env)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "報價單或銷貨單資料選擇視窗", "Choose a quotation or a sales document"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_quot = new QLineEdit(this);
    m_quot->setObjectName(QStringLiteral("quotno"));
    m_trade = new QLineEdit(this);
    m_trade->setObjectName(QStringLiteral("tradeno"));
    form->addRow(uiText(en, "報價單號", "Quotation"), m_quot);
    form->addRow(uiText(en, "銷貨單號", "Sales document"), m_trade);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(uiText(en, "確定", "OK"), this);
    auto* cancelButton = new QPushButton(uiText(en, "取消", "Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &ChoiceQtForm::cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    pkeyvalue = QVariantMap{{QStringLiteral("quotno"), QString(10, u' ')}, {QStringLiteral("tradeno"), QString(10, u' ')}};
}

// Refuses two numbers at once and keeps the window open, returning false. Two blank fields are
// accepted and give the same answer as a cancel.
bool ChoiceQtForm::ok()
{
    const QString quot = m_quot->text().trimmed(), trade = m_trade->text().trimmed();
    if (!quot.isEmpty() && !trade.isEmpty()) {
        core::msgbox(g(), uiText(g().english(), "S 報價單與銷貨單只能選擇一個,不可都有資料", "S Choose a quotation or a sales document, not both"));
        return false;
    }
    pkeyvalue = QVariantMap{{QStringLiteral("quotno"), quot.left(10).leftJustified(10, u' ')},
                            {QStringLiteral("tradeno"), trade.left(10).leftJustified(10, u' ')}};
    release();
    return true;
}

void ChoiceQtForm::cancel()
{
    pkeyvalue = QVariantMap{{QStringLiteral("quotno"), QString(10, u' ')}, {QStringLiteral("tradeno"), QString(10, u' ')}};
    release();
}

// Registers each screen as a factory. Captions are chosen inside the factories, so the language is
// read when a screen opens and not at registration.
void registerDocumentQueryScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("choiceqt"), [](framework::FormEnv& e) { return std::make_unique<ChoiceQtForm>(e); });
    using framework::FormEnv;
    using framework::PickerColumn;
    // The columns name fields of outp_sv and appear in the order given here, each with its
    // caption.
    registry.add(QStringLiteral("seekoutp"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, uiText(e.g.english(), "客戶銷貨單查詢視窗", "Sales documents"), QStringLiteral("outp_sv"),
            QList<PickerColumn>{{QStringLiteral("tradeno"), uiText(e.g.english(), "銷貨單號", "Number")},
                                {QStringLiteral("tradedate"), uiText(e.g.english(), "銷貨日期", "Date")},
                                {QStringLiteral("ctmno"), uiText(e.g.english(), "客戶代號", "Customer")},
                                {QStringLiteral("ctmname"), uiText(e.g.english(), "客戶名稱", "Customer name")},
                                {QStringLiteral("tamount"), uiText(e.g.english(), "銷貨金額", "Amount")},
                                {QStringLiteral("recpno"), uiText(e.g.english(), "發票號碼", "Invoice")}});
    });
    registry.add(QStringLiteral("seekquot"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, uiText(e.g.english(), "客戶報價查詢視窗", "Quotations"), QStringLiteral("quot_sv"),
            QList<PickerColumn>{{QStringLiteral("quotno"), uiText(e.g.english(), "報價單號 ", "Number")},
                                {QStringLiteral("datadate"), uiText(e.g.english(), "報價日期", "Date")},
                                {QStringLiteral("ctmno"), uiText(e.g.english(), "客戶代號", "Customer")},
                                {QStringLiteral("ctmname"), uiText(e.g.english(), "客戶名稱", "Customer name")},
                                {QStringLiteral("tamount"), uiText(e.g.english(), "報價金額", "Amount")},
                                {QStringLiteral("salesno"), uiText(e.g.english(), "業務代號", "Staff")}});
    });
    // The kind table must hold a row called outpsfmt, since the result of the lookup is
    // dereferenced directly. The last argument must match a list registered below, here lookoutp.
    registry.add(QStringLiteral("outpsfmt"), [](FormEnv& e) {
        return std::make_unique<DocumentQueryForm>(e, *documentQueryKind(QStringLiteral("outpsfmt")),
                                                   uiText(e.g.english(), "客戶銷貨查詢處理", "Find sales documents"), QStringLiteral("lookoutp"));
    });
    registry.add(QStringLiteral("quosfmt"), [](FormEnv& e) {
        return std::make_unique<DocumentQueryForm>(e, *documentQueryKind(QStringLiteral("quosfmt")),
                                                   uiText(e.g.english(), "客戶報價查詢處理", "Find quotations"), QStringLiteral("lookquot"));
    });
    // Shared by the two sales lists. It captures nothing and is copied into each factory, because
    // the factories are called after this function has returned.
    auto salesCaptions = [](bool en) {
        return QStringList{uiText(en, "銷貨單號", "Number"), uiText(en, "銷貨日期", "Date"), uiText(en, "客戶代號", "Customer"),
                           uiText(en, "客戶名稱", "Customer name"), uiText(en, "銷貨金額", "Amount"), uiText(en, "發票號碼", "Invoice")};
    };
    registry.add(QStringLiteral("lookoutp"), [salesCaptions](FormEnv& e) {
        return std::make_unique<DocumentListForm>(e, uiText(e.g.english(), "銷貨單據瀏覽", "Sales documents"), salesCaptions(e.g.english()), QString());
    });
    registry.add(QStringLiteral("lookoutp1"), [salesCaptions](FormEnv& e) {
        return std::make_unique<DocumentListForm>(e, uiText(e.g.english(), "銷貨單據瀏覽", "Sales documents"), salesCaptions(e.g.english()), QString());
    });
    // The price histories answer the picked price; cancelled, nothing.
    for (const auto& [name, zh, en, dateZh] : {std::tuple{"lookprice", "最近銷貨售價", "Latest sales prices", "銷貨日期"},
                                               {"lookcqpri", "客戶最近報價單價", "Latest quoted prices", "報價日期"}}) {
        // Plain pointers are copied out because C++17 does not let a lambda capture structured
        // bindings. They point at string literals, so they stay valid when the factory runs later.
        const char* captionZh = zh;
        const char* captionEn = en;
        const char* dateCaption = dateZh;
        // Five captions leave the sixth cell unused. The final true makes a pick answer value0,
        // the price, in its original type instead of the document number.
        registry.add(QLatin1String(name), [captionZh, captionEn, dateCaption](FormEnv& e) {
            const bool eng = e.g.english();
            return std::make_unique<DocumentListForm>(e, uiText(eng, captionZh, captionEn),
                                                      QStringList{uiText(eng, "單號", "Number"), uiText(eng, dateCaption, "Date"),
                                                                  uiText(eng, "客戶代號", "Customer"), uiText(eng, "客戶名稱", "Customer name"),
                                                                  uiText(eng, "單價", "Price")},
                                                      QString(), 0, true);
        });
    }
    // Passing 1 puts value1 under the sixth heading, the validity date, next to value0 as the
    // amount.
    registry.add(QStringLiteral("lookquot1"), [](FormEnv& e) {
        const bool en = e.g.english();
        return std::make_unique<DocumentListForm>(e, uiText(en, "報價單據瀏覽", "Quotations"),
                                                  QStringList{uiText(en, "報價單號", "Number"), uiText(en, "報價日期", "Date"),
                                                              uiText(en, "客戶代號", "Customer"), uiText(en, "客戶名稱", "Customer name"),
                                                              uiText(en, "報價金額", "Amount"), uiText(en, "有效日期", "Validity")},
                                                  QString(), 1);
    });
    registerPurchaseQueryScreens(registry);
    registry.add(QStringLiteral("seekoutpback"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, uiText(e.g.english(), "客戶退貨單查詢視窗", "Sales returns"), QStringLiteral("outpback_sv"),
            QList<PickerColumn>{{QStringLiteral("tradeno"), uiText(e.g.english(), "退貨單號", "Number")},
                                {QStringLiteral("tradedate"), uiText(e.g.english(), "退貨日期", "Date")},
                                {QStringLiteral("ctmno"), uiText(e.g.english(), "客戶代號", "Customer")},
                                {QStringLiteral("ctmname"), uiText(e.g.english(), "客戶名稱", "Customer name")},
                                {QStringLiteral("tamount"), uiText(e.g.english(), "銷貨金額", "Amount")},
                                {QStringLiteral("recpno"), uiText(e.g.english(), "發票號碼", "Invoice")}},
            QStringLiteral("seekoutpback"));
    });
    registry.add(QStringLiteral("seekcashin"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, uiText(e.g.english(), "收款沖帳查詢", "Receipts"), QStringLiteral("cashin_sv"),
            QList<PickerColumn>{{QStringLiteral("cashino"), uiText(e.g.english(), "沖款單號", "Number")},
                                {QStringLiteral("datadate"), uiText(e.g.english(), "沖帳日期", "Date")},
                                {QStringLiteral("ctmno"), uiText(e.g.english(), "客戶代號", "Customer")},
                                {QStringLiteral("ctmname"), uiText(e.g.english(), "客  戶  名  稱", "Customer name")},
                                {QStringLiteral("totpay"), uiText(e.g.english(), "沖抵帳款額", "Amount")}});
    });
    // Returns and receipts follow the same pattern as sales: a query window whose kind carries the
    // window's own name, and a list registered under the name passed last.
    registry.add(QStringLiteral("outpbacksfmt"), [](FormEnv& e) {
        return std::make_unique<DocumentQueryForm>(e, *documentQueryKind(QStringLiteral("outpbacksfmt")),
                                                   uiText(e.g.english(), "客戶退貨查詢處理", "Find sales returns"), QStringLiteral("lookoutpback"));
    });
    registry.add(QStringLiteral("cashinsfmt"), [](FormEnv& e) {
        return std::make_unique<DocumentQueryForm>(e, *documentQueryKind(QStringLiteral("cashinsfmt")),
                                                   uiText(e.g.english(), "收款沖帳查詢處理", "Find receipts"), QStringLiteral("lookcashin"));
    });
    registry.add(QStringLiteral("lookoutpback"), [](FormEnv& e) {
        const bool en = e.g.english();
        return std::make_unique<DocumentListForm>(e, uiText(en, "退貨單據瀏覽", "Sales returns"),
                                                  QStringList{uiText(en, "退貨單號", "Number"), uiText(en, "退貨日期", "Date"),
                                                              uiText(en, "客戶代號", "Customer"), uiText(en, "客戶名稱", "Customer name"),
                                                              uiText(en, "銷貨金額", "Amount"), uiText(en, "發票號碼", "Invoice")},
                                                  QString(), 1);
    });
    // With five headings the list ends at the amount, value0; no further value is shown.
    registry.add(QStringLiteral("lookcashin"), [](FormEnv& e) {
        const bool en = e.g.english();
        return std::make_unique<DocumentListForm>(e, uiText(en, "收款沖帳瀏覽視窗", "Receipts"),
                                                  QStringList{uiText(en, "收款單號", "Number"), uiText(en, "沖帳日期", "Date"),
                                                              uiText(en, "客戶代號", "Customer"), uiText(en, "客  戶  名  稱", "Customer name"),
                                                              uiText(en, "沖帳金額", "Amount")},
                                                  QString());
    });
    // The list that quosfmt opens. Its name must stay equal to the one passed there, as nothing
    // else connects the two.
    registry.add(QStringLiteral("lookquot"), [](FormEnv& e) {
        const bool en = e.g.english();
        return std::make_unique<DocumentListForm>(e, uiText(en, "報價單據瀏覽", "Quotations"),
                                                  QStringList{uiText(en, " 報價單號 ", "Number"), uiText(en, "報價日期", "Date"),
                                                              uiText(en, "客戶代號", "Customer"), uiText(en, "客戶名稱", "Customer name"),
                                                              uiText(en, "報價金額", "Amount"), uiText(en, "有效日期 ", "Validity")},
                                                  QString(), 1);
    });
}

} // namespace vn::trade
