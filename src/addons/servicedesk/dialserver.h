#pragma once
// Dial requests to the outside dialling server: one record appended to its
// status table fstatus.dbf and one to tfstatus.dbf, in the folder of
// setting 5:2, behind a small interface so tests record the requests.
//
//   StatusTableDialServer server(statusFolder(g), g.english());
//   auto s = requestDial(server, g, "02-1234 567", QDateTime::currentDateTime());
//
// A number is written as typed without "-" and blanks, and only when it is
// made of digits, "+", "*", "#" and ",": the server dials what it reads,
// so anything else is refused, naming it; a number longer than the
// table's `callid` field is refused, never cut.

#include "core/globals.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vn::addons {

struct DialRequest {
    QString callid;
    QString telidno;
    QDate datadate;
    QString ttime;   // hh:mm
};

class DialServer {
public:
    virtual ~DialServer() = default;
    // The longest number the server takes; 0 when any.
    virtual store::Result<int> numberWidth() = 0;
    virtual store::Status send(const DialRequest& request) = 0;
};

// The two status tables. Both are opened for writing before either append;
// when the second append fails, the first record is marked deleted and the
// message says so.
class StatusTableDialServer : public DialServer {
public:
    StatusTableDialServer(QString folder, bool english);
    store::Result<int> numberWidth() override;
    store::Status send(const DialRequest& request) override;

private:
    QString path(const char* file) const;
    QString m_folder;
    bool m_english;
};

// Keeps the requests, for tests.
class RecordingDialServer : public DialServer {
public:
    QList<DialRequest> sent;
    int width = 20;
    store::Status failure = store::Status::ok();
    store::Result<int> numberWidth() override { return width; }
    store::Status send(const DialRequest& r) override
    {
        if (!failure)
            return failure;
        sent.append(r);
        return store::Status::ok();
    }
};

// The folder of the status tables: 5:2-41 trimmed; a relative one is the
// program folder's.
QString statusFolder(const core::Globals& g);
// "S 撥號主機設定錯誤,請檢查".
QString dialSetupMessage();

// The number to dial from a typed text: "-" and blanks removed; a refusal
// names the characters the server would not dial.
store::Result<QString> dialNumber(const QString& text);

// One request for the text: nothing for a number blank after cleaning
// (answers false), otherwise the request sent (true) or the refusal.
store::Result<bool> requestDial(DialServer& server, const core::Globals& g, const QString& text, const QDateTime& now);

// The keypad of the dialling window: a digit appended to the trimmed text;
// "*" adds one to the leading number, "#" takes one off (not below 0).
QString keypad(const QString& text, QChar key);

} // namespace vn::addons
