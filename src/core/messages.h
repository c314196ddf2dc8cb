#pragma once
// The one entry point for messages to the user. The first character of the
// text is its kind, taken case-insensitively (S information, W warning,
// X ok/cancel, Y yes/no, Z yes/no/cancel, R retry/cancel, I abort/retry/
// ignore, D wait window that stays, C wait window that goes; N yes/no with
// No as the default, for questions whose careless answer must not destroy
// anything, such as a delete); the rest,
// trimmed, is shown. The answer's code (1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No; 0 for wait windows and unknown kinds) is returned.
//
// A handler is installed by the program (message boxes) or by a test (a
// scripted answerer); without one, msgbox answers the kind's default
// without blocking. Callers pass the text in the language the settings
// chose; the handler shows the titles and buttons in that language.

#include <QList>
#include <QString>
#include <functional>

namespace vn::core {

// The answer codes msgbox returns (and a handler gives), by name; the
// numbers are the system's own, kept where answers are stored or compared.
struct Answer {
    enum : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
};

using MessageHandler = std::function<int(const QString& text)>;

int msgbox(const QString& text);
// Installs a handler and returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);
// The code a message of this kind answers when nobody is asked: its first
// (default) button, 0 for wait windows and unknown kinds.
int defaultAnswer(const QString& text);

enum class MessageIcon { None, Information, Stop, Question };

struct MessageButton {
    int code;          // the answer code
    QString caption;   // "確定" / "OK" …
};

// What a message box handler shows for one text: what the kind means,
// spelled out so a handler needs no table of its own.
struct MessageSpec {
    QChar kind;                     // upper case; null for an empty text
    QString message;                // the text after the kind, trimmed
    QString title;                  // empty for wait windows
    MessageIcon icon = MessageIcon::None;
    QList<MessageButton> buttons;   // empty for wait windows
    int defaultIndex = 0;           // the button Enter presses (No for kind N)
    bool isBox = false;             // S W X Y Z R I N
    bool isWait = false;            // D C
    bool waitsForKey = false;       // D: the program waits for one key press or click
};
// Titles and button captions in English when `english` is set.
MessageSpec describeMessage(const QString& text, bool english);

// Whether `text` begins with the letter of a box kind (S W X Y Z R I N)
// rather than with a word: "W編號已用完", "X 無此療程", "SThe file …" do,
// "Save failed", "SQLite …" and "編號" do not.
bool hasKindLetter(const QString& text);

// A handler answers with a code the message offers; msgbox turns any
// other answer (a closed window, Escape) into the last button's code for
// a question, and the first button's for a notice.
int answerFor(const MessageSpec& box, int handlerAnswer);

// Plays a sound file and returns at once; a missing player or file is not
// reported. Returns whether a player was started.
bool bellbox(const QString& soundFile);

// The body of event procedures that must do nothing.
inline bool nothing() { return true; }

} // namespace vn::core
