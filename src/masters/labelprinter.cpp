/*
 * Turns a label job into the bytes of one of four printer languages and hands such bytes to a
 * file, a CUPS queue or a recorder. writeLabelJob picks the writer, and the writers share one rule
 * for texts: what printerFontShows accepts is sent as characters, anything else is drawn by
 * labelTextImage and sent as a graphic through blackBits or bmpOf. Writing and sending are
 * separate steps joined only by the byte array, so a target passes on the data without knowing its
 * language.
 */
#include "masters/labelprinter.h"

#include "masters/cupslibrary.h"
#include "store/texts.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

namespace vn::masters {

namespace {

using store::Status;

const QByteArray kCrlf("\r\n");
constexpr char kStx = '\x02';
constexpr char kEsc = '\x1b';

// Pads with leading zeros, so num(7, 4) gives 0007. A longer number is not cut: where a command
// has fixed-width fields, the value must fit or all the fields after it shift.
QByteArray num(int v, int width = 0)
{
    QByteArray s = QByteArray::number(v);
    return width > 0 ? s.rightJustified(width, '0') : s;
}

// The image's rows, eight pixels a byte from the left, a set bit black.
QByteArray blackBits(const QImage& img)
{
    QByteArray out;
    // Rounded up, so a width of 12 takes two bytes a row. Pixels past the right edge stay 0, which
    // is white.
    const int bytes = (img.width() + 7) / 8;
    for (int y = 0; y < img.height(); ++y)
        for (int b = 0; b < bytes; ++b) {
            unsigned char v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x < img.width() && qGray(img.pixel(x, y)) < 128)
                    v |= 0x80 >> bit;
            }
            out.append(char(v));
        }
    return out;
}

// Gives a complete BMP file in memory at one bit a pixel. Threshold conversion makes each pixel
// black or white by itself; a diffusing dither would scatter dots around grey ones.
QByteArray bmpOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(&buffer, "BMP");
    return bytes;
}

// Printable ASCII as the printer's font takes it (its own quote escapes aside).
QByteArray ascii(const QString& text) { return text.toLatin1(); }

// ---- TSPL -------------------------------------------------------------------

QByteArray tsplFont(int height)
{
    // The resident fonts 1 to 5 stand 12, 20, 24, 32 and 48 dots high.
    const int heights[] = {12, 20, 24, 32, 48};
    int font = 1;
    // Ends on the tallest font that does not exceed the height: 30 gives font 3 (24 dots),
    // anything from 48 up gives font 5, and below 12 font 1 stays.
    for (int i = 0; i < 5; ++i)
        if (heights[i] <= height)
            font = i + 1;
    return num(font);
}

QByteArray tspl(const LabelJob& job)
{
    QByteArray out;
    // Six significant digits without trailing zeros: 50.0 is written 50 and 2.5 stays 2.5.
    auto mm = [](double v) { return QByteArray::number(v, 'g', 6); };
    for (const LabelSheet& label : job.labels) {
        out += "SIZE " + mm(job.widthMm) + " mm, " + mm(job.heightMm) + " mm" + kCrlf;
        out += "SPEED " + num(job.speed) + kCrlf;
        out += "DENSITY " + num(job.darkness) + kCrlf;
        out += "GAP " + mm(job.gapMm) + " mm, 0 mm" + kCrlf;
        // Empties the printer's image buffer; without it the previous label's content would print
        // under this one.
        out += "CLS" + kCrlf;
        for (const LabelCode39& b : label.barcodes)
            out += "BARCODE " + num(b.x) + ',' + num(b.y) + ",\"39\"," + num(b.height) + ',' + num(b.readable ? 1 : 0) + ','
                + num(b.rotation) + ',' + num(b.narrow) + ',' + num(b.wide) + ",\"" + ascii(b.data) + '"' + kCrlf;
        for (const LabelText& t : label.texts) {
            if (printerFontShows(t.text)) {
                QByteArray text = ascii(t.text);
                // The text stands between quotes in the command, so a quote of its own would end
                // it early: 5" becomes 5\["].
                text.replace("\"", "\\[\"]");
                out += "TEXT " + num(t.x) + ',' + num(t.y) + ",\"" + tsplFont(t.height) + "\",0,1,1,\"" + text + '"' + kCrlf;
            } else {
                const QImage img = labelTextImage(t.text, t.height);
                // BITMAP's bits are set for white.
                QByteArray bits = blackBits(img);
                // Every bit can be turned over because labelTextImage gives widths in whole bytes;
                // with padding bits at the row ends these would change as well. For the same
                // reason width / 8 below is exact.
                for (char& c : bits)
                    c = char(~static_cast<unsigned char>(c));
                out += "BITMAP " + num(t.x) + ',' + num(t.y) + ',' + num(img.width() / 8) + ',' + num(img.height()) + ",0," + bits
                    + kCrlf;
            }
        }
        out += "PRINT 1," + num(label.copies) + kCrlf;
    }
    return out;
}

// ---- EZPL -------------------------------------------------------------------

QByteArray ezpl(const LabelJob& job)
{
    QByteArray out;
    // Counts through the whole job, not per label, so a later label's graphic never takes the name
    // of an earlier one.
    int image = 0;
    for (const LabelSheet& label : job.labels) {
        // Graphics are stored in the printer before the label that prints them.
        QList<QPair<QByteArray, const LabelText*>> graphics;
        for (const LabelText& t : label.texts)
            if (!printerFontShows(t.text)) {
                const QByteArray name = "G" + num(++image);
                const QByteArray bmp = bmpOf(labelTextImage(t.text, t.height));
                // The byte count goes ahead of the BMP because the image may contain any byte,
                // line ends included, and could not be delimited by them.
                out += "~EB," + name + ',' + num(int(bmp.size())) + kCrlf + bmp + kCrlf;
                // The text's address ties it to its graphic when the label is written below, so
                // two equal texts still get one graphic each. The addresses hold because
                // label.texts is not changed meanwhile.
                graphics.append({name, &t});
            }
        for (const QString& c : job.setup)
            out += ascii(c) + kCrlf;
        out += "^P" + num(label.copies) + kCrlf;
        for (const LabelCode39& b : label.barcodes)
            out += "BA," + num(b.x) + ',' + num(b.y) + ',' + num(b.narrow) + ',' + num(b.wide) + ',' + num(b.height) + ','
                + num(b.rotation) + ',' + num(b.readable ? 1 : 0) + ',' + ascii(b.data) + kCrlf;
        for (const LabelText& t : label.texts) {
            if (printerFontShows(t.text)) {
                // One fixed font whatever t.height says; the height counts only for texts drawn as
                // graphics. The PPLA and SBPL writers do the same.
                out += "AC," + num(t.x) + ',' + num(t.y) + ",1,1,0,0," + ascii(t.text) + kCrlf;
                continue;
            }
            for (const auto& [name, text] : graphics)
                if (text == &t)
                    out += "Y" + num(t.x) + ',' + num(t.y) + ',' + name + kCrlf;
        }
        out += "E" + kCrlf;
    }
    return out;
}

// ---- PPLA -------------------------------------------------------------------

QByteArray ppla(const LabelJob& job)
{
    QByteArray out;
    int image = 0;
    for (const LabelSheet& label : job.labels) {
        QList<QPair<QByteArray, const LabelText*>> graphics;
        for (const LabelText& t : label.texts)
            if (!printerFontShows(t.text)) {
                const QByteArray name = "G" + num(++image);
                out += QByteArray(1, kStx) + "IAb" + name + '\r' + bmpOf(labelTextImage(t.text, t.height)) + kCrlf;
                graphics.append({name, &t});
            }
        // The graphics above are sent before this command opens the label, and what follows up to
        // E belongs to the label.
        out += QByteArray(1, kStx) + "L" + kCrlf;
        out += "D11" + kCrlf;
        out += "H" + num(job.darkness, 2) + kCrlf;
        for (const LabelCode39& b : label.barcodes)
            // Type A is Code 39, lower case without the text under the bars.
            out += num(b.rotation + 1) + (b.readable ? "A" : "a") + num(b.wide) + num(b.narrow) + num(b.height, 3) + num(b.y, 4)
                + num(b.x, 4) + ascii(b.data) + kCrlf;
        for (const LabelText& t : label.texts) {
            if (printerFontShows(t.text)) {
                out += "1211000" + num(t.y, 4) + num(t.x, 4) + ascii(t.text) + kCrlf;
                continue;
            }
            for (const auto& [name, text] : graphics)
                if (text == &t)
                    out += "1Y11000" + num(t.y, 4) + num(t.x, 4) + name + kCrlf;
        }
        out += "Q" + num(label.copies, 4) + kCrlf;
        out += "E" + kCrlf;
    }
    return out;
}

// ---- SBPL -------------------------------------------------------------------

QByteArray sbpl(const LabelJob& job)
{
    QByteArray out;
    const QByteArray esc(1, kEsc);
    // Millimetres to dots, rounded to the nearest: 50 mm at 203 dpi is 399.6, so 400.
    const int heightDots = int(job.heightMm * job.dpi / 25.4 + 0.5);
    const int widthDots = int(job.widthMm * job.dpi / 25.4 + 0.5);
    for (const LabelSheet& label : job.labels) {
        out += esc + "A";
        out += esc + "A1" + num(heightDots, 4) + num(widthDots, 4);
        // Halves the job's darkness and holds it within 1 to 5: 8 gives 4, 1 gives 1 and 15 gives
        // 5.
        out += esc + "#E" + num(std::clamp(job.darkness / 2, 1, 5));
        for (const LabelCode39& b : label.barcodes)
            out += esc + "H" + num(b.x, 4) + esc + "V" + num(b.y, 4) + esc + "B1" + num(b.narrow, 2) + num(b.height, 3) + '*'
                + ascii(b.data) + '*';
        for (const LabelText& t : label.texts) {
            out += esc + "H" + num(t.x, 4) + esc + "V" + num(t.y, 4);
            if (printerFontShows(t.text)) {
                out += esc + "L0101" + esc + "XM" + ascii(t.text);
                continue;
            }
            // The graphic stands in blocks of 8 x 8 dots.
            QImage img = labelTextImage(t.text, t.height);
            // A height of 20 becomes 24, the added rows white at the bottom. The unnamed painter
            // ends with its own statement, so `padded` is no longer being painted on when it
            // replaces img.
            const int rows = (img.height() + 7) / 8 * 8;
            if (rows != img.height()) {
                QImage padded(img.width(), rows, QImage::Format_RGB32);
                padded.fill(Qt::white);
                QPainter(&padded).drawImage(0, 0, img);
                img = padded;
            }
            // Both counts are in blocks of 8 dots, and width / 8 x rows bytes follow. Unlike the
            // TSPL bitmap the bits go out as blackBits gives them, set for black.
            out += esc + "GB" + num(img.width() / 8, 3) + num(rows / 8, 3) + blackBits(img);
        }
        out += esc + "Q" + num(label.copies);
        out += esc + "Z";
        out += kCrlf;
    }
    return out;
}

// ---- targets ----------------------------------------------------------------

class FileTarget : public LabelTarget {
public:
    explicit FileTarget(QString path) : m_path(std::move(path)) {}
    QString name() const override { return m_path; }
    Status send(const QByteArray& data, const QString&) override
    {
        // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed or
        // short write leaves an earlier file of that name as it was.
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
            return Status::fail(f.errorString());
        return Status::ok();
    }

private:
    QString m_path;
};

class CupsTarget : public LabelTarget {
public:
    CupsTarget(QString queue, bool english) : m_queue(std::move(queue)), m_english(english) {}
    QString name() const override { return m_queue; }
    Status send(const QByteArray& data, const QString& title) override
    {
        QString missing;
        // The library is opened at each send, not when the target is made, so a missing library
        // shows up as a failed job with the reason from `missing`.
        const CupsApi* api = cupsLibrary().open(m_english, &missing);
        if (!api)
            return Status::fail(missing);
        const QByteArray queue = m_queue.toUtf8();
        const QByteArray name = title.toUtf8();
        // CUPS wants this order: create the job, start its document, write, finish. Job number 0
        // means that none was created, so there is nothing to cancel.
        const int job = api->cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), 0, nullptr);
        if (job == 0)
            return Status::fail(QString::fromUtf8(api->cupsLastErrorString()));
        // The raw format keeps CUPS from converting the printer commands, and the closing 1 marks
        // the job's last document. The error text is copied before the job is cancelled, because
        // that call can replace it.
        if (api->cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
            const QString why = QString::fromUtf8(api->cupsLastErrorString());
            api->cupsCancelJob(queue.constData(), job);
            return Status::fail(why);
        }
        if (api->cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
            const QString why = QString::fromUtf8(api->cupsLastErrorString());
            // The document is closed before the job is cancelled, as the request begun by
            // cupsStartDocument is still open at this point.
            api->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            api->cupsCancelJob(queue.constData(), job);
            return Status::fail(why);
        }
        if (api->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
            return Status::fail(QString::fromUtf8(api->cupsLastErrorString()));
        // Reached once CUPS has accepted the data; it does not tell that the label has been
        // printed.
        return Status::ok();
    }

private:
    QString m_queue;
    bool m_english;
};

} // namespace

// One character outside 0x20 to 0x7e sends the whole text to be drawn, not just that character. An
// empty text passes.
bool printerFontShows(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Needs a running QGuiApplication, as Qt's fonts do. The width is the text's advance rounded up to
// whole bytes, 45 giving 48, and neither side is below 8 dots, so even an empty text yields a
// usable graphic.
QImage labelTextImage(const QString& text, int heightDots)
{
    QFont font(QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(std::max(8, heightDots));
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const int width = std::max(8, (metrics.horizontalAdvance(text) + 7) / 8 * 8);
    QImage img(width, std::max(8, heightDots), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, img.width(), img.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    // The painter has to let go of the image before its pixels are rewritten below.
    p.end();
    // One bit: every pixel black or white.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qGray(img.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

QByteArray writeLabelJob(LabelLanguage language, const LabelJob& job)
{
    switch (language) {
    case LabelLanguage::Tspl: return tspl(job);
    case LabelLanguage::Ezpl: return ezpl(job);
    case LabelLanguage::Ppla: return ppla(job);
    case LabelLanguage::Sbpl: return sbpl(job);
    }
    // Only a value outside the enumeration gets here, and it gives no bytes at all.
    return {};
}

std::unique_ptr<LabelTarget> fileLabelTarget(const QString& path) { return std::make_unique<FileTarget>(path); }

// The prefix is matched in lower case only and cut off, the rest being the path; any other setting
// is taken as a queue name. Nothing is opened or checked until send.
std::unique_ptr<LabelTarget> labelTarget(const QString& setting, bool english)
{
    const QString s = setting.trimmed();
    if (s.startsWith(QLatin1String("file:")))
        return fileLabelTarget(s.mid(5));
    return std::make_unique<CupsTarget>(s, english);
}

// A refused job leaves no trace; otherwise jobs and titles grow together, so equal indexes belong
// to the same send.
Status RecordingLabelTarget::send(const QByteArray& data, const QString& title)
{
    if (!refusal.isEmpty())
        return Status::fail(refusal);
    jobs.append(data);
    titles.append(title);
    return Status::ok();
}

QString labelTargetFailure(bool english, const QString& target, const QString& why)
{
    // Both values go in by one arg call, so a %2 inside the target's name is not taken for the
    // second placeholder.
    return store::uiText(english, "W條碼機 %1 無法列印: %2", "WThe label printer %1 did not take the job: %2").arg(target, why);
}

} // namespace vn::masters
