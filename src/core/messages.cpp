#include "core/messages.h"

#include "store/texts.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace vn::core {

namespace {

MessageHandler& handlerSlot()
{
    static MessageHandler handler;
    return handler;
}

QString buttonCaption(int code)
{
    switch (code) {
    case 1: return store::uiText("確定", "OK");
    case 2: return store::uiText("取消", "Cancel");
    case 3: return store::uiText("中止", "Abort");
    case 4: return store::uiText("重試", "Retry");
    case 5: return store::uiText("略過", "Ignore");
    case 6: return store::uiText("是", "Yes");
    case 7: return store::uiText("否", "No");
    }
    return {};
}

} // namespace

MessageSpec describeMessage(const QString& text)
{
    MessageSpec spec;
    if (text.isEmpty())
        return spec;
    spec.kind = text.at(0).toUpper();
    spec.message = text.mid(1).trimmed();

    struct Kind { char letter; MessageIcon icon; const char* title; std::initializer_list<int> codes; };
    static const Kind kinds[] = {
        {'S', MessageIcon::Information, "訊息視窗", {1}},
        {'W', MessageIcon::Stop, "警示視窗", {1}},
        {'X', MessageIcon::Stop, "警示視窗", {1, 2}},
        {'Y', MessageIcon::Question, "選擇視窗", {6, 7}},
        {'Z', MessageIcon::Question, "選擇視窗", {6, 7, 2}},
        {'R', MessageIcon::Question, "訊息視窗", {4, 2}},
        {'I', MessageIcon::Question, "訊息視窗", {3, 4, 5}},
        {'N', MessageIcon::Question, "訊息視窗", {6, 7}},
    };
    for (const auto& k : kinds) {
        if (spec.kind != QChar(QLatin1Char(k.letter)))
            continue;
        spec.isBox = true;
        spec.icon = k.icon;
        spec.title = store::englishTexts() ? QStringLiteral("Message window") : QString::fromUtf8(k.title);
        for (int code : k.codes)
            spec.buttons.append({code, buttonCaption(code)});
        spec.defaultIndex = spec.kind == u'N' ? 1 : 0;
        return spec;
    }
    if (spec.kind == u'D' || spec.kind == u'C') {
        spec.isWait = true;
        spec.waitsForKey = spec.kind == u'D';
    }
    return spec;
}

int answerFor(const MessageSpec& spec, int handlerAnswer)
{
    if (!spec.isBox)
        return 0;
    for (const auto& b : spec.buttons)
        if (b.code == handlerAnswer)
            return handlerAnswer;
    // Closing a question's window is its last choice (No, Cancel, Ignore);
    // closing a notice is acknowledging it.
    return spec.icon == MessageIcon::Question || spec.buttons.size() > 1 ? spec.buttons.last().code
                                                                       : spec.buttons.first().code;
}

int defaultAnswer(const QString& text)
{
    const MessageSpec spec = describeMessage(text);
    return spec.isBox ? spec.buttons.at(spec.defaultIndex).code : 0;
}

int msgbox(const QString& text)
{
    const MessageSpec spec = describeMessage(text);
    if (!spec.isBox && !spec.isWait)
        return 0;   // an unknown kind shows nothing
    auto& handler = handlerSlot();
    const int answer = handler ? handler(text) : defaultAnswer(text);
    return answerFor(spec, answer);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

bool bellbox(const QString& soundFile)
{
    if (soundFile.isEmpty() || !QFileInfo::exists(soundFile))
        return false;
    // The desktop's own sound players, in the order they are usually present.
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!exe.isEmpty())
            return QProcess::startDetached(exe, {soundFile});
    }
    return false;
}

} // namespace vn::core
