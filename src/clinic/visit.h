#pragma once
// The visit record (`visias`): one consultation of one patient, with its
// diagnosis, treatment and medicine lines and up to twelve attachments.
// Everything the visit form does is a method here that tests call without
// widgets.
//
// Header and lines are one document set of the kind "visias" (numbered by
// the kind; typed numbers checked again inside the save). A save or delete
// of a visit that another station saved or deleted since it was read is
// refused with the store's update conflict: these are medical records, the
// last save never silently wins. One save is one transaction: the header,
// the three line sets (each line stamped with the number and the visit
// date), the registration's seen mark (one keyed UPDATE of `trmark`, no
// other field of the registration is written), the attachments' contents
// (`rg.vxattach`). The change-log entry follows the commit. A refused or
// failed save leaves the entry as it was, in its mode, attachments included;
// a number taken for it stays used.
//
// Closing: a visit dated on or before the close date (main 5:281 "0": the
// working date minus the days of 5:282, where 0 or blank days close
// nothing; any other value: the date of 5:285) is neither edited nor
// deleted; an empty visit date counts as earlier than every date.
//
// Attachments are stored with the visit: a chosen file is read at once
// into the entry, accepted only when its content is a picture, a PDF, plain
// text or an office document and it is at most kAttachmentLimit bytes; the
// save writes its bytes, base64 in a memo field, with its size and SHA-256.
// Opening one writes a copy into this record's private temporary folder,
// named by its checked kind, so the desktop shows it and never runs it.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>

namespace vn::store {
class Cursor;
class DataSession;
class Store;
}

namespace vn::clinic {

inline constexpr int kAttachmentRows = 12;
// The largest attachment stored, in bytes (a scanned examination report or
// a photo series fits; a video does not).
inline constexpr qint64 kAttachmentLimit = 25LL * 1024 * 1024;

// The three line pages, in the order the form shows them.
enum class VisitPage { Diagnoses = 0, Treatments = 1, Medicines = 2 };
// Each page's view and the header field that counts its line keys.
const char* pageView(VisitPage page);
const char* pageCounter(VisitPage page);
const char* pageCode(VisitPage page);

// The close date of visits, or nullopt when no date closes any visit.
std::optional<QDate> visitCutoff(const core::Globals& g);
// Whether a visit of that date may no longer be edited or deleted.
bool visitClosed(const core::Globals& g, const QDate& visitDate);
// The refusal of a closed visit.
QString closedMessage();

// How visit records are numbered.
inline constexpr core::NumberingKind kVisitNumbering{
    .name = "visias", .modeString = '5', .modePos = core::m5_276_visiasmode, .letterString = '5', .letterPos = core::m5_277_visiasletter,
    .checked = true, .counterTable = "rg.rgseqno", .counterField = "visseqno", .documentTable = "rg.visias", .numberField = "tradeno",
    .datedTable = nullptr};

// The visit record kind: `visias_v` with `vitemm_v`, `vitemh_v`, `vitem_v`.
store::DocumentKind visitKind(const core::Globals& g);

// Whether a file is one an attachment may hold: a picture (not a vector
// one), a PDF, plain text or an office document (not macro-enabled), by
// its content, with a name that names no other kind. The kind's name when
// accepted, empty when refused.
QString acceptedAttachmentKind(const QString& fileName, const QByteArray& bytes);

// A line's looked-up name by its code: `name` one of icdname, coname,
// goodname, unit; empty for a blank code or one not on file.
QString lineCodeName(store::Store& st, const QString& name, const QString& code);

// The line key of cursor row `row` of `lines`: a line entered without a
// key, or holding one that another line of the set holds (a copied line),
// takes the header's `counter` + 1 and the counter is raised. Visits and
// templates alike keep keys unique this way.
store::Status enterLineKey(store::Cursor& header, const QString& counter, store::Cursor& lines, int row);

// A copy of the stored file of attachment row `row` of visit `tradeno` in
// the private temporary folder `temp` (made on first use), under its name
// with every folder part removed and the suffix of the kind its content is
// checked to be, readable and writable by its owner only; refused with
// `missing` when none is stored, when its content no longer matches its
// SHA-256, or when it is not of a kind an attachment may hold (a row
// stored before the check).
store::Result<QString> storedAttachmentCopy(store::Store& st, const core::Globals& g, std::unique_ptr<QTemporaryDir>& temp,
                                            const QString& tradeno, int row, const QString& missing);
store::Result<QString> attachmentCopy(const core::Globals& g, std::unique_ptr<QTemporaryDir>& temp, int row, const QString& name,
                                      const QByteArray& bytes);

class VisitRecord final : public store::DocumentEngine {
public:
    VisitRecord(core::Globals& g, store::DataSession& session);
    ~VisitRecord() override;
    VisitRecord(const VisitRecord&) = delete;
    VisitRecord& operator=(const VisitRecord&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const;
    store::Cursor& lines(VisitPage page) const;
    bool hasPending() const;

    // Whether visit numbers are typed (5:276 other than "0").
    bool typedNumbers() const;
    // A new visit: the previewed number, sex 1, the working date and `time`
    // (hh:mm; the time of day when not given). newDefaults fills a row the
    // document set has just added.
    store::Status startNew() override;
    store::Status startNew(const QString& time);
    store::Status newDefaults(const QString& time);
    // A new visit's patient and registration: from the counter's ticked
    // registration (the patient from st.ctm, the registration's number and
    // date, the doctor when given), or from its patient panel (as passed).
    store::Status fillForRegistration(const QString& rtradeno, const QString& ctmno, const QString& doctor);
    store::Status fillForPatient(const QString& ctmno, const QString& name, const QDate& birth, int sex, const QString& phone);
    store::Status startForRegistration(const QString& rtradeno, const QString& ctmno, const QString& doctor, const QString& time);
    store::Status startForPatient(const QString& ctmno, const QString& name, const QDate& birth, int sex, const QString& phone,
                                  const QString& time);
    // The stored visit of a registration, blank when none.
    store::Result<QString> visitOfRegistration(const QString& rtradeno);
    store::Status goTo(const QString& number);

    // The patient number left: the patient's name, phone (when blank),
    // birth date and sex; a blank number empties name, birth date and sex.
    // Refused with "此資料不在檔內" for a number not on file.
    store::Status patientLeft();
    // The registration number left: the registration date from it.
    store::Status registrationLeft();
    // The doctor's name, and a line's looked-up name (icdname, coname,
    // goodname, unit) for cursor row `row` of a page; empty when not on file.
    QString doctorName() const;
    QString lineName(VisitPage page, int row, const QString& name) const;
    // The patient's age at the visit date (0 when either date is empty).
    int age() const;

    // Whether the current visit may be edited or deleted: refused with the
    // closing message when the closing rule holds it.
    store::Status mayChange() const;
    store::Status mayEdit() override { return mayChange(); }
    store::Status mayDelete() override { return mayChange(); }
    // Edit mode begins (after mayChange).
    void beginEdit() { m_editing = true; }

    // Stores the current visit and answers its number; see the header
    // comment for what one save writes. `adding`: a new visit.
    store::Result<QString> save() override;
    // Deletes the stored visit with its lines and attachments, refused by
    // the closing rule.
    store::Status remove() override;
    // Drops the entry and the attachments chosen with it.
    void undo() override;

    // Line keys: a line entered without a key, or holding one that another
    // line of its page holds (a copied line), takes the page's counter + 1.
    // `row` is the cursor row from 0.
    store::Status lineEntered(VisitPage page, int row);
    // The three pages replaced by the lines of stored visit `tradeno` (and
    // its texts desc1, desc2, remark), or of template `sampleno` (lines
    // with a blank code dropped). Each page's counter is raised to the
    // highest key copied, so later lines never take a copied key.
    store::Status copyFromVisit(const QString& tradeno);
    store::Status copyFromTemplate(const QString& sampleno);
    // Whether any page holds a line (the copies ask before replacing).
    bool hasLines() const;

    // Attachments, row 1..12.
    // Reads the file into the entry; refused (naming the file) for a kind
    // not accepted, a file over the limit, or a file that cannot be read.
    store::Status chooseAttachment(int row, const QString& path);
    // Removes row's file from the entry (stored at the next save).
    void clearAttachment(int row);
    // A copy of the row's file in the private temporary folder, to hand to
    // the desktop: the entry's chosen file, else the stored one. Refused
    // with "W附件…不存在,無法開啟" for a row holding none.
    store::Result<QString> openAttachment(int row);

    // Turns the stored visit's treatment lines into a course order, in one
    // transaction with the visit's stamp (order number, closed, close date
    // the working date), and answers the order's number. Refused, writing
    // nothing and taking no number: outside browse, course orders not
    // numbered serially, no stored visit, an order already made from it.
    store::Result<QString> convertToOrder(bool browsing);

private:
    store::Status effects(store::Store& st, const QString& number, int direction);
    store::Status replaceLines(const QString& table, VisitPage page, const QString& where, const QVariantMap& params, const QString& codeFilter);
    void log(const QString& number, const char* chinese, const char* english) const;
    QString attachmentName(int row) const;

    struct Chosen {
        bool changed = false;   // the row's file was chosen or cleared since the visit was read
        QString name;
        QByteArray bytes;       // empty with changed: the row's file is removed
        // What the save stores, made once when the file is chosen.
        QString encoded, sha256;
    };

    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<store::DocumentSet> m_set;
    std::array<Chosen, kAttachmentRows> m_chosen{};
    std::unique_ptr<QTemporaryDir> m_temp;
    bool m_editing = false;
    bool m_removing = false;
    QString m_readRegistration;
};

} // namespace vn::clinic
