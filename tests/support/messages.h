#pragma once
// A scripted answerer for msgbox: records every message and answers from a
// queue (or the kind's default when the queue is empty). Nothing blocks.

#include <QString>
#include <QStringList>
#include <deque>

namespace vn::test {

class MessageScript {
public:
    MessageScript();      // installs itself
    ~MessageScript();     // restores the previous handler
    void answer(int code) { m_answers.push_back(code); }
    const QStringList& shown() const { return m_shown; }
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    QStringList m_shown;
    std::deque<int> m_answers;
    struct Saved;
    Saved* m_saved;
};

} // namespace vn::test
