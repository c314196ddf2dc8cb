#pragma once
// The reads of one touch through the store the stations share. On several
// PCs that store is the database server, and a read it refuses is not a
// missing row: the touch shows the channel's message, once, and ends; what
// it wrote before stays. A reader that can tell refused reads counts them
// (`failedReads` of the catalogue and of the menu reads), so the guard
// compares the count around each read; a read that answers its own refusal
// (a store result) is refused by hand.
//
//   ChannelReads channel{[&](const QString& m) { dialogs.tell(m); }, [&] { return cat.failedReads(); }};
//   const auto goods = channel([&] { return cat.goodsByCode(code); });
//   if (channel.refused()) return;

#include <QString>
#include <functional>
#include <utility>

namespace vn::touch {

namespace msg {
inline const QString noChannel = QStringLiteral("S 無法建立通道,請重新進入系統");
// The menu goods button words its first two reads (the goods' marks and the
// category's tastes) the other way round.
inline const QString channelNotMade = QStringLiteral("S 通道無法建立,請重新進入系統");
} // namespace msg

class ChannelReads {
public:
    explicit ChannelReads(std::function<void(const QString&)> tell, std::function<int()> failedReads = {})
        : m_tell(std::move(tell)), m_failedReads(std::move(failedReads))
    {
    }

    // Runs one read and answers its value; a refusal counted during it
    // ends the touch with `message`.
    template <typename F>
    auto operator()(F&& read, const QString& message = msg::noChannel) const
    {
        const int before = failedReads();
        auto value = std::forward<F>(read)();
        if (failedReads() != before)
            refuse(message);
        return value;
    }

    // Ends the touch with `message`; only the first refusal is told.
    void refuse(const QString& message = msg::noChannel) const
    {
        if (m_refused)
            return;
        m_refused = true;
        if (m_tell)
            m_tell(message);
    }

    bool refused() const { return m_refused; }

private:
    int failedReads() const { return m_failedReads ? m_failedReads() : 0; }

    std::function<void(const QString&)> m_tell;
    std::function<int()> m_failedReads;
    mutable bool m_refused = false;
};

} // namespace vn::touch
