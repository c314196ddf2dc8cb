#pragma once
// Label printers spoken to in their own command languages, sent raw to a
// print queue or written to a file.
//
// A LabelJob is what the barcode-label window asks a printer to do: the
// label size, the printer's resolution, and per label its texts and Code 39
// barcodes at printer positions (dots) with the copies of that label. A
// writer turns it into one language:
//
//   TSPL  (TSC)    SIZE/SPEED/DENSITY/GAP, CLS, BARCODE, TEXT, BITMAP, PRINT
//   EZPL  (Godex)  the setup commands the job lists, ^P copies, BA barcode,
//                  A text, ~EB/Y graphics, E
//   PPLA  (Argox)  <STX>L … H darkness, records for text, barcode, graphics,
//                  Q copies, E
//   SBPL  (SATO)   <ESC>A … <ESC>H/<ESC>V positions, <ESC>B barcode,
//                  <ESC>L text, <ESC>GB graphics, <ESC>Q copies, <ESC>Z
//
// Text the printer's own fonts cannot show (anything beyond printable
// ASCII: the Chinese names) is drawn in the Noto CJK font into a one-bit
// image and sent with that language's graphic command.
//
// Targets: a CUPS queue (a raw queue: the bytes go to the printer as they
// are), a file ("file:" followed by its path), or a recording target that
// keeps what it was sent (tests). Each send answers whether the job was
// taken; a failure names the target.

#include "store/result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vn::masters {

struct LabelText {
    int x = 0, y = 0;      // dots from the label's top left
    int height = 24;       // dots
    QString font;          // the font the call named (drawn in Noto CJK)
    QString text;
};

struct LabelCode39 {
    int x = 0, y = 0;
    int height = 80;       // bar height, dots
    int narrow = 2, wide = 4;
    bool readable = true;  // the text under the bars
    int rotation = 0;
    QString data;
};

struct LabelSheet {
    QList<LabelText> texts;
    QList<LabelCode39> barcodes;
    int copies = 1;
};

struct LabelJob {
    double widthMm = 50, heightMm = 30;
    double gapMm = 3;
    int dpi = 203;
    int speed = 2;
    int darkness = 10;
    // EZPL: the setup commands sent before each label, as the window gives them.
    QStringList setup;
    QList<LabelSheet> labels;
};

enum class LabelLanguage { Tspl, Ezpl, Ppla, Sbpl };

// Whether the printer's own fonts show `text` (printable ASCII only).
bool printerFontShows(const QString& text);
// `text` drawn in one-bit black on white, `heightDots` high, width a
// multiple of 8.
QImage labelTextImage(const QString& text, int heightDots);

QByteArray writeLabelJob(LabelLanguage language, const LabelJob& job);

class LabelTarget {
public:
    virtual ~LabelTarget() = default;
    // The target in the user's words ("file:/tmp/x.prn", the queue's name).
    virtual QString name() const = 0;
    virtual store::Status send(const QByteArray& data, const QString& title) = 0;
};

// The target a setting names: "file:" followed by a path, else a CUPS queue.
// english: the language of the message when the print-queue client is missing.
std::unique_ptr<LabelTarget> labelTarget(const QString& setting, bool english = false);
std::unique_ptr<LabelTarget> fileLabelTarget(const QString& path);

class RecordingLabelTarget : public LabelTarget {
public:
    QString name() const override { return m_name; }
    store::Status send(const QByteArray& data, const QString& title) override;
    QList<QByteArray> jobs;
    QStringList titles;
    QString m_name = QStringLiteral("recording");
    QString refusal;       // when set, every send fails with it
};

// The warning of a job the target did not take.
QString labelTargetFailure(bool english, const QString& target, const QString& why);

} // namespace vn::masters
