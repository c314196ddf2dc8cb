/*
 * Builds the window of a report from its ReportKind, turns what the user typed into a Selection,
 * runs the engine of the kind's family and hands the result to the report output. The constructor
 * creates just the controls the kind asks for, so the later methods test a control's pointer
 * before using it. afterStart() then fills in captions, prefills and dates, once the base class
 * has started the form. runOutput() calls run(), which reads the controls through selection() and
 * passes what the engine gives to the output member, set here to toReportOutput(). For envelopes
 * the EnvelopeReview dialog stands between engine and output and may replace the rows. The
 * functions at the end register a window factory for each kind.
 */
#include "trade/reports/reportwindow.h"

#include "trade/reports/listendsteps.h"

#include "core/costvisibility.h"
#include "core/messages.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreportforms.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "store/texts.h"
#include "core/settingpositions.h"
#include "trade/traderules.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace vn::trade::reports {

using store::Result;
using store::Status;

// The rows appear in the order of the code below, apart from two that are inserted at row 0: the
// number box, and after it the option group of a kind with periodSwitch, which so ends up above
// the number box. Moving a block therefore moves its row on the screen.
ReportWindow::ReportWindow(framework::FormEnv& env, const ReportKind& kind)
    : ReportForm(env, QString::fromUtf8(kind.name), QString::fromUtf8(kind.caption)), m_kind(kind)
{
    QFormLayout* rows = form();
    if (kind.monthBox) {
        month = new QLineEdit(this);
        month->setObjectName(QStringLiteral("monthsec"));
        month->setMaxLength(10);
        rows->addRow(QString::fromUtf8(kind.monthCaption), month);
    }
    // Counts the ranges of all kinds together, so the object name follows the position in
    // kind.ranges: dates followed by customers become pchoice_1 and pchoice_2. Reordering the list
    // renames the controls.
    int ranges = 0;
    for (const RangeSpec& r : kind.ranges) {
        const QString name = QStringLiteral("pchoice_%1").arg(++ranges);
        if (r.kind == RangeKind::Months) {
            months = new framework::PChoiceX(name, this);
            months->slabel1()->setText(QString::fromUtf8(r.caption));
            rows->addRow(months);
            continue;
        }
        if (r.kind == RangeKind::Dates) {
            dates = new framework::PChoiceX(name, this);
            dates->slabel1()->setText(QString::fromUtf8(r.caption));
            int which = 1;
            // The begin box gets 1 and the end box 2. With r.today both get 0, and afterStart()
            // writes the dates itself without calling prefill().
            for (framework::STextBox* box : {dates->xbeginno(), dates->xendno()}) {
                box->options.pdispselect = QString::fromUtf8(r.prefillTable);
                box->options.pdispkey = QString::fromUtf8(r.prefillField);
                box->options.pdispvalue = r.today ? 0 : which;
                ++which;
            }
            // Kept in members because afterStart() needs them when the RangeSpec is no longer at
            // hand.
            m_datesToday = r.today;
            m_emptyBegin = r.emptyBegin;
            rows->addRow(dates);
            continue;
        }
        // Any kind that is neither months nor dates is a pair of code pickers. After the pickers
        // are set up, the pointer goes to the member matching the kind, with customers as the
        // fallback, so a new RangeKind without a branch there would be taken for customers. A
        // second range of the same kind would replace the pointer to the first, and selection()
        // would read the later one.
        auto* range = new framework::PChoiceW(name, this);
        range->slabel1()->setText(QString::fromUtf8(r.caption));
        int which = 1;
        for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
            // The goods pickers get their whole set-up, the 1 or 2 included, from
            // setGoodsLookup(). The continue skips the pdispvalue line below, so blankBegin plays
            // no part for goods.
            if (r.kind == RangeKind::Goods) {
                masters::setGoodsLookup(key, which++);
                continue;
            }
            if (r.kind == RangeKind::Staff) {
                key->rule.pshowform = QStringLiteral("seeksales");
                key->rule.pshowselect = QStringLiteral("sales");
                key->rule.pshowkey = QStringLiteral("salesno");
                key->rule.pshoworder = QStringLiteral("salesn");
            }
            if (r.kind == RangeKind::Documents) {
                key->rule.pshowform = QStringLiteral("seekoutp");
                key->rule.pshowselect = QStringLiteral("outp");
                key->rule.pshowkey = QStringLiteral("tradeno");
                key->rule.pshoworder = QStringLiteral("outpn");
            }
            if (r.kind == RangeKind::Suppliers) {
                key->rule.pshowform = QStringLiteral("seeksup");
                key->rule.pshowselect = QStringLiteral("sup");
                key->rule.pshowkey = QStringLiteral("supno");
                key->rule.pshoworder = QStringLiteral("supn");
            }
            if (r.kind == RangeKind::Stocks) {
                key->rule.pshowform = QStringLiteral("seekstock");
                key->rule.pshowselect = QStringLiteral("stock");
                key->rule.pshowkey = QStringLiteral("stno");
                key->rule.pshoworder = QStringLiteral("stockn");
            }
            if (r.kind == RangeKind::Projects) {
                key->rule.pshowform = QStringLiteral("seekcase");
                key->rule.pshowselect = QStringLiteral("case");
                key->rule.pshowkey = QStringLiteral("caseno");
                key->rule.pshoworder = QStringLiteral("casen");
            }
            if (r.kind == RangeKind::Courses)
                key->rule = framework::lookupRule(QStringLiteral("seekcourse"), QStringLiteral("course"), QStringLiteral("cono"), QStringLiteral("coursen"));
            // Normally 1 for the begin and 2 for the end; with blankBegin the pair is 0 and 2.
            key->pdispvalue = r.blankBegin && which == 1 ? 0 : which;   // the customer picker is the default lookup
            ++which;
        }
        (r.kind == RangeKind::Goods       ? goods
         : r.kind == RangeKind::Staff     ? staff
         : r.kind == RangeKind::Projects  ? projects
         : r.kind == RangeKind::Documents ? documents
         : r.kind == RangeKind::Suppliers ? suppliers
         : r.kind == RangeKind::Stocks    ? stocks
         : r.kind == RangeKind::Courses   ? courses
                                          : customers) = range;
        rows->addRow(range);
        if (kind.customerQuery && r.kind == RangeKind::Customers)
            for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
                key->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
                // The right click reaches eventFilter() as a context menu event and opens the
                // customer query from there.
                key->installEventFilter(this);
            }
        if (kind.nameBoxes && r.kind == RangeKind::Customers) {
            // The names of the codes typed, each under its code, looked up as they change.
            QList<QWidget*> row;
            for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
                auto* caption = new QLabel(QStringLiteral("名稱"), range);
                caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                auto* box = new QLineEdit(range);
                box->setObjectName(QStringLiteral("ctmname%1").arg(nameBoxes.size() + 1));
                box->setReadOnly(true);
                box->setFocusPolicy(Qt::NoFocus);
                // The name box takes over the size limits of its code field, so that it keeps the
                // same width under it.
                box->setSizePolicy(key->sizePolicy());
                box->setMinimumWidth(key->minimumWidth());
                box->setMaximumWidth(key->maximumWidth());
                row << caption << box;
                nameBoxes.append(box);
                // textChanged also fires for text set by code, so the prefill in afterStart() and
                // a customer taken over by customerQuery() bring up the name as typing does. The
                // price is one query per changed character.
                connect(key, &QLineEdit::textChanged, box, [this, box](const QString& code) { box->setText(customerName(code)); });
            }
            // The loop adds a caption and a box for the begin and the end field, so row holds
            // exactly these four widgets.
            range->belowFields(row[0], row[1], row[2], row[3]);
        }
    }
    if (kind.courseBox) {
        // One course code, its name beside it as it is looked up.
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        course = new framework::FGetKey(QStringLiteral("fgetkey1"), row, QStringLiteral("療程代號"));
        course->rule() = framework::lookupRule(QStringLiteral("seekcourse"), QStringLiteral("course"), QStringLiteral("cono"), QStringLiteral("coursen"));
        course->text1()->setMaxLength(20);
        courseName = new QLineEdit(row);
        courseName->setObjectName(QStringLiteral("coname"));
        courseName->setEnabled(false);
        h->addWidget(course);
        h->addWidget(courseName, 1);
        rows->addRow(row);
        // An empty code skips the query. A missing code and a failed query both leave the name
        // blank, so a name of another code never stays beside the new one. The order by _rid makes
        // a doubled code answer its first record.
        connect(course->text1(), &QLineEdit::textChanged, courseName, [this](const QString& code) {
            const QString c = code.trimmed();
            auto v = c.isEmpty() ? store::Result<QVariant>(QVariant())
                                 : this->env().store.scalar(QStringLiteral("SELECT coname FROM oi.course WHERE cono = :c ORDER BY _rid LIMIT 1"), {{QStringLiteral("c"), c}});
            courseName->setText(v ? v->toString().trimmed() : QString());
        });
    }
    if (kind.number) {
        number = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QString::fromUtf8(kind.number->caption));
        number->rule() = framework::lookupRule(QString::fromUtf8(kind.number->picker), QString::fromUtf8(kind.number->table),
                                               QString::fromUtf8(kind.number->key), QString::fromUtf8(kind.number->order));
        number->text1()->setMaxLength(10);
        // Put above what has been added so far; only an option group with periodSwitch, inserted
        // later, can go above it.
        rows->insertRow(0, number);
    }
    if (kind.optionCaption) {
        option = new framework::OpKey(QStringLiteral("opkey1"), this, 0, Qt::Horizontal);
        for (const char* c : kind.optionChoices)
            option->addOption(QString::fromUtf8(c));
        // Set before the toggled signals are connected, so the first choice does not call
        // showPeriod() yet; afterStart() does that for the opening state.
        option->setValue(1);
        // The period's kind stands first: it chooses which range is shown.
        if (kind.periodSwitch) {
            rows->insertRow(0, QString::fromUtf8(kind.optionCaption), option);
            for (int n = 1; n <= option->buttonCount(); ++n)
                connect(option->option(n), &QAbstractButton::toggled, this, [this, n](bool on) {
                    // toggled fires for the button going off as well as for the one going on;
                    // without this test the choice just left would switch the ranges too.
                    if (on)
                        showPeriod(n);
                });
        } else {
            rows->addRow(QString::fromUtf8(kind.optionCaption), option);
        }
    }
    if (kind.stockList) {
        stock = new QComboBox(this);
        stock->setObjectName(QStringLiteral("stno"));
        // The blank first entry carries no data, so selection() hands over an empty stno when
        // nothing is chosen.
        stock->addItem(QString());
        // The entry shows code and name, while its data holds the code alone, which is what
        // selection() reads. If the query fails, the list keeps just the blank entry and the
        // window still opens.
        if (auto q = env.store.exec(QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY stno, _rid")))
            while (q->next())
                stock->addItem(q->value(0).toString() + QStringLiteral("  ") + q->value(1).toString(), q->value(0).toString());
        rows->addRow(QString::fromUtf8(kind.stockCaption), stock);
        if (kind.stockNote)
            rows->addRow(new QLabel(QString::fromUtf8(kind.stockNote), this));
    }
    if (kind.option2Caption) {
        option2 = new framework::OpKey(QStringLiteral("opkey2"), this, 0, Qt::Horizontal);
        for (const char* c : kind.option2Choices)
            option2->addOption(QString::fromUtf8(c));
        option2->setValue(1);
        rows->addRow(QString::fromUtf8(kind.option2Caption), option2);
    }
    if (kind.checkCaption) {
        // This block has to follow the one that creates option2, since the buttons of option2 are
        // connected to the check box below.
        check = new QCheckBox(QString::fromUtf8(kind.checkCaption), this);
        check->setObjectName(QStringLiteral("chkbox1"));
        rows->addRow(check);
        // The order by date and number has no subtotals per customer.
        if (option2)
            for (int n = 1; n <= option2->buttonCount(); ++n)
                connect(option2->option(n), &QAbstractButton::toggled, this, [this, n](bool on) {
                    // The third choice clears the tick once, at the moment it is chosen; the box
                    // stays enabled and can be ticked again. Where the exclusion row exists,
                    // clearing the tick hides it as well, through the toggled signal connected
                    // further down.
                    if (on && n == 3)
                        check->setChecked(false);
                });
    }
    if (kind.check2Caption) {
        check2 = new QCheckBox(QString::fromUtf8(kind.check2Caption), this);
        check2->setObjectName(QStringLiteral("chkbox2"));
        // A user who may not see costs cannot ask for the cost report.
        if (kind.costCheck && !core::showCosts(env.g))
            check2->setEnabled(false);
        rows->addRow(check2);
    }
    if (kind.staffCode) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        salesno = new framework::BGetKey(QStringLiteral("getkey1"), row);
        salesno->rule = framework::lookupRule(QStringLiteral("seeksales"), QStringLiteral("sales"), QStringLiteral("salesno"), QStringLiteral("salesn"));
        salesno->setMaxLength(10);
        salesname = new QLineEdit(row);
        salesname->setObjectName(QStringLiteral("salesname"));
        salesname->setReadOnly(true);
        salesname->setFocusPolicy(Qt::NoFocus);
        h->addWidget(salesno);
        h->addWidget(new QLabel(QStringLiteral("業務名稱"), row));
        h->addWidget(salesname, 1);
        rows->addRow(QStringLiteral("業務代號"), row);
        // The name is looked up when typing ends and when the field reports a validated code, not
        // with each character as for the customer names.
        connect(salesno, &QLineEdit::editingFinished, this, [this] { salesname->setText(staffName(salesno->text())); });
        connect(salesno, &framework::LookupEdit::validated, this, [this](const QString& code) { salesname->setText(staffName(code)); });
    }
    // When a kind has both this list and the code field above, selection() takes the list's value,
    // as it is read later into the same salesno.
    if (kind.staffList) {
        staffList = new QComboBox(this);
        staffList->setObjectName(QStringLiteral("salesno"));
        staffList->addItem(QString());
        if (auto q = env.store.exec(QStringLiteral("SELECT salesno, salesname FROM st.sales ORDER BY salesno, _rid")))
            while (q->next())
                staffList->addItem(q->value(0).toString() + QStringLiteral("  ") + q->value(1).toString(), q->value(0).toString());
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(staffList, 1);
        h->addWidget(new QLabel(QStringLiteral("(空白表示全部)"), row));
        rows->addRow(QStringLiteral("業務代號"), row);
    }
    if (kind.filterCaption) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        filter = new QLineEdit(row);
        filter->setObjectName(QStringLiteral("stextbox1"));
        filter->setMaxLength(kind.filterWidth);
        h->addWidget(filter, 1);
        if (kind.filterHint)
            h->addWidget(new QLabel(QString::fromUtf8(kind.filterHint), row));
        rows->addRow(QString::fromUtf8(kind.filterCaption), row);
    }
    // The row hangs on the check box, so a kind with a textCaption but no checkCaption gets no
    // exclusion field, and text stays unset.
    if (kind.textCaption && check) {
        // The exclusion of customers by user field 5, offered while the
        // check box is ticked and the field is in use.
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("exclusion"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel(QStringLiteral("排除"), row);
        title->setObjectName(QStringLiteral("slabel1"));
        // The site's own caption for the field wins; a blank setting falls back to the caption of
        // the kind.
        const QString own = env.g.getNmark(QStringLiteral("2"), m2_288_ccap5, 8).trimmed();
        auto* caption = new QLabel(own.isEmpty() ? QString::fromUtf8(kind.textCaption) : own, row);
        text = new QLineEdit(row);
        text->setObjectName(QStringLiteral("getkey27"));
        text->setToolTip(QStringLiteral("排除欄位用"));
        text->setMaxLength(60);
        h->addWidget(title);
        h->addWidget(caption);
        h->addWidget(text, 1);
        // Hidden to match the check box, which starts unticked; the toggled signal shows it later.
        row->hide();
        rows->addRow(row);
        connect(check, &QCheckBox::toggled, this, [this, row](bool on) {
            // The setting is read at each toggle, so a change to it counts from the next tick on.
            // Hiding the row does not clear it: selection() still passes the text, together with
            // the state of the check box.
            row->setVisible(on && g().getNmark(QStringLiteral("2"), m2_300_cshow5, 1) == QLatin1String("1"));
        });
    }
    if (kind.kindList) {
        ckind = new QComboBox(this);
        ckind->setObjectName(QStringLiteral("ckindno"));
        ckind->addItem(QString());
        // This list has codes without names and stores no item data, so selection() reads the
        // current text instead.
        if (auto q = env.store.exec(QStringLiteral("SELECT DISTINCT ckindno FROM st.ckind ORDER BY ckindno")))
            while (q->next())
                ckind->addItem(q->value(0).toString());
        rows->addRow(QStringLiteral("客戶類別"), ckind);
    }
    if (kind.note) {
        auto* note = new QLabel(QString::fromUtf8(kind.note), this);
        note->setObjectName(QStringLiteral("slabel_note"));
        rows->addRow(note);
    }
    // Set just for the envelope kinds. On OK the table passed in is replaced by the edited rows,
    // so run() prints what the user left in the grid; false tells run() to end without output and
    // leaves the table as it was.
    if (kind.has(Derived::Envelopes))
        review = [this](reporting::ReportTable& rows) {
            EnvelopeReview dialog(rows, this);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            rows = dialog.rows();
            return true;
        };
    // run() sends its results through this member in all families; for the party reports it is
    // called once for each run handed over.
    output = [this](ReportRun& run, int mode, int from, int to, const QString& prg) { return toReportOutput(run, mode, from, to, prg); };
}

void ReportWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // A result of 0 is a success without output, and run() has already shown any message for it.
    // Just a failure is reported here, so the user does not see two messages for one run.
    auto done = run(mode, frompage, topage, exportprg);
    if (!done && !done.message().isEmpty())
        core::msgbox(g(), done.message());
}

// Gives the name of the first record with the code. An empty or unknown code and a failed query
// all give an empty text, so the caller cannot tell them apart.
QString ReportWindow::staffName(const QString& code) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    auto v = env().store.scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :c ORDER BY _rid LIMIT 1"), {{QStringLiteral("c"), c}});
    return v ? v->toString().trimmed() : QString();
}

// Option 2 shows the month range, any other value the date range; a range the kind does not have
// is skipped. The hidden range keeps its text and selection() still reads it, next to the option
// that tells which one was on screen.
void ReportWindow::showPeriod(int option)
{
    if (dates)
        dates->setVisible(option != 2);
    if (months)
        months->setVisible(option == 2);
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the event, so the edit field's own context menu does not open as
    // well. The test for customers comes before its fields are compared, since events can arrive
    // for kinds without that range.
    if (e->type() == QEvent::ContextMenu && m_kind.customerQuery && customers
        && (watched == customers->xbeginno() || watched == customers->xendno())) {
        customerQuery(static_cast<QLineEdit*>(watched));
        return true;
    }
    return ReportForm::eventFilter(watched, e);
}

// Opens the customer screen modally and puts the code it returns into the field. Nothing happens
// when there is no registry or the screen is not registered.
void ReportWindow::customerQuery(QLineEdit* field)
{
    if (!env().registry || !env().registry->contains(QStringLiteral("ctmsfmt")))
        return;
    const QString code = env().registry->openModal(env(), QStringLiteral("ctmsfmt")).toString().trimmed();
    // An empty answer, or one beginning with NOSHOW, leaves the code already typed untouched.
    if (code.isEmpty() || code.startsWith(QStringLiteral("NOSHOW")))
        return;
    field->setText(code);
}

// Works like staffName() on the customer table: the first record of a doubled code, and an empty
// text for an empty or unknown code or a failed query.
QString ReportWindow::customerName(const QString& code) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    auto v = env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1"), {{QStringLiteral("c"), c}});
    return v ? v->toString().trimmed() : QString();
}

void ReportWindow::afterStart(const QVariantList& args)
{
    // The base class goes first: the captions and values set below have to come after it, or its
    // start could overwrite them.
    ReportForm::afterStart(args);
    // Opened by a form's print button: that form's print and adjust rights.
    if (m_kind.callerRights)
        puserright = framework::printWindowRights(puserright);
    // Taken over only when the caller passes exactly one argument, cut to the ten characters the
    // box accepts.
    if (number && args.size() == 1)
        number->text1()->setText(args.value(0).toString().left(10));
    // The industry's word, after the screen script, which cannot change it.
    const QString word = g()._xglname.trimmed().isEmpty() ? QStringLiteral("療程") : g()._xglname.trimmed();
    // The caption holds a %1 for the word: the site's own term, or the default when that setting
    // is blank.
    if (m_kind.wordCaption)
        setWindowTitle(QString::fromUtf8(m_kind.wordCaption).arg(word));
    if (courses)
        courses->slabel1()->setText(word + QStringLiteral("代號 從"));
    if (course)
        course->label1()->setText(word + QStringLiteral("代號"));
    // Brings the visible range in line with the option set in the constructor, where the signal
    // was not yet connected.
    if (m_kind.periodSwitch && option)
        showPeriod(option->value());
    for (framework::PChoiceW* r : {customers, goods, staff, projects, documents, suppliers, stocks, courses})
        if (r)
            r->prefill();
    if (dates && m_datesToday) {
        // With m_emptyBegin the begin box gets the text of a null date, so the range opens as
        // blank to today; without it both ends are today.
        dates->xbeginno()->setText(m_emptyBegin ? g().dateText(QDate()) : g().dateText(g()._xtoday));
        dates->xendno()->setText(g().dateText(g()._xtoday));
    }
    else if (dates) {
        // The prefill writes both boxes, so clearing the begin has to come after it; the other way
        // round the prefilled date would come back.
        dates->prefill();
        if (m_emptyBegin)
            dates->xbeginno()->setText(g().dateText(QDate()));
    }
    if (month)
        month->setText(getdebtm(g(), 31, g()._xtoday));
    // Both ends start with the same value worked out from today, so the range opens on a single
    // month.
    if (months)
        for (framework::STextBox* box : {months->xbeginno(), months->xendno()})
            box->setText(getdebtm(g(), 31, g()._xtoday));
}

// Collects the state of the controls as typed. A control the kind does not have leaves its member
// at the default of Selection, so an engine sees no difference between an absent field and one
// left at that default.
Selection ReportWindow::selection(int mode) const
{
    Selection s;
    s.mode = mode;
    if (dates) {
        s.dateFrom = masters::typedDate(g(), dates->xbeginno()->text());
        s.dateTo = masters::typedDate(g(), dates->xendno()->text());
    }
    if (customers)
        s.customers = {customers->xbeginno()->text(), customers->xendno()->text()};
    if (goods)
        s.goods = {goods->xbeginno()->text(), goods->xendno()->text()};
    if (staff)
        s.staff = {staff->xbeginno()->text(), staff->xendno()->text()};
    if (projects)
        s.projects = {projects->xbeginno()->text(), projects->xendno()->text()};
    if (documents)
        s.documents = {documents->xbeginno()->text(), documents->xendno()->text()};
    if (suppliers)
        s.suppliers = {suppliers->xbeginno()->text(), suppliers->xendno()->text()};
    if (stocks)
        s.stocks = {stocks->xbeginno()->text(), stocks->xendno()->text()};
    if (check2)
        s.check2 = check2->isChecked();
    if (filter)
        s.filter = filter->text();
    if (salesno)
        s.salesno = salesno->text();
    // Read after the code field and into the same member. The blank entry has no data and gives an
    // empty code, which the label beside the list explains as all staff.
    if (staffList)
        s.salesno = staffList->currentData().toString();
    if (courses)
        s.courses = {courses->xbeginno()->text(), courses->xendno()->text()};
    if (course)
        s.course = course->text1()->text();
    if (number)
        s.number = number->text1()->text();
    s.pageLines = xpage_line;
    if (option)
        s.option = option->value();
    if (option2)
        s.option2 = option2->value();
    if (check)
        s.check = check->isChecked();
    if (text)
        s.text = text->text();
    if (stock)
        s.stno = stock->currentData().toString();
    if (months) {
        s.monthFrom = months->xbeginno()->text();
        s.monthTo = months->xendno()->text();
    }
    if (ckind)
        s.ckind = ckind->currentText();
    if (month)
        s.month = month->text();
    s.noPreviousDebt = pnoshowpdebt;
    return s;
}

// Gives one run to the report output. A missing output is returned as a failure for runOutput() to
// show, not reported here.
Status ReportWindow::toReportOutput(ReportRun& run, int mode, int frompage, int topage, const QString& exportprg)
{
    if (!env().reports)
        return Status::fail(store::uiText(g().english(), "沒有報表輸出", "There is no report output"));
    reporting::ReportJob job;
    // A streamed run goes to the output as a stream, exports included: the
    // export writes its files as it reads the rows.
    if (run.table)
        job.rows = run.table.get();
    else
        job.stream = run.rows;
    job.variables = run.variables;
    job.nTotpage = -1;
    return reporting::xReport2(*env().reports, job, mode, run.layout, frompage, topage, exportprg);
}

// Runs the report once and tells how it ended: a failed status for an error, 0 when nothing was
// put out, 1 after a lines or totals report, and for the party reports the count that partyRuns()
// returns.
Result<int> ReportWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    const bool english = g().english();
    // Tested before any engine runs. The user gets the message here and the result is 0, so
    // runOutput() adds nothing.
    if (m_kind.needsCosts && !core::showCosts(g())) {
        core::msgbox(g(), store::uiText(english, "W您沒有查看成本的權限,無法執行此報表!", "WYou may not see costs: this report cannot run!"));
        return 0;
    }
    const Selection s = selection(mode);
    // Shared end of an empty run: the kind's message if it has one, and 0, which counts as
    // success.
    auto emptyResult = [&]() -> Result<int> {
        if (!m_kind.empty.isEmpty())
            core::msgbox(g(), store::uiText(english, m_kind.empty.zh, m_kind.empty.en));
        return 0;
    };
    // A member with an empty message looks for a first row of a streamed
    // run; the read ends before the output starts.
    auto noFirstRow = [](const ReportRun& run) -> Result<bool> {
        // A table knows its row count, so no read is needed.
        if (run.table)
            return run.table->rowCount() == 0;
        QVariantList first;
        auto reader = run.rows->read();
        // next() gives false at the end of the rows and also on an error, so the status has to be
        // asked before the run is called empty; otherwise a failed query would be shown as having
        // no data.
        if (reader->next(first))
            return false;
        if (Status failed = reader->status(); !failed)
            return failed;
        return true;
    };
    switch (m_kind.family) {
    case Family::Lines: {
        auto r = linesRun(env().store, g(), m_kind, s);
        if (!r)
            return r.status();
        // An engine that counted its rows answers 0 here; a negative count means that it is not
        // known, and then a first row is looked for. For example, lines = 12 goes straight to the
        // output, while lines = -1 costs one extra read. A kind without an empty message skips
        // both tests and hands even an empty run to the output.
        if (r->lines == 0 && !m_kind.empty.isEmpty())
            return emptyResult();
        else if (r->lines < 0 && !m_kind.empty.isEmpty()) {
            auto none = noFirstRow(*r);
            if (!none)
                return none.status();
            if (*none)
                return emptyResult();
        }
        if (Status done = output(*r, mode, frompage, topage, exportprg); !done)
            return done;
        return 1;
    }
    case Family::Totals: {
        auto r = totalsRun(env().store, g(), m_kind, s);
        if (!r)
            return r.status();
        // The envelopes go to the printer only as the user confirms them;
        // no envelope, or a cancel, ends the run without a word.
        if (m_kind.has(Derived::Envelopes)) {
            // The order matters: the row count keeps the dialog from opening on an empty table,
            // and review is tested before it is called. The table is used directly, so a kind with
            // this rule has to give its run as a table, not a stream.
            if (r->table->rowCount() == 0 || !review || !review(*r->table))
                return 0;
        }
        // Tested after the review, so for envelopes it looks at the rows the user kept.
        if (!m_kind.empty.isEmpty()) {
            auto none = noFirstRow(*r);
            if (!none)
                return none.status();
            if (*none)
                return emptyResult();
        }
        if (Status done = output(*r, mode, frompage, topage, exportprg); !done)
            return done;
        return 1;
    }
    case Family::Parties: {
        framework::ProgressWindow window(this, windowTitle());
        // F4 ends the run between parties; what was handed over stays.
        window.stopOnKey(Qt::Key_F4);
        const auto stop = window.cancel(cancelled);
        // The callback puts out each run as partyRuns() hands it over, and its status goes back to
        // partyRuns(). The output thus happens inside this call, and what follows just interprets
        // the result.
        auto done = partyRuns(env().store, g(), m_kind, s, [&](ReportRun& r) { return output(r, mode, frompage, topage, exportprg); }, stop);
        if (!done)
            return done.status();
        // Negative values are codes, not counts: -1 means the whole selection was empty, -2 has
        // its own message in emptyEach. They have to be caught here, before the value is returned
        // as a count.
        if (*done == -1)
            return emptyResult();
        // The one customer chosen has nothing to state.
        if (*done == -2) {
            if (!m_kind.emptyEach.isEmpty())
                core::msgbox(g(), store::uiText(english, m_kind.emptyEach.zh, m_kind.emptyEach.en));
            return 0;
        }
        return *done;
    }
    }
    // Each family above returns by itself, so this is reached just for a value outside them.
    return 0;
}

namespace {
// The grid's columns: the envelope table's first four fields.
constexpr int kShownColumns = 4;
}

// Shows the envelope rows in an editable grid. The field list is kept as well, so that rows() can
// build a table of the same layout from what the user leaves.
EnvelopeReview::EnvelopeReview(const reporting::ReportTable& rows, QWidget* parent)
    : QDialog(parent), m_grid(new QTableWidget(rows.rowCount(), kShownColumns, this)), m_fields(rows.fields())
{
    setObjectName(QStringLiteral("penvelopc"));
    setWindowTitle(QStringLiteral("信封列印處理"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"), QStringLiteral("收件者"), QStringLiteral("地     址")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 110);
    m_grid->setColumnWidth(1, 260);
    m_grid->setColumnWidth(2, 140);
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Columns are taken by position, so the code, name, recipient and address have to stay the
        // first fields of the envelope table, in this order.
        for (int c = 0; c < kShownColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.value(r, c).toString().trimmed()));
        // The postal area code rides along with the row, unseen.
        m_grid->item(r, 0)->setData(Qt::UserRole, rows.value(r, u"areano").toString());
    }
    auto* insert = new QPushButton(QStringLiteral("插入"), this);
    insert->setObjectName(QStringLiteral("cmdinsert"));
    insert->setToolTip(QStringLiteral("插入一行"));
    auto* remove = new QPushButton(QStringLiteral("刪除"), this);
    remove->setObjectName(QStringLiteral("cmddelete"));
    remove->setToolTip(QStringLiteral("刪除一行"));
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    auto* quit = new QPushButton(QStringLiteral("放棄"), this);
    quit->setObjectName(QStringLiteral("cmdquit"));
    connect(insert, &QPushButton::clicked, this, &EnvelopeReview::insertRow);
    connect(remove, &QPushButton::clicked, this, &EnvelopeReview::deleteRow);
    // OK just closes the dialog. The grid is read afterwards through rows(), so the dialog object
    // has to outlive exec(), as it does in the review step.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(insert);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(820, 460);
}

void EnvelopeReview::insertRow()
{
    // The new row goes below the last one, whichever cell is current, and the cursor moves to its
    // code. Its items carry no area code, so rows() writes an empty one for it.
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    for (int c = 0; c < kShownColumns; ++c)
        m_grid->setItem(r, c, new QTableWidgetItem);
    m_grid->setCurrentCell(r, 0);
}

void EnvelopeReview::deleteRow()
{
    // Without a current cell currentRow() is -1, and nothing is removed.
    if (const int r = m_grid->currentRow(); r >= 0)
        m_grid->removeRow(r);
}

// Builds a new table from the grid in its present order, with the fields of the original one.
reporting::ReportTable EnvelopeReview::rows() const
{
    reporting::ReportTable out(m_fields);
    const int areano = out.column(u"areano");
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // A cell without an item counts as empty text.
        auto text = [&](int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text().trimmed() : QString(); };
        // A row without a customer code is dropped, even when its other cells are filled; an
        // inserted row left blank therefore prints nothing. Passing this test also proves that the
        // first item exists, which the area code below relies on.
        if (text(0).isEmpty())
            continue;
        const int row = out.appendRow();
        // Each text is cut to the width of its field: with a width of 10, a text of 12 characters
        // keeps its first 10.
        for (int c = 0; c < kShownColumns; ++c)
            out.setTyped(row, c, text(c).left(m_fields[c].width));
        // The column number is negative when the table has no such field, and the code is then
        // left out.
        if (areano >= 0)
            out.setTyped(row, areano, m_grid->item(r, 0)->data(Qt::UserRole).toString());
    }
    return out;
}

void registerTradeReports(framework::ScreenRegistry& registry)
{
    registerListEndSteps();
    registerReportWindows(registry, reportKinds());
}

// Registers one window factory per kind. The factories keep pointers into the vector, so it has to
// outlive the registry's use of them and must not grow or be reordered after this call.
void registerReportWindows(framework::ScreenRegistry& registry, const std::vector<ReportKind>& kinds)
{
    for (const ReportKind& k : kinds) {
        // The lambda captures this pointer by value; capturing the loop's reference by value
        // instead would copy the whole ReportKind into the factory.
        const ReportKind* kind = &k;
        registry.add(
            QString::fromUtf8(k.name), [kind](framework::FormEnv& env) { return std::make_unique<ReportWindow>(env, *kind); }, k.function,
            k.modeless ? framework::Modality::Modeless : framework::Modality::Modal);
    }
}

} // namespace vn::trade::reports
