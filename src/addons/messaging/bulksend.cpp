/*
 * Drives the four bulk windows from one table of designs, so that search, lookup, checks and
 * sending share the same code for customers and suppliers, mail and SMS. A search yields unticked
 * rows; startBulkRun prunes them to the sendable ones, stores them as a job and hands its number
 * to runBulkJob, which reads the text back from the store, claims the job for this station and
 * delivers. The outcomes are then read from the stored recipients and written back to the list by
 * position, so the pruned list must keep its order during a run.
 */
#include "addons/messaging/bulksend.h"

#include "addons/messaging/singlesend.h"
#include "addons/messaging/smsgateway.h"
#include "core/changelog.h"
#include "store/store.h"

#include <QSqlQuery>

namespace vn::addons {

namespace {

// Builds the designs in the order smsgctm, smsgsup, mailctm, mailsup, and bulkForms lists them in
// that order. Names are put together from the party: with mail and customers the form is
// "mailctm", the table st.ctm, the code field ctmno and the target field email.
QList<BulkDesign> makeDesigns()
{
    QList<BulkDesign> out;
    for (const bool mail : {false, true})
        for (const bool customers : {true, false}) {
            BulkDesign d;
            d.channel = mail ? SendChannel::Mail : SendChannel::Sms;
            d.party = customers ? QStringLiteral("ctm") : QStringLiteral("sup");
            d.form = (mail ? QStringLiteral("mail") : QStringLiteral("smsg")) + d.party;
            d.title = QString(customers ? QStringLiteral("客戶") : QStringLiteral("廠商"))
                + (mail ? QStringLiteral("整批郵件發送") : QStringLiteral("整批簡訊發送"));
            d.master = QStringLiteral("st.") + d.party;
            d.codeField = d.party + QStringLiteral("no");
            d.nameField = d.party + QStringLiteral("name");
            d.targetField = mail ? QStringLiteral("email") : QStringLiteral("mobtel");
            d.codeCaption = customers ? QStringLiteral("客戶代號") : QStringLiteral("廠商代號");
            d.nameCaption = customers ? QStringLiteral("客戶名稱") : QStringLiteral("廠商名稱");
            d.targetCaption = mail ? QStringLiteral("E-MAIL") : QStringLiteral("行動電話");
            d.tickCaption = (mail || !customers) ? QStringLiteral("通知") : QStringLiteral("發送");
            d.rangeCaption = d.codeCaption + QStringLiteral(" 從");
            d.sendCaption = mail ? QStringLiteral("E-Mail") : QStringLiteral("發送簡訊");
            d.picker = QStringLiteral("seek") + d.party;
            d.staffFilter = customers;
            d.kindFilter = customers && !mail;
            d.monthFilter = customers;
            d.monthStartsNow = mail && customers;
            d.function = {16, mail ? (customers ? 37 : 38) : (customers ? 41 : 42)};
            out.append(d);
        }
    return out;
}

// Built once at the first call and kept until the program ends, so the pointers that bulkDesign
// gives out stay valid.
const QList<BulkDesign>& designs()
{
    static const QList<BulkDesign> all = makeDesigns();
    return all;
}

// The order of these columns is a contract with rowOf, which reads them by position 0 to 5; change
// both together. Table and column names cannot be bound as values, so they are put into the SQL
// text from the design.
QString columns(const BulkDesign& d)
{
    return QStringLiteral("m.%1, m.%2, m.tel1, m.fax1, m.addressc, m.%3").arg(d.codeField, d.nameField, d.targetField);
}

BulkRow rowOf(const QSqlQuery& q)
{
    BulkRow r;
    r.code = q.value(0).toString().trimmed();
    r.name = q.value(1).toString().trimmed();
    r.tel = q.value(2).toString().trimmed();
    r.fax = q.value(3).toString().trimmed();
    r.addressc = q.value(4).toString().trimmed();
    r.target = q.value(5).toString().trimmed();
    return r;
}

} // namespace

const BulkDesign* bulkDesign(const QString& form)
{
    for (const BulkDesign& d : designs())
        if (d.form.compare(form, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QStringList bulkForms()
{
    QStringList out;
    for (const BulkDesign& d : designs())
        out.append(d.form);
    return out;
}

// Conditions are added only for filters that the design allows and the user filled in, each with
// its own bound value. The two code bounds are the exception: they always apply, so an empty `to`
// does not mean that the range is open.
store::Result<QList<BulkRow>> searchBulk(store::Store& st, const BulkDesign& d, const BulkFilters& f)
{
    QString where = QStringLiteral("m.%1 >= :b AND m.%1 <= :e").arg(d.codeField);
    QVariantMap p{{QStringLiteral("b"), f.from.trimmed()}, {QStringLiteral("e"), f.to.trimmed()}};
    if (d.staffFilter && !f.staff.trimmed().isEmpty()) {
        where += QStringLiteral(" AND m.salesno = :staff");
        p.insert(QStringLiteral("staff"), f.staff.trimmed());
    }
    if (!f.postal.trimmed().isEmpty()) {
        where += QStringLiteral(" AND m.areano = :postal");
        p.insert(QStringLiteral("postal"), f.postal.trimmed());
    }
    if (!f.address.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("m.addressc"), QStringLiteral(":addr"));
        p.insert(QStringLiteral("addr"), f.address.trimmed());
    }
    if (d.kindFilter && !f.kind.trimmed().isEmpty()) {
        where += QStringLiteral(" AND m.ckindno = :kind");
        p.insert(QStringLiteral("kind"), f.kind.trimmed());
    }
    if (d.monthFilter) {
        QString month = f.month;
        month.remove(u' ');
        if (!month.isEmpty()) {
            // A month outside 1-12 (0 included) matches no stored date.
            where += QStringLiteral(" AND m.birthdate <> '' AND substr(m.birthdate, 6, 2) = :month");
            // Padded to two digits to match the stored text: "3" becomes "03", which equals
            // characters 6 and 7 of a date such as 1980-03-15. Text that is not a number converts
            // to 0, gives "00" and matches no month.
            p.insert(QStringLiteral("month"), QStringLiteral("%1").arg(month.toInt(), 2, 10, QChar(u'0')));
        }
    }
    // All four parts go into a single arg() call, which does not scan inserted text again; a
    // percent sign within `where` is therefore not mistaken for a placeholder.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 m WHERE %3 ORDER BY m.%4").arg(columns(d), d.master, where, d.codeField), p);
    if (!q)
        return q.status();
    QList<BulkRow> rows;
    while (q->next())
        rows.append(rowOf(*q));
    return rows;
}

// Three results are possible: a failed status when the query fails, success with an empty optional
// when the code is not found, and success with the row.
store::Result<std::optional<BulkRow>> bulkRowOf(store::Store& st, const BulkDesign& d, const QString& code)
{
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 m WHERE m.%3 = :c").arg(columns(d), d.master, d.codeField),
                     {{QStringLiteral("c"), code.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<BulkRow>{};
    return std::optional<BulkRow>{rowOf(*q)};
}

// The first row alone decides for a mixed list: ticked, unticked, ticked becomes all unticked, and
// the next call ticks all three.
void toggleAll(QList<BulkRow>& rows)
{
    if (rows.isEmpty())
        return;
    const bool tick = !rows.first().ticked;
    for (BulkRow& r : rows)
        r.ticked = tick;
}

// Answers positions in `rows`, ascending, which hold only as long as the list is not changed.
QList<int> sendableRows(const QList<BulkRow>& rows)
{
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].ticked && !rows[i].code.trimmed().isEmpty() && !rows[i].target.trimmed().isEmpty())
            out.append(i);
    return out;
}

// The checks run in a fixed order, and the first that fails gives the message: recipients, then
// for SMS the text, then the provider settings. For mail only the recipients are checked; a blank
// subject or body passes.
QString bulkRefusal(const core::Globals& g, const BulkDesign& d, const QList<BulkRow>& rows, const QString& text)
{
    if (sendableRows(rows).isEmpty())
        return QStringLiteral("W傳送資料未建立!");
    if (d.channel == SendChannel::Sms) {
        switch (checkSmsText(text)) {
        case SmsTextState::Blank: return QStringLiteral("S 簡訊內容未輸入");
        case SmsTextState::TooLong: return smsTooLongMessage();
        case SmsTextState::Ok: break;
        }
        return smsIspRefusal(g);
    }
    return {};
}

// Needs nothing but the job number to find subject and body, so a resumed job sends the text it
// was stored with and not what the window shows now.
store::Result<BulkOutcome> runBulkJob(store::Store& st, core::Globals& g, const BulkDesign& d, const QString& jobno,
                                      const RunHooks& hooks)
{
    auto job = st.exec(QStringLiteral("SELECT subject, body FROM cr.vxsendjob WHERE jobno = :j"), {{QStringLiteral("j"), jobno}});
    if (!job)
        return job.status();
    if (!job->next())
        return store::Status::fail(QStringLiteral("W傳送資料未建立!"));
    const QString subject = job->value(0).toString().trimmed();
    const QString body = job->value(1).toString();
    const QString station = sendStation(g);
    auto claimed = claimSendJob(st, jobno, station);
    // A failed status means that the claim itself went wrong; a successful answer of false means
    // that the job was not obtained. Both end the run before anything is sent.
    if (!claimed)
        return claimed.status();
    if (!*claimed)
        return store::Status::fail(QStringLiteral("W這批傳送正由另一台工作站執行中"));
    // The answer of `deliver` is nullopt for a delivered message and otherwise the reason of the
    // failure. When clearance is refused, SMS answers an empty text, which still differs from
    // nullopt and so does not read as delivered.
    DeliverWhenCleared deliver;
    if (d.channel == SendChannel::Sms) {
        deliver = [&g, &d, body](const RecipientRow& r, const std::function<bool()>& cleared) -> std::optional<QString> {
            if (!cleared())
                return QString();
            const auto failure = smsSender()(g, r.address, body.trimmed());
            if (!failure)
                return std::nullopt;
            if (!failure->libraryText.isEmpty())
                core::insertlog(g, d.form, r.address, QStringLiteral("SMS"), QStringLiteral("0"), {}, {}, QStringLiteral("DBF"),
                                failure->libraryText);
            return failure->message;
        };
    } else {
        // Account and sender are read once, before the first message, so a change of settings
        // during the run does not split a job between two senders.
        const core::SmtpAccount account = settingsSmtpAccount(g);
        const QString from = settingsMailSender(g);
        // The connection and the server's greeting go on while the
        // recipient's mark is written; the message waits for it.
        deliver = [&g, &d, account, from, subject, body](const RecipientRow& r, const std::function<bool()>& cleared) -> std::optional<QString> {
            const core::MailMessage m{from, r.address, subject, crlfText(body), {}};
            // Each message gets its own copy of the account, because `cleared` belongs to a single
            // recipient.
            core::SmtpAccount session = account;
            session.cleared = cleared;
            const auto failure = mailSender()(session, m, g.english());
            if (!failure)
                return std::nullopt;
            if (!failure->libraryText.isEmpty())
                core::insertlog(g, d.form, r.address, QStringLiteral("MAIL"), QStringLiteral("0"), {}, {}, QStringLiteral("DBF"),
                                failure->libraryText);
            // Falls back to the numeric code, so that a failure without a message still leaves a
            // reason.
            return failure->message.isEmpty() ? QString::number(failure->code) : failure->message;
        };
    }
    auto counts = runSendJob(st, jobno, station, deliver, hooks);
    if (!counts)
        return counts.status();
    // The first three counts are always shown, the last two only when they are not 0: 8 sent, 1
    // failed and 2 pending gives "傳送 8 筆,失敗 1 筆,略過 0 筆,尚未傳送 2 筆".
    const QString summary = QStringLiteral("傳送 %1 筆,失敗 %2 筆,略過 %3 筆").arg(counts->sent).arg(counts->failed).arg(counts->skipped)
        + (counts->unknown ? QStringLiteral(",未確定 %1 筆").arg(counts->unknown) : QString())
        + (counts->pending ? QStringLiteral(",尚未傳送 %1 筆").arg(counts->pending) : QString());
    // The logged flag is "0" as soon as one recipient failed; skipped, unknown and pending ones do
    // not change it and show only in the summary.
    core::insertlog(g, d.form, jobno, d.channel == SendChannel::Sms ? QStringLiteral("SMS") : QStringLiteral("MAIL"),
                    counts->failed ? QStringLiteral("0") : QStringLiteral("1"), summary);
    BulkOutcome out;
    out.jobno = jobno;
    out.counts = *counts;
    out.message = (d.channel == SendChannel::Sms ? QStringLiteral("S簡訊傳送完成!\r") : QStringLiteral("S通知郵件傳送完成!\r")) + summary;
    return out;
}

store::Result<BulkOutcome> startBulkRun(store::Store& st, core::Globals& g, const BulkDesign& d, QList<BulkRow>& rows,
                                        const QString& subject, const QString& text, const RunHooks& hooks)
{
    QList<BulkRow> kept;
    for (const int i : sendableRows(rows))
        kept.append(rows[i]);
    // The caller's list is replaced before the checks, so the unsendable rows are gone even when
    // the send is then refused.
    rows = kept;
    if (const QString refused = bulkRefusal(g, d, rows, text); !refused.isEmpty())
        return store::Status::fail(refused);
    QList<SendRecipient> recipients;
    for (const BulkRow& r : rows)
        recipients.append({r.code, r.name, r.target});
    // SMS jobs carry no subject and a trimmed text; a mail body is stored exactly as typed.
    SendJobHeader header{d.form, d.channel, d.party, d.channel == SendChannel::Mail ? subject.trimmed() : QString(),
                     d.channel == SendChannel::Mail ? text : text.trimmed()};
    auto jobno = createSendJob(st, g, header, recipients);
    if (!jobno)
        return jobno.status();
    auto outcome = runBulkJob(st, g, d, *jobno, hooks);
    if (!outcome)
        return outcome;
    // Each row shows its outcome; the sent ones are unticked.
    auto q = st.exec(QStringLiteral("SELECT seq, state, reason FROM cr.vxsendrcp WHERE jobno = :j ORDER BY seq"),
                     {{QStringLiteral("j"), *jobno}});
    if (!q)
        return q.status();
    while (q->next()) {
        // Recipients were stored in the order of `rows` and `seq` counts from 1, so seq 1 belongs
        // to rows[0]. A number outside the list is passed over.
        const int i = q->value(0).toInt() - 1;
        if (i < 0 || i >= rows.size())
            continue;
        const QString reason = q->value(2).toString().trimmed();
        // Sent and skipped rows lose their tick. A failed or pending row keeps it, so the next
        // start takes it into a new job unless the user unticks it.
        switch (RecipientState(q->value(1).toInt())) {
        case RecipientState::Sent: rows[i].outcome = QStringLiteral("已傳送"); rows[i].ticked = false; break;
        case RecipientState::Failed: rows[i].outcome = QStringLiteral("失敗: ") + reason; break;
        case RecipientState::Skipped: rows[i].outcome = QStringLiteral("略過: ") + reason; rows[i].ticked = false; break;
        case RecipientState::Unknown:
        case RecipientState::Sending: rows[i].outcome = QStringLiteral("未確定"); break;
        case RecipientState::Pending: rows[i].outcome = QStringLiteral("尚未傳送"); break;
        }
    }
    return outcome;
}

// Text that is not a whole number counts as 0, and a negative value is raised to 0: "3" gives 3,
// "2.5" and "-3" both give 0.
int smsDelaySeconds(const core::Globals& g) { return std::max(0, g.getNmark(QStringLiteral("5"), 204, 2).trimmed().toInt()); }

QString smsWaitText(const QString& number)
{
    QString n = number;
    n.remove(u' ');
    return QStringLiteral("發送閒訊至") + n;
}

// Both numbers are padded on the left to five characters, which keeps the text from shifting as
// the count grows: 7 is shown with four blanks before it.
QString bulkMailProgress(int total, int current)
{
    return QStringLiteral("傳送郵件中,共%1筆/目前第%2筆").arg(total, 5).arg(current, 5);
}

QString crlfText(const QString& text)
{
    QString t = text;
    // Every break is first reduced to a single LF; expanding directly would turn an existing CRLF
    // into CR CR LF. Text that already has CRLF breaks comes out unchanged.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace vn::addons
