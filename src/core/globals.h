#pragma once
// The system's global state as one object. Members keep the system's own
// names (`_x…`); screens and routines are handed the Globals of their
// session instead of reaching for a singleton.
//
// The twenty settings strings are code-page-950 byte strings: a flag is
// addressed by its byte position from 1, so a Chinese character in a short
// text field takes two positions. Read them through getmark, get2mark and
// getNmark; write them through setmark.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace vn::core {

struct Globals {
    // ---- Folders ---------------------------------------------------------
    QString home;          // the program folder (settings file, sysvnlog)
    QString dataDir;       // home + "/data"
    // The working folders of the program folder.
    QString picturesDir() const;   // jpg: button pictures, icons, photos
    QString scriptsDir() const;    // scripts: screen and export scripts
    QString layoutsDir() const;    // rpt: report layouts
    // Private temporary folder of this run, always ending in '/'; made by
    // Init 1 and emptied and removed by Init 0.
    QString _xtemppath;
    // Where the private temporary folder is made: the settings forms' "temporary
    // folder" (stored as `_xtemppath`); empty means the system's temporary folder.
    QString tempBase;
    // The values of the settings file as this program read or last saved
    // them: a save writes only what changed since (see settingsfile.h).
    QVariantMap settingsAsRead;
    QString _xtfile;       // a temporary file name for report forms (set by Init 1)
    // The help source the help key and menu look topics up in: the program
    // folder's help table `helpvn` (helpvn.html, one anchor per topic) while
    // it exists; `_xsethelp` keeps the one in force before start.
    QString helpSource;
    QString _xsethelp;

    // ---- Set by the library routines of table opening (see workarea.h) ---
    QString ctablename;    // the table openfile/openonly opens
    QString _xalias;       // the bare name the last tempfile() made

    // Answer code of the last message (see msgbox(Globals&, text)).
    int nchoice = 0;

    // ---- Values set at every start ---------------------------------------
    QDate _xtoday;         // the working date
    QString _xnowuser;     // logged-in user id; empty without a login
    QString _xnowpwd;      // typed at the login, for the server connection only; never saved
    QString _xsysrunid;    // this run of the program (appended to change-log notes)
    QString _xdtglist = QStringLiteral("DBUSER");
    int _xdtgmark = 0;
    bool _xconnectionid = false;

    // ---- Settings strings -------------------------------------------------
    QByteArray _xsysmark;                       // main
    QByteArray _xsysmark0;
    QByteArray _xsysmark2, _xsysmark3, _xsysmark4, _xsysmark5, _xsysmark6,
        _xsysmark7, _xsysmark8, _xsysmark9;
    QByteArray _xsysmarka, _xsysmarkb, _xsysmarkc, _xsysmarkd, _xsysmarke,
        _xsysmarkf, _xsysmarkg, _xsysmarkh, _xsysmarki, _xsysmarkj;
    // The touch front end's own strings, read by position like the system's
    // (main, 0, 2..9, a..j) and kept apart from them: the touch controls'
    // positions often fall inside other settings of the system. Every
    // position is "0" until set, but string j (the touch screen's own texts)
    // starts blank.
    QByteArray _xtsmark;
    QByteArray _xtsmark0;
    QByteArray _xtsmark2, _xtsmark3, _xtsmark4, _xtsmark5, _xtsmark6,
        _xtsmark7, _xtsmark8, _xtsmark9;
    QByteArray _xtsmarka, _xtsmarkb, _xtsmarkc, _xtsmarkd, _xtsmarke,
        _xtsmarkf, _xtsmarkg, _xtsmarkh, _xtsmarki, _xtsmarkj;
    // Snapshots for the settings change report.
    QByteArray _ysysmark, _ysysmark0, _ysysmark2, _ysysmark3, _ysysmark4, _ysysmark5,
        _ysysmark6, _ysysmark7, _ysysmark8, _ysysmark9;

    // ---- Values kept in the settings file ---------------------------------
    // The four placement anchors, in character units (fractions of a character).
    double _xtop1 = 0, _xleft1 = 0, _xtop2 = 0, _xleft2 = 0;
    double _xtop3 = 0, _xleft3 = 0, _xtop4 = 0, _xleft4 = 0;
    QString _xtouchmode;
    QString _xbkdisk;      // root folder of the weekday backup (a mount point)
    QString _xbkdir = QStringLiteral("DO_VODA");
    QString _xlog_head;
    QString _xoldverno;
    QString _xprgver;      // data mode, "DBF"
    QString _xsyspath;
    int _xcpymk = 0;
    int _xformrgb = kDefaultFormRgb;
    QString _xtitle, _xaddress, _xtel, _xfax, _xmail, _xip, _xetitle, _xeaddress1, _xeaddress2;
    QString _xprogram;
    QString _xverno;
    // The single user's password as an Argon2id hash (settings string 2
    // positions 11-25 stay blank).
    QString _xpwdhash;
    // Store connection (never a password: libpq takes it from the user's
    // password file or environment).
    QString _xdbengine = QStringLiteral("sqlite");   // "sqlite" or "postgresql"
    QString _xdbhost;      // server host name or unix socket folder
    int _xdbport = 5432;
    QString _xdbname;
    QString _xdbuser;
    // Outgoing mail (SMTP over SSL). The account's password is kept in the
    // user's private secret file, never here (see mail.h).
    QString _xsmtphost;
    QString _xsmshost;     // the SMS gateway (host or host:port), for sending and the balance query
    QString _xsmtpuser;

    // ---- Login and caller ID ------------------------------------------------
    QString _xtelidno;     // this station's caller-ID extension
    int _xtelstatus = 0;   // 1 while a screen is busy with a call
    // The addressee the mail window `addmail` starts with, set by its opener
    // (empty texts for a mail to nobody yet).
    QString cTtype, cTno, cTname, cEmail;
    QString _xglname;      // the industry's word for courses (療程, 課程, 服務)
    // The logged-in user's `costmark` (1 may see costs); -1 without a user row.
    int _xcostmark = -1;

    // ---- Rights ------------------------------------------------------------
    // How rights are decided, fixed when the program starts (main 40 and
    // 2:346 changed while it runs count from the next start): passwords off
    // and a single user hold every right; in user-table mode a function the
    // login loaded no right text for is denied.
    enum class RightsMode { PasswordsOff, SingleUser, UserTable };
    RightsMode rightsMode = RightsMode::PasswordsOff;
    // `_xur`: one right text per menu pad (1..60) and bar (1..200), filled by
    // the login. A null QString is an element the login never filled.
    static constexpr int kPads = 60;
    static constexpr int kBars = 200;
    QList<QString> _xur = QList<QString>(kPads * kBars);
    QString urAt(int pad, int bar) const;
    void setUr(int pad, int bar, const QString& right);

    // ---- Hooks of the form framework -------------------------------------
    // Names of the forms now open (lower case) with how many instances.
    QHash<QString, int> openForms;
    // A property of the active form by dotted path, or nullopt when there is
    // no active form or the path's leading objects do not exist.
    std::function<std::optional<QVariant>(const QString& path)> activeFormProperty;

    static constexpr int kDefaultFormRgb = 14215660;   // red 236, green 233, blue 216
    static constexpr int kMarkLength = 500;

    // ---- Settings accessors ------------------------------------------------
    // The settings string of a one-character name: ' ' or 'm' the main string,
    // '0', '2'..'9', 'a'..'j'; nullptr for any other name.
    QByteArray* markString(QChar name);
    const QByteArray* markString(QChar name) const;

    // The touch string of the same one-character names; nullptr for others.
    QByteArray* touchMarkString(QChar name);
    const QByteArray* touchMarkString(QChar name) const;
    // The `len` bytes of a touch string ("m" or blank the touch main
    // string), and writing them in place, as getNmark and setmark do.
    QString gettsmark(const QString& name, int pos, int len) const;
    void settsmark(const QString& name, int pos, const QString& value);

    // The `len` bytes from byte position `pos` (from 1), decoded; fewer when
    // the range passes the end, empty when pos is beyond it.
    QString getmark(int pos, int len) const;
    QString get2mark(int pos, int len) const;
    // `name` is a one-character text; surrounding blanks are ignored.
    QString getNmark(const QString& name, int pos, int len) const;
    // Writes `value` in place from byte position `pos`: the part before, the
    // new bytes and the part after them. A string shorter than pos is padded
    // with blanks first. Changes memory only; save the settings file after.
    void setmark(const QString& name, int pos, const QString& value);

    // Brings the settings strings to their length: main, 2..9 and 0 to 500
    // bytes (2..9 and 0 start as 400 "0" when empty); a..j taken as stored,
    // or 500 "0" when empty.
    void padMarks();

    // Whether the English texts are chosen (0:97 is "!").
    bool english() const;
    // The display format of main 31 as a date pattern ("yyyy.MM.dd").
    QString dateFormat() const;
    // The date as the display format of main 31 shows it; empty for a null date.
    QString dateText(const QDate& date) const;
    // The date a text typed in that display format gives (ISO text is
    // taken too); a null date when it names none.
    QDate dateFromText(const QString& text) const;
    // Years of the Republic of China calendar (main 31 is "0").
    bool rocYears() const;
};

// Writes the text of one message and leaves its answer in g.nchoice.
int msgbox(Globals& g, const QString& text);

// Fixes the rights mode from main 40 and 2:346 as they are now (Init does
// it at start).
void fixRightsMode(Globals& g);
// The right text of the function at (pad, bar), ten characters "1"/"0":
// every right unless the mode is the user table, where it is what the login
// loaded, and all "0" for a function it loaded nothing for.
QString functionRight(const Globals& g, int pad, int bar);
// True when the function may not be used: its right text begins with "0".
bool isgetright(const Globals& g, int pad, int bar);
// The administrator's right is the right to use 系統資料索引 (function 18-01),
// asked by every screen that needs it: the data console, script editing,
// the structure update at start.
inline constexpr int kAdministratorPad = 18;
inline constexpr int kAdministratorBar = 1;
bool hasAdministratorRight(const Globals& g);
// True while the form named before the first dot of `path` is open.
bool isnullobj(const Globals& g, const QString& path);
// The active form's property at `path`; false when there is none.
QVariant isSenabled(const Globals& g, const QString& path);

} // namespace vn::core
