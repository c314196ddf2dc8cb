/*
 * Turns a text whose first character is its kind into a question or notice and returns the
 * answer's code. describeMessage decodes the text into a MessageSpec, msgbox asks the installed
 * handler, or takes the default without one, and answerFor reduces the reply to a code the kind
 * offers. The handler is one slot for the whole process, swapped by setMessageHandler. bellbox
 * stands apart and starts an external sound player.
 */
#include "core/messages.h"

#include "store/texts.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace vn::core {

namespace {

// A local static is built at first use, so a handler can be installed even during static
// initialization. An empty function means no handler.
MessageHandler& handlerSlot()
{
    static MessageHandler handler;
    return handler;
}

QString buttonCaption(bool english, int code)
{
    switch (code) {
    case Answer::Ok: return store::uiText(english, "確定", "OK");
    case Answer::Cancel: return store::uiText(english, "取消", "Cancel");
    case Answer::Abort: return store::uiText(english, "中止", "Abort");
    case Answer::Retry: return store::uiText(english, "重試", "Retry");
    case Answer::Ignore: return store::uiText(english, "略過", "Ignore");
    case Answer::Yes: return store::uiText(english, "是", "Yes");
    case Answer::No: return store::uiText(english, "否", "No");
    }
    return {};
}

} // namespace

// "yDelete?" gives kind Y, message "Delete?" and the buttons Yes and No. An empty text or an
// unknown letter leaves isBox and isWait false, which msgbox takes as nothing to show.
MessageSpec describeMessage(const QString& text, bool english)
{
    MessageSpec box;
    if (text.isEmpty())
        return box;
    box.kind = text.at(0).toUpper();
    box.message = text.mid(1).trimmed();

    struct Kind { char letter; MessageIcon icon; const char* title; std::initializer_list<int> codes; };
    // The order of the codes carries meaning: the first is the default, except for N, and the last
    // is what closing a question answers. A new box kind also needs its letter in hasKindLetter.
    static const Kind kinds[] = {
        {'S', MessageIcon::Information, "訊息視窗", {Answer::Ok}},
        {'W', MessageIcon::Stop, "警示視窗", {Answer::Ok}},
        {'X', MessageIcon::Stop, "警示視窗", {Answer::Ok, Answer::Cancel}},
        {'Y', MessageIcon::Question, "選擇視窗", {Answer::Yes, Answer::No}},
        {'Z', MessageIcon::Question, "選擇視窗", {Answer::Yes, Answer::No, Answer::Cancel}},
        {'R', MessageIcon::Question, "訊息視窗", {Answer::Retry, Answer::Cancel}},
        {'I', MessageIcon::Question, "訊息視窗", {Answer::Abort, Answer::Retry, Answer::Ignore}},
        {'N', MessageIcon::Question, "訊息視窗", {Answer::Yes, Answer::No}},
    };
    for (const auto& k : kinds) {
        if (box.kind != QChar(QLatin1Char(k.letter)))
            continue;
        box.isBox = true;
        box.icon = k.icon;
        box.title = english ? QStringLiteral("Message window") : QString::fromUtf8(k.title);
        for (int code : k.codes)
            box.buttons.append({code, buttonCaption(english, code)});
        box.defaultIndex = box.kind == u'N' ? 1 : 0;
        return box;
    }
    if (box.kind == u'D' || box.kind == u'C') {
        box.isWait = true;
        box.waitsForKey = box.kind == u'D';
    }
    return box;
}

// Stricter than describeMessage: only capitals count, and the wait kinds D and C are left out.
bool hasKindLetter(const QString& text)
{
    if (text.isEmpty() || !QStringLiteral("SWXYZRIN").contains(text.at(0)))
        return false;
    if (text.size() == 1)
        return true;
    // After the letter: a blank, a character that is not Latin, or a
    // capital that starts a word ("SThe"); two capitals are a word ("SQL").
    const QChar next = text.at(1);
    if (next.unicode() > 0x7f || next == u' ')
        return true;
    if (!next.isUpper())
        return false;
    // "SThe" passes because "h" is small, "SQL" fails because "Q" is followed by another capital,
    // and a two-letter text such as "SA" passes.
    return text.size() == 2 || text.at(2).isLower();
}

int answerFor(const MessageSpec& box, int handlerAnswer)
{
    if (!box.isBox)
        return 0;
    for (const auto& b : box.buttons)
        if (b.code == handlerAnswer)
            return handlerAnswer;
    // Closing a question's window is its last choice (No, Cancel, Ignore);
    // closing a notice is acknowledging it.
    return box.icon == MessageIcon::Question || box.buttons.size() > 1 ? box.buttons.last().code
                                                                       : box.buttons.first().code;
}

int defaultAnswer(const QString& text)
{
    const MessageSpec box = describeMessage(text, false);   // the codes only
    return box.isBox ? box.buttons.at(box.defaultIndex).code : 0;
}

int msgbox(const QString& text)
{
    const MessageSpec box = describeMessage(text, false);   // the codes only
    if (!box.isBox && !box.isWait)
        return 0;   // an unknown kind shows nothing
    auto& handler = handlerSlot();
    // The handler gets the full text with its kind letter and is called for wait windows too,
    // though answerFor then returns 0 whatever it says.
    const int answer = handler ? handler(text) : defaultAnswer(text);
    return answerFor(box, answer);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // Handing back the old handler lets a caller restore it later; passing an empty one returns
    // msgbox to the default answers.
    return std::exchange(handlerSlot(), std::move(handler));
}

bool bellbox(const QString& soundFile)
{
    if (soundFile.isEmpty() || !QFileInfo::exists(soundFile))
        return false;
    // The desktop's own sound players, in the order they are usually present.
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
        // The first player found settles the result; the others are not tried after it.
        if (!exe.isEmpty())
            return QProcess::startDetached(exe, {soundFile});
    }
    return false;
}

} // namespace vn::core
