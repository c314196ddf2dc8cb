/*
 * Turns one sales document into a CP950-encoded CSV file of fixed name in the export folder and
 * marks the document as printed. handOffEInvoice runs the sequence: it finds the path, checks the
 * folder and the document, asks before a repeat, has eInvoiceFile build the whole content in
 * memory, writes it and then sets primark. Failures come back as a Status carrying a message in
 * the store's language, and the steps before the write change neither the file nor the database.
 */
#include "trade/einvoice.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "store/decimal.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vn::trade {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

// The header row and, by position, the meaning of the cells built in eInvoiceFile. A column added
// or moved here needs the same change in that array: with a cell too few the list still compiles,
// and the last column is filled by a default Cell, which prints as "".
const char* const kColumns[] = {"單據號碼", "銷貨日期", "客戶代號", "買受人", "統編", "項次", "貨品代號", "貨品名稱", "數量", "單價",
                                "發票種類", "銷售金額", "營業稅", "總計金額", "地址", "幣別", "匯率", "外幣單價", "外幣金額", "備註1",
                                "備註2", "備註3", "備註4", "備註5", "email", "發票號碼", "發票時間", "稅別", "對象類別", "載具顯碼",
                                "愛心碼", "unit", "tranmk", "state", "recpdate", "printmk", "隨機碼"};
constexpr int kColumnCount = int(std::size(kColumns));

// A cell: a quoted text (quotes doubled, trailing blanks dropped) or a bare value.
struct Cell {
    QString value;
    bool text = true;
};

Cell txt(const QString& v) { return {v, true}; }
// Goes into the file without quotes or escaping, so it suits only values free of commas and
// quotes, such as numbers and dates.
Cell bare(const QString& v) { return {v, false}; }
Cell num(const QVariant& v) { return bare(decimalOf(v).toString(2)); }

// Blanks go first, then inner quotes are doubled: the value 5" pipe followed by two blanks becomes
// "5"" pipe". Leading blanks stay, and an empty value gives "".
QString quoted(QString v)
{
    while (v.endsWith(u' '))
        v.chop(1);
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// A null or unreadable date gives empty text, which leaves the cell empty between its commas.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

// Empty text means that no folder is set; the caller has to test for it. The file name is
// constant, so each hand-off to the same folder replaces the file before it.
QString eInvoicePath(const QString& folderSetting)
{
    const QString folder = folderSetting.trimmed();
    if (folder.isEmpty())
        return QString();
    return QDir(QDir::fromNativeSeparators(folder)).filePath(QStringLiteral("outpimport.csv"));
}

Result<QByteArray> eInvoiceFile(store::Store& st, const QString& tradeno)
{
    const bool english = st.english();
    auto head = st.exec(QStringLiteral("SELECT o.tradeno, o.tradedate, o.taxmark, o.tax, o.tamount FROM st.outp o WHERE o.tradeno = :no"),
                        {{QStringLiteral("no"), tradeno}});
    if (!head)
        return head.status();
    if (!head->next())
        return Status::fail(store::uiText(english, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(tradeno.trimmed()));
    const QString number = head->value(0).toString().trimmed();
    const QString date = dateText(head->value(1));
    const int taxType = head->value(2).toInt();
    const Decimal tax = decimalOf(head->value(3)), total = decimalOf(head->value(4));
    const QString kind = taxType == 1 ? QStringLiteral("外加") : (taxType == 2 || taxType == 3) ? QStringLiteral("內含") : QString();
    // The code does not follow taxmark's own numbers: 1 stays 1, but 2 becomes 3 and 3 becomes 2.
    // Any other mark leaves both this and the kind blank.
    const QString taxCode = taxType == 1 ? QStringLiteral("1") : taxType == 2 ? QStringLiteral("3") : taxType == 3 ? QStringLiteral("2") : QString();

    // The lines with the customer's and the goods' names, in line order.
    auto lines = st.exec(QStringLiteral("SELECT i.ctmno, i.line_no, i.goodno, i.tradeqty, i.saleprice, "
                                        "(SELECT c.ctmname FROM st.ctm c WHERE c.ctmno = i.ctmno ORDER BY c._rid LIMIT 1), "
                                        "(SELECT c.ctmidno FROM st.ctm c WHERE c.ctmno = i.ctmno ORDER BY c._rid LIMIT 1), "
                                        "(SELECT g.goodname FROM st.goods g WHERE g.goodno = i.goodno ORDER BY g._rid LIMIT 1) "
                                        "FROM st.opitem i WHERE i.tradeno = :no ORDER BY i.line_no, i._rid"),
                         {{QStringLiteral("no"), tradeno}});
    if (!lines)
        return lines.status();

    QByteArray out;
    auto append = [&](const QStringList& cells, int line) -> Status {
        for (int c = 0; c < cells.size(); ++c) {
            const QByteArray bytes = core::toCp950(cells[c]);
            if (core::fromCp950(bytes) != cells[c])
                return Status::fail(store::uiText(english, "S第 %1 行欄位「%2」有電子發票檔無法存放的字元,未匯出",
                                                  "SLine %1, field \"%2\" holds a character the e-invoice file cannot hold; nothing was written")
                                        .arg(line)
                                        .arg(QString::fromUtf8(kColumns[c])));
            if (c > 0)
                out.append(',');
            out.append(bytes);
        }
        out.append("\r\n");
        return Status::ok();
    };
    QStringList names;
    for (const char* c : kColumns)
        names.append(QString::fromUtf8(c));
    if (Status s = append(names, 1); !s)
        return s;
    int fileLine = 1;
    // A document without lines is no error and gives a file with just the header. A customer or
    // goods code not on file yields a null name, written as "".
    while (lines->next()) {
        ++fileLine;
        // The amounts belong to the whole document and repeat on every line: with a total of 105
        // and tax of 5, each row carries 100, 5 and 105. Quantity and price are the line's own.
        const Cell cells[kColumnCount] = {
            txt(number), bare(date), txt(lines->value(0).toString().trimmed()), txt(lines->value(5).toString()),
            txt(lines->value(6).toString()), num(lines->value(1)), txt(lines->value(2).toString().trimmed()), txt(lines->value(7).toString()),
            num(lines->value(3)), num(lines->value(4)), txt(kind), bare((total - tax).toString(2)), bare(tax.toString(2)),
            bare(total.toString(2)), txt({}), txt({}), txt({}), txt({}), txt({}), txt({}), txt({}), txt({}), txt({}), txt({}),
            txt({}), txt({}), txt({}), txt(taxCode), txt(QStringLiteral("1")), txt({}), txt({}), txt({}), bare(QStringLiteral("0")),
            txt({}), bare({}), bare(QStringLiteral("0")), txt({})};
        QStringList row;
        for (const Cell& c : cells)
            row.append(c.text ? quoted(c.value) : c.value);
        // The check names the value, not its quoting.
        if (Status s = append(row, fileLine); !s)
            return s;
    }
    return out;
}

// An empty text in a successful result means the repeat was declined and nothing was written; a
// completed hand-off returns a message to show.
Result<QString> handOffEInvoice(store::Store& st, const core::Globals& g, const EInvoiceHandOff& request)
{
    const bool english = st.english();
    const QString setting = g.getNmark(QStringLiteral("5"), m5_213_einvfolder, 60);
    const QString path = eInvoicePath(setting);
    if (path.isEmpty())
        return Status::fail(store::uiText(english, "S 匯出目錄參數未設定,請先設定", "S The export folder is not set; set it first"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Status::fail(store::uiText(english, "S 匯出目錄 %1 不存在", "S The export folder %1 does not exist").arg(folder));
    auto doc = st.exec(QStringLiteral("SELECT unrecpmk, primark FROM st.outp WHERE tradeno = :no"), {{QStringLiteral("no"), request.tradeno}});
    if (!doc)
        return doc.status();
    if (!doc->next())
        return Status::fail(store::uiText(english, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(request.tradeno.trimmed()));
    if (doc->value(0).toInt() == 1)
        return Status::fail(store::uiText(english, "S 此銷貨單屬於收據，無法列印發票", "S This sales document is a receipt and gets no invoice"));
    if (doc->value(1).toInt() == 1) {
        const QString question = store::uiText(english, "Y此銷貨單已列印過發票,是否再列印", "YThe invoice of this document was printed; print it again?");
        // Without a callback a repeat counts as declined, so a caller that cannot ask never
        // exports a printed document again.
        if (!request.askRepeat || !request.askRepeat(question))
            return QString();
    }
    // Built before the file is opened, so a character that cannot be stored leaves an earlier
    // export untouched.
    auto bytes = eInvoiceFile(st, request.tradeno);
    if (!bytes)
        return bytes.status();
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a program watching
    // the folder does not meet a half-written file under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return Status::fail(store::uiText(english, "S 無法寫入電子發票檔 %1: %2", "S The e-invoice file %1 cannot be written: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    // Set only after the commit succeeded: a failed write leaves the mark as it was, and a first
    // attempt can be retried without the repeat question.
    auto marked = st.exec(QStringLiteral("UPDATE st.outp SET primark = 1 WHERE tradeno = :no"), {{QStringLiteral("no"), request.tradeno}});
    if (!marked)
        return marked.status();
    return store::uiText(english, "S 已將本筆單據送至電子發票列印系統，請等待發票列印",
                         "S The document was sent to the e-invoice printing system; wait for the invoice");
}

} // namespace vn::trade
